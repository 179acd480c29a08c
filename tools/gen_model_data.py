#!/usr/bin/env python3
"""Builds the built-in model package from its sources and embeds it.

The sources live in transportation/data: model.json (identity and the topic
files in order), kinds.json (the quantity kinds), reader.json (the question
reader's forms, labels and terms) and one file per topic holding that topic's
capabilities. This script checks them, writes the package as one compact JSON
document and writes a C++ source that defines model::builtin_package_json()
and model::builtin_package_size() over the same bytes.

The package reader is lenient: a misspelt member or a value of the wrong JSON
type reads as empty without a word. So every check that matters is made here,
where a fault stops the build with a message naming the file and the record.

Usage: gen_model_data.py --data DIR --json OUT.json --cpp OUT.cpp
Standard library only.
"""

import argparse
import json
import os
import re
import sys

PROCEDURE_COUNT = 77
KIND_COUNT = 73
TOPIC_COUNT = 13
KEY_PREFIX = "transport_"
KEY_MIN_BYTES = 19
KEY_MAX_BYTES = 39

INPUT_TYPES = ("number", "integer", "boolean", "choice", "text", "vector", "matrix", "edges")
# Kind texts that name no entry of the kinds table: a bare number (inputs and
# outputs) and a text result (outputs only).
BARE_INPUT_KINDS = ("number",)
BARE_OUTPUT_KINDS = ("number", "text")

# Members of a capability record in the sources. The package takes the first
# group; the second belongs to this model's catalogue, which is built from the
# same records, so it is allowed here and left out of the package.
PACKAGE_FIELDS = ("key", "name", "primary", "method", "assumptions", "inputs", "outputs",
                  "structured_example", "keywords", "questions", "templates")
CATALOGUE_FIELDS = ("purpose", "eq", "math", "cond_math", "example", "explain")
REQUIRED_FIELDS = PACKAGE_FIELDS
INPUT_FIELDS = ("symbol", "kind", "type", "required", "meaning", "choices", "min", "min_length")
OUTPUT_FIELDS = ("symbol", "kind", "meaning")
TERMS_MEMBERS = ("context", "implied", "kind_tags", "refine", "role_default_tags", "sign", "unsupported")

CHUNK_BYTES = 4000


class DataError(Exception):
    pass


def fail(where, message):
    raise DataError(f"{where}: {message}")


def load_json(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=_no_duplicates(path))
    except OSError as e:
        fail(path, f"cannot read ({e.strerror})")
    except json.JSONDecodeError as e:
        fail(path, f"not valid JSON: {e}")


def _no_duplicates(path):
    def hook(pairs):
        seen = set()
        for k, _ in pairs:
            if k in seen:
                fail(path, f"duplicate member {k!r}")
            seen.add(k)
        return dict(pairs)
    return hook


def expect_text(where, value, what, allow_empty=False):
    if not isinstance(value, str):
        fail(where, f"{what} must be a text")
    if not allow_empty and value.strip() == "":
        fail(where, f"{what} must not be empty")
    if value != value.strip():
        fail(where, f"{what} has white space at an end")
    return value


def expect_texts(where, value, what, allow_empty_list=True):
    if not isinstance(value, list) or not all(isinstance(x, str) for x in value):
        fail(where, f"{what} must be a list of texts")
    if not allow_empty_list and not value:
        fail(where, f"{what} must not be empty")
    for x in value:
        expect_text(where, x, f"an item of {what}")
    if len(set(value)) != len(value):
        fail(where, f"{what} repeats an item")
    return value


def is_plain_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


# ---------------------------------------------------------------- kinds

def check_kinds(path, kinds):
    if not isinstance(kinds, dict):
        fail(path, "the kinds must be an object")
    if len(kinds) != KIND_COUNT:
        fail(path, f"{len(kinds)} kinds, expected {KIND_COUNT}")
    names = list(kinds)
    if names != sorted(names):
        fail(path, "kinds are not in alphabetical order")
    for name, kind in kinds.items():
        where = f"{path}: kind {name!r}"
        if not re.fullmatch(r"[a-z][a-z0-9_]*", name):
            fail(where, "bad kind name")
        if not isinstance(kind, dict) or set(kind) - {"unit", "dim", "difference"}:
            fail(where, "a kind holds only unit, dim and difference")
        expect_text(where, kind.get("unit"), "unit")
        dim = kind.get("dim")
        if not isinstance(dim, list) or len(dim) != 8:
            fail(where, "dim must list eight exponents")
        for e in dim:
            if not isinstance(e, str) or not re.fullmatch(r"-?[0-4]", e) or e == "-0":
                fail(where, f"exponent {e!r} is not an integer text between -4 and 4")
        if "difference" in kind and not isinstance(kind["difference"], bool):
            fail(where, "difference must be true or false")
    return kinds


# ---------------------------------------------------------------- capabilities

def check_input(where, item, kinds):
    if not isinstance(item, dict):
        fail(where, "an input must be an object")
    unknown = set(item) - set(INPUT_FIELDS)
    if unknown:
        fail(where, f"unknown input members {sorted(unknown)}")
    sym = expect_text(where, item.get("symbol"), "symbol")
    where = f"{where} input {sym!r}"
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", sym):
        fail(where, "a symbol is an identifier")
    kind = expect_text(where, item.get("kind"), "kind")
    if kind not in kinds and kind not in BARE_INPUT_KINDS:
        fail(where, f"kind {kind!r} is not in the kinds table")
    typ = item.get("type")
    if typ not in INPUT_TYPES:
        fail(where, f"type {typ!r} is not one of {', '.join(INPUT_TYPES)}")
    if typ != "number" and kind not in BARE_INPUT_KINDS:
        fail(where, f"a {typ} input carries no unit, so its kind is number")
    if not isinstance(item.get("required"), bool):
        fail(where, "required must be true or false")
    expect_text(where, item.get("meaning"), "meaning")
    choices = item.get("choices", [])
    expect_texts(where, choices, "choices")
    if (typ == "choice") != bool(choices):
        fail(where, "choices belong to choice inputs, and a choice input needs them")
    if "min" in item:
        if typ not in ("number", "integer") or not isinstance(item["min"], (int, float)) or isinstance(item["min"], bool):
            fail(where, "min is a number bound of a number or integer input")
    if "min_length" in item:
        if typ not in ("vector", "edges") or not is_plain_int(item["min_length"]) or item["min_length"] < 0:
            fail(where, "min_length is a whole count of a vector or edges input")
    return item


def check_output(where, item, kinds):
    if not isinstance(item, dict) or set(item) - set(OUTPUT_FIELDS):
        fail(where, "an output holds only symbol, kind and meaning")
    sym = expect_text(where, item.get("symbol"), "symbol")
    where = f"{where} output {sym!r}"
    kind = expect_text(where, item.get("kind"), "kind")
    if kind not in kinds and kind not in BARE_OUTPUT_KINDS:
        fail(where, f"kind {kind!r} is not in the kinds table")
    expect_text(where, item.get("meaning"), "meaning")
    return item


def check_capability(path, rec, kinds):
    if not isinstance(rec, dict):
        fail(path, "a capability must be an object")
    key = rec.get("key")
    where = f"{path}: {key!r}"
    unknown = set(rec) - set(PACKAGE_FIELDS) - set(CATALOGUE_FIELDS)
    if unknown:
        fail(where, f"unknown members {sorted(unknown)}")
    missing = [f for f in REQUIRED_FIELDS if f not in rec]
    if missing:
        fail(where, f"missing members {missing}")
    expect_text(where, key, "key")
    if not re.fullmatch(r"[a-z0-9_]+", key) or not key.startswith(KEY_PREFIX):
        fail(where, f"a key is lower case and begins with {KEY_PREFIX!r}")
    if not KEY_MIN_BYTES <= len(key.encode()) <= KEY_MAX_BYTES:
        fail(where, f"a key has {KEY_MIN_BYTES} to {KEY_MAX_BYTES} bytes")
    for f in ("name", "method", "structured_example"):
        expect_text(where, rec[f], f)
    expect_texts(where, rec["assumptions"], "assumptions", allow_empty_list=False)
    kw = expect_texts(where, rec["keywords"], "keywords", allow_empty_list=False)
    if not 2 <= len(kw) <= 4:
        fail(where, "a capability has 2 to 4 keywords")
    expect_texts(where, rec["questions"], "questions")
    expect_texts(where, rec["templates"], "templates")

    inputs = rec["inputs"]
    if not isinstance(inputs, list) or not inputs:
        fail(where, "inputs must be a non-empty list")
    for item in inputs:
        check_input(where, item, kinds)
    in_syms = [i["symbol"] for i in inputs]
    if len(set(in_syms)) != len(in_syms):
        fail(where, "two inputs share a symbol")

    outputs = rec["outputs"]
    if not isinstance(outputs, list) or not outputs:
        fail(where, "outputs must be a non-empty list")
    for item in outputs:
        check_output(where, item, kinds)
    out_syms = [o["symbol"] for o in outputs]
    if len(set(out_syms)) != len(out_syms):
        fail(where, "two outputs share a symbol")
    if rec["primary"] not in out_syms:
        fail(where, f"primary {rec['primary']!r} is not one of the outputs")

    example = rec["structured_example"]
    if not example.startswith(f"solve('{key}'") or not example.endswith(")"):
        fail(where, "the structured example is a solve() call of this capability")
    named = re.findall(r"[,(]\s*([A-Za-z_][A-Za-z0-9_]*)=", example)
    for n in named:
        if n not in in_syms:
            fail(where, f"the structured example names {n!r}, which is no input")
    for i in inputs:
        if i["required"] and i["symbol"] not in named:
            fail(where, f"the structured example leaves out the required input {i['symbol']!r}")
    return rec


# ---------------------------------------------------------------- package

def package_input(i):
    out = {
        "symbol": i["symbol"],
        "kind": i["kind"],
        "meaning": i["meaning"],
        "required": i["required"],
        "type": i["type"],
        "choices": list(i.get("choices", [])),
    }
    if "min" in i:
        out["min"] = i["min"]
    if "min_length" in i:
        out["min_length"] = i["min_length"]
    return out


def package_procedure(rec, topic):
    # Members in the order in which the package format lists them.
    return {
        "key": rec["key"],
        "name": rec["name"],
        "method": rec["method"],
        "primary": rec["primary"],
        "inputs": [package_input(i) for i in rec["inputs"]],
        "outputs": [{"expr": None, "symbol": o["symbol"], "kind": o["kind"], "meaning": o["meaning"]}
                    for o in rec["outputs"]],
        "conditions": [],
        "equations": [],
        "assumptions": list(rec["assumptions"]),
        "structured_example": rec["structured_example"],
        "native": True,
        "topic": topic,
        "keywords": list(rec["keywords"]),
        "templates": list(rec["templates"]),
        "questions": list(rec["questions"]),
    }


def package_kind(kind):
    return {"dim": list(kind["dim"]), "unit": kind["unit"], "difference": bool(kind.get("difference", False))}


def check_reader(path, reader):
    if not isinstance(reader, dict) or set(reader) != {"forms", "labels", "terms"}:
        fail(path, "the reader data holds forms, labels and terms")
    if not isinstance(reader["forms"], list):
        fail(path, "forms must be a list")
    labels = reader["labels"]
    if not isinstance(labels, dict):
        fail(path, "labels must be an object")
    for phrase, label in labels.items():
        if not (isinstance(label, list) and len(label) == 2 and all(isinstance(x, str) for x in label)):
            fail(path, f"label {phrase!r} must be a [kind, role] pair of texts")
    terms = reader["terms"]
    if not isinstance(terms, dict) or set(terms) != set(TERMS_MEMBERS):
        fail(path, f"terms holds exactly {', '.join(TERMS_MEMBERS)}")
    for m in TERMS_MEMBERS:
        want = dict if m == "kind_tags" else list
        if not isinstance(terms[m], want):
            fail(path, f"terms member {m!r} must be {'an object' if want is dict else 'a list'}")
    return reader


def build(data_dir):
    model_path = os.path.join(data_dir, "model.json")
    model = load_json(model_path)
    if not isinstance(model, dict) or set(model) != {"model", "distribution", "version", "topics"}:
        fail(model_path, "holds model, distribution, version and topics")
    for f in ("model", "distribution", "version"):
        expect_text(model_path, model[f], f)
    topics = model["topics"]
    if not isinstance(topics, list) or len(topics) != TOPIC_COUNT:
        fail(model_path, f"lists {TOPIC_COUNT} topics")
    topic_names = [t.get("topic") if isinstance(t, dict) else None for t in topics]
    if topic_names != sorted(set(n for n in topic_names if isinstance(n, str))):
        fail(model_path, "topics are distinct texts in alphabetical order")

    kinds_path = os.path.join(data_dir, "kinds.json")
    kinds = check_kinds(kinds_path, load_json(kinds_path))
    reader_path = os.path.join(data_dir, "reader.json")
    reader = check_reader(reader_path, load_json(reader_path))

    procedures = []
    keys = set()
    for entry in topics:
        if not isinstance(entry, dict) or set(entry) != {"topic", "file"}:
            fail(model_path, "a topic entry holds topic and file")
        path = os.path.join(data_dir, entry["file"])
        doc = load_json(path)
        if not isinstance(doc, dict) or set(doc) != {"topic", "procedures"}:
            fail(path, "holds topic and procedures")
        if doc["topic"] != entry["topic"]:
            fail(path, f"topic {doc['topic']!r} where the model lists {entry['topic']!r}")
        recs = doc["procedures"]
        if not isinstance(recs, list) or not recs:
            fail(path, "procedures must be a non-empty list")
        names = []
        for rec in recs:
            if isinstance(rec, dict) and rec.get("key") in keys:
                fail(path, f"key {rec['key']!r} is used twice")
            check_capability(path, rec, kinds)
            keys.add(rec["key"])
            names.append(rec["name"].encode("utf-8"))
            procedures.append(package_procedure(rec, doc["topic"]))
        # The models index lists a topic's capabilities by name; keeping the
        # sources in that order keeps every listing of them the same.
        if names != sorted(names):
            fail(path, "capabilities are not in the byte order of their names")
        if len(set(names)) != len(names):
            fail(path, "two capabilities share a name")

    if len(procedures) != PROCEDURE_COUNT:
        fail(data_dir, f"{len(procedures)} capabilities, expected {PROCEDURE_COUNT}")

    # Top-level members in the order of the package format.
    return {
        "distribution": model["distribution"],
        "forms": reader["forms"],
        "kinds": {name: package_kind(k) for name, k in kinds.items()},
        "labels": reader["labels"],
        "model": model["model"],
        "procedures": procedures,
        "relations": [],
        "skipped": [],
        "terms": reader["terms"],
        "version": model["version"],
    }


# ---------------------------------------------------------------- C++ embedding

def cpp_literal(chunk):
    out = ['"']
    for b in chunk:
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "?":
            out.append("\\?")  # never part of a trigraph
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append("\\%03o" % b)  # three digits: the escape ends there
    out.append('"')
    return "".join(out)


def cpp_source(data):
    lines = [
        "// Generated by tools/gen_model_data.py from transportation/data. Do not edit.",
        '#include "lib/model_data.h"',
        "",
        "namespace model {",
        "namespace {",
        "",
        "// The package text, split into literals that the compiler joins.",
        "constexpr char kPackage[] =",
    ]
    for i in range(0, len(data), CHUNK_BYTES):
        lines.append("    " + cpp_literal(data[i:i + CHUNK_BYTES]))
    lines[-1] += ";"
    lines += [
        "",
        f"static_assert(sizeof(kPackage) == {len(data)} + 1, \"the package text was cut\");",
        "",
        "}  // namespace",
        "",
        "const char* builtin_package_json() { return kPackage; }",
        "",
        "size_t builtin_package_size() { return sizeof(kPackage) - 1; }",
        "",
        "}  // namespace model",
        "",
    ]
    return "\n".join(lines)


def write_file(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True, help="the transportation/data directory")
    ap.add_argument("--json", required=True, help="where to write the package JSON")
    ap.add_argument("--cpp", required=True, help="where to write the C++ source")
    args = ap.parse_args(argv)
    try:
        package = build(args.data)
    except DataError as e:
        print(f"gen_model_data: {e}", file=sys.stderr)
        return 1
    text = json.dumps(package, ensure_ascii=False, separators=(",", ":"), allow_nan=False).encode("utf-8")
    if b"\0" in text:
        print("gen_model_data: the package text holds a NUL byte", file=sys.stderr)
        return 1
    write_file(args.json, text)
    write_file(args.cpp, cpp_source(text).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
