#!/usr/bin/env python3
"""Builds the built-in model documents from their sources and embeds them.

The sources live in transportation/data: model.json (identity, the index
texts and the topic files in order), kinds.json (the quantity kinds),
reader.json (the question reader's forms, labels and terms) and one file per
topic holding that topic's capabilities. This script checks them and writes
three documents, each as one compact JSON text:

- the model package, which the engine reads into the model record;
- the model's catalogue, the application's presentation data of every
  capability, taken from the same capability records (conditions are the
  assumptions, outputs carry their kind's unit; the worked example, written
  in the units of the inputs' kinds, is the record's own);
- the models index, the application's list of models with their topics and
  capabilities; it holds this one model.

--cpp writes the model library's source: model::builtin_package_json() and
model::builtin_catalogue_json() with their sizes. --dispatch-h writes the
native dispatcher's parameter table: every capability's inputs in order,
each optional one with its default (a source-only member of the input,
like the catalogue fields never part of the package). --index-cpp writes the
application's source: data::builtin_index_json() and its size. --glyphs-h
writes the application's header of every character the catalogue and the
package write, so that the window's fonts bake them without reading either
text at start.

The package reader is lenient: a misspelt member or a value of the wrong JSON
type reads as empty without a word, and a catalogue that does not read is
silently empty. So every check that matters is made here, where a fault stops
the build with a message naming the file and the record.

Usage: gen_model_data.py --data DIR [--json OUT.json] [--cpp OUT.cpp] [--dispatch-h OUT.h]
           [--catalogue-json OUT.json] [--index-json OUT.json] [--index-cpp OUT.cpp] [--glyphs-h OUT.h]
Standard library only.
"""

import argparse
import json
import math
import os
import re
import sys

PROCEDURE_COUNT = 77
KIND_COUNT = 75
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
# Every capability has its presentation; the condition trees and the
# explanation templates may be left out.
REQUIRED_FIELDS = PACKAGE_FIELDS + ("purpose", "eq", "math", "example")
INPUT_FIELDS = ("symbol", "kind", "type", "required", "default", "meaning", "choices", "min", "min_length",
                "alternative")
OUTPUT_FIELDS = ("symbol", "kind", "meaning")
MODEL_MEMBERS = ("model", "distribution", "version", "display", "field", "summary", "topics")
# Every capability of this model is a native procedure.
CAPABILITY_KIND = "procedure"
# eq piece styles: normal text, superscript, subscript.
EQ_STYLES = (0, 1, 2)
EXPLAIN_MEMBERS = ("standard", "short")
PLACEHOLDER = re.compile(r"\{(in|out|val|unit):([^{}]*)\}")
TERMS_MEMBERS = ("context", "implied", "kind_tags", "refine", "role_default_tags", "shapes", "sign", "unsupported",
                 "values", "vocabulary", "words")
# The question reader's cues: the models engineers name, the words of each
# direction of motion, the words for each choice's options.
TERMS_CUES = ("models", "contrasts", "choices")
# How facts pasted as key=value lines and tables are read: the unit
# abbreviations of key names and the headers of their columns.
TERMS_LAYOUT = "layout"
LAYOUT_MAPS = ("units", "per_units")
LAYOUT_LISTS = ("index", "row_names", "context", "names", "values", "units_column", "totals", "first_ends", "second_ends")
# How facts pasted as a conversation are read: the words of its speakers'
# labels, of what is said for nothing, of the questions between turns, and
# of the labels of rows and items.
TERMS_TURNS = "turns"
TURNS_LISTS = ("speakers", "fillers", "backchannel", "hedges", "asking", "setting", "quoting", "items", "headers", "closings",
               "sent_from", "subjects")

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
        if not isinstance(kind, dict) or set(kind) - {"unit", "dim", "difference", "example", "units"}:
            fail(where, "a kind holds only unit, dim, difference, example and units")
        expect_text(where, kind.get("unit"), "unit")
        # What messages show a user: a value with a unit as an engineer
        # types it, and the units of the kind most often typed.
        expect_text(where, kind.get("example"), "example")
        expect_texts(where, kind.get("units", []), "units")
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
    if item["required"] == ("default" in item):
        fail(where, "an optional input has a default and a required one has none")
    if "default" in item:
        check_default(where, item)
    expect_text(where, item.get("meaning"), "meaning")
    if "alternative" in item:
        # One of two optional inputs that stand for each other: the other
        # one's symbol.
        expect_text(where, item["alternative"], "alternative")
        if item["required"]:
            fail(where, "an input with an alternative is optional")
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


def check_default(where, item):
    """The value the dispatcher passes for an absent optional input: null
    (None, the procedure decides), or a value of the input's declared type."""
    value, typ = item["default"], item["type"]
    if value is None:
        return
    fits = {
        "number": isinstance(value, (int, float)) and not isinstance(value, bool),
        "integer": is_plain_int(value),
        "boolean": isinstance(value, bool),
        "choice": value in item.get("choices", []),
        "text": isinstance(value, str),
    }.get(typ, False)
    if not fits or (isinstance(value, float) and not math.isfinite(value)):
        fail(where, f"default {value!r} is not null or a value of type {typ}")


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
    check_catalogue_fields(where, rec, kinds)
    return rec


# ---------------------------------------------------------------- catalogue fields

def check_catalogue_fields(where, rec, kinds):
    """The members that only the catalogue reads. A catalogue that does not
    read is empty in the application, without a word, so they are checked
    here as strictly as the reader would read them, and more."""
    expect_text(where, rec["purpose"], "purpose")
    eq = rec["eq"]
    if not isinstance(eq, list) or not eq:
        fail(where, "eq must be a non-empty list of [text, style] pieces")
    for piece in eq:
        if not (isinstance(piece, list) and len(piece) == 2 and isinstance(piece[0], str)
                and piece[0] != "" and is_plain_int(piece[1]) and piece[1] in EQ_STYLES):
            fail(where, f"eq piece {piece!r} is not [text, style] with style 0, 1 or 2")
    # The trees' own rules are the application's formula check, which the
    # catalogue tests apply to every tree.
    if not isinstance(rec["math"], list):
        fail(where, "math must be a formula tree")
    if "cond_math" in rec:
        cond = rec["cond_math"]
        if not isinstance(cond, list) or len(cond) != len(rec["assumptions"]):
            fail(where, "cond_math lists one formula tree or null per assumption")
    check_example(where, rec, rec["example"])
    if "explain" in rec:
        check_explain(where, rec, rec["explain"])


def check_example(where, rec, example):
    if not isinstance(example, dict) or not example:
        fail(where, "example must map input names to [value, unit] pairs")
    in_syms = [i["symbol"] for i in rec["inputs"]]
    for name, pair in example.items():
        if name not in in_syms:
            fail(where, f"the example names {name!r}, which is no input")
        if not (isinstance(pair, list) and len(pair) == 2 and all(isinstance(x, str) for x in pair)):
            fail(where, f"the example input {name!r} must be a [value, unit] pair of texts")
        expect_text(where, pair[0], f"the example value of {name!r}")
    order = [s for s in in_syms if s in example]
    if list(example) != order:
        fail(where, "the example lists its inputs in the order of the inputs")
    for i in rec["inputs"]:
        if i["required"] and i["symbol"] not in example:
            fail(where, f"the example leaves out the required input {i['symbol']!r}")


def check_explain(where, rec, explain):
    if not isinstance(explain, dict) or set(explain) != set(EXPLAIN_MEMBERS):
        fail(where, "explain holds the two templates standard and short")
    in_syms = {i["symbol"] for i in rec["inputs"]}
    out_syms = {o["symbol"] for o in rec["outputs"]}
    for m in EXPLAIN_MEMBERS:
        text = expect_text(where, explain[m], f"the {m} template")
        for tag, name in PLACEHOLDER.findall(text):
            known = {"in": in_syms, "out": out_syms}.get(tag, in_syms | out_syms)
            if name not in known:
                fail(where, f"the {m} template's {{{tag}:{name}}} names nothing of the capability")
            # An input the worked example leaves out is not sent, so the
            # template would not fill for the worked example.
            if tag == "in" and name not in rec["example"]:
                fail(where, f"the {m} template's {{in:{name}}} names an input the worked example leaves out")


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
    if "alternative" in i:
        out["alternative"] = i["alternative"]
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
    return {"dim": list(kind["dim"]), "unit": kind["unit"], "difference": bool(kind.get("difference", False)),
            "example": kind["example"], "units": list(kind.get("units", []))}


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
    optional = set(TERMS_CUES) | {TERMS_LAYOUT, TERMS_TURNS}
    if not isinstance(terms, dict) or not set(TERMS_MEMBERS) <= set(terms) <= set(TERMS_MEMBERS) | optional:
        fail(path, f"terms holds {', '.join(TERMS_MEMBERS)} and may hold {', '.join(TERMS_CUES)}, {TERMS_LAYOUT}, "
                   f"{TERMS_TURNS}")
    if TERMS_LAYOUT in terms:
        check_layout(path, terms[TERMS_LAYOUT])
    if TERMS_TURNS in terms:
        check_turns(path, terms[TERMS_TURNS])
    for m in TERMS_MEMBERS:
        want = dict if m in ("kind_tags", "shapes", "values", "vocabulary", "words") else list
        if not isinstance(terms[m], want):
            fail(path, f"terms member {m!r} must be {'an object' if want is dict else 'a list'}")
    check_vocabulary(path, terms["vocabulary"])
    check_values(path, terms["values"])
    check_words(path, terms["words"])
    for name, words in terms["shapes"].items():
        if not (isinstance(words, list) and all(isinstance(w, str) for w in words)):
            fail(path, f"shapes {name!r} must be a list of texts")
    return reader


def check_corpus(path, corpus):
    """The questions the reader's ranking learns from, each with the key of
    the capability that answers it."""
    if not isinstance(corpus, dict) or set(corpus) != {"about", "questions"}:
        fail(path, "the corpus holds about and questions")
    for q in corpus["questions"] if isinstance(corpus["questions"], list) else [None]:
        if not (isinstance(q, dict) and set(q) == {"text", "key"} and all(isinstance(q[k], str) for k in q)):
            fail(path, "a corpus question is an object of a text and a capability key")
    return {"questions": corpus["questions"]}


def check_values(path, values):
    """Values the words of a question give: per rule the quantity it is for
    (a phrase of its meaning), the value, and the phrases that say it; the
    words that tell two values of one kind apart by their roles (the
    leader's and the follower's; a speed before and after a change); and
    the words beside a time that make it the time one server takes, whose
    reciprocal is the service rate, and those that make it the same for
    every one (a constant time is no mean of a random service); the
    wholes that are sums of inputs of one kind (a cycle of a red and a
    green), given in place of one part; and the totals whose part of one
    item may be stated instead (lost time per cycle or per phase), with the
    nouns of the item, the words that make a value the whole, and the least
    and the most one item has; the lists before and after a change,
    with the words that say the items not named stay as they were; and
    values of one kind that describe two things of one setting (the speed
    a road is designed for and the speed drivers keep on it), each side
    with its name, the inputs it fills and the words that say it; and the
    lengths an input measures from one end of a thing, with the phrases of
    that end and of the other."""
    def texts(value, what):
        if not (isinstance(value, list) and all(isinstance(x, str) and x for x in value)):
            fail(path, f"values {what} must be a list of texts")
    if not {"said", "roles", "reciprocal"} <= set(values) <= {"said", "roles", "reciprocal", "wholes", "totals", "changes",
                                                              "rivals", "ends"}:
        fail(path, "values holds said, roles and reciprocal, and may hold wholes, totals, changes, rivals and ends")
    for rule in values.get("ends", []):
        if not isinstance(rule, dict) or set(rule) != {"of", "own", "other"}:
            fail(path, f"values ends {rule!r} holds of, own and other")
        for member, v in rule.items():
            texts(v, f"{member} of {rule['of']!r}")
    for rule in values["roles"]:
        if not isinstance(rule, dict) or not {"of", "first", "second"} <= set(rule) <= {
                "of", "first", "second", "first_verbs", "second_verbs", "difference", "differs", "names_difference",
                "change"}:
            fail(path, f"values roles {rule!r} holds of, first and second, and may hold their verbs, difference, "
                       "differs, names_difference and change")
        if not (isinstance(rule["of"], list) and len(rule["of"]) == 2):
            fail(path, f"values roles {rule['of']!r} names two quantities")
        for phrases in rule["of"]:
            texts(phrases, "of")
        for member, v in rule.items():
            if member not in ("of", "difference", "change"):
                texts(v, f"{member} of {rule['of']!r}")
        for flag in ("difference", "change"):
            if not isinstance(rule.get(flag, False), bool):
                fail(path, f"{flag} of {rule['of']!r} must be true or false")
    for rule in values["said"]:
        if not isinstance(rule, dict) or not {"of", "value", "says"} <= set(rule):
            fail(path, f"values rule {rule!r} holds of, value and says")
        if not isinstance(rule["value"], (str, int, float)) or isinstance(rule["value"], bool):
            fail(path, f"the value of {rule['of']!r} must be a number or a quantity text")
        for member, v in rule.items():
            if member != "value":
                texts(v, f"{member} of {rule['of']!r}")
        for phrase in rule["says"]:
            for name in re.findall(r"\{(\w+)\}", phrase):
                if name not in rule:
                    fail(path, f"the phrase {phrase!r} names the list {name!r}, which its rule lacks")
    for rule in values["reciprocal"]:
        if not isinstance(rule, dict) or not {"of", "words", "as"} <= set(rule) <= {"of", "words", "as", "needs", "fixed"}:
            fail(path, f"values reciprocal {rule!r} holds of, words and as, and may hold needs and fixed")
        if not (isinstance(rule["as"], str) and rule["as"]):
            fail(path, f"as of {rule['of']!r} must be a text: what the time is")
        for member, v in rule.items():
            if member != "as":
                texts(v, f"{member} of {rule['of']!r}")
    for rule in values.get("wholes", []):
        if not isinstance(rule, dict) or set(rule) != {"whole", "parts"}:
            fail(path, f"values wholes {rule!r} holds whole and parts")
        texts(rule["whole"], "whole")
        if not (isinstance(rule["parts"], list) and len(rule["parts"]) >= 2):
            fail(path, f"values wholes {rule['whole']!r} names two parts or more")
        for phrases in rule["parts"]:
            texts(phrases, f"parts of {rule['whole']!r}")
    for rule in values.get("totals", []):
        if not isinstance(rule, dict) or set(rule) != {"of", "items", "whole", "per_item"}:
            fail(path, f"values totals {rule!r} holds of, items, whole and per_item")
        for member, v in rule.items():
            texts(v, f"{member} of {rule['of']!r}")
        if len(rule["per_item"]) != 2:
            fail(path, f"per_item of {rule['of']!r} is the least and the most one item has")


    for rule in values.get("rivals", []):
        if not isinstance(rule, dict) or set(rule) != {"kinds", "sides"}:
            fail(path, f"values rivals {rule!r} holds kinds and sides")
        texts(rule["kinds"], "kinds of rivals")
        if not (isinstance(rule["sides"], list) and len(rule["sides"]) == 2):
            fail(path, f"values rivals {rule['kinds']!r} has two sides")
        for side in rule["sides"]:
            if not isinstance(side, dict) or set(side) != {"name", "of", "words"} or not isinstance(side["name"], str):
                fail(path, f"a side of rivals {rule['kinds']!r} holds name, of and words")
            texts(side["of"], f"of of {side['name']!r}")
            texts(side["words"], f"words of {side['name']!r}")
    for rule in values.get("changes", []):
        if not isinstance(rule, dict) or set(rule) != {"from", "to", "kept"}:
            fail(path, f"values changes {rule!r} holds from, to and kept")
        for member, v in rule.items():
            texts(v, f"{member} of {rule['from']!r}")


def check_layout(path, layout):
    if not isinstance(layout, dict) or not set(layout) <= set(LAYOUT_MAPS) | set(LAYOUT_LISTS):
        fail(path, f"layout may hold {', '.join(LAYOUT_MAPS + LAYOUT_LISTS)}")
    for name in LAYOUT_MAPS:
        table = layout.get(name, {})
        if not (isinstance(table, dict) and all(isinstance(k, str) and k and isinstance(v, str) and v for k, v in table.items())):
            fail(path, f"layout {name} must map abbreviations to units, both texts")
    for name in LAYOUT_LISTS:
        words = layout.get(name, [])
        if not (isinstance(words, list) and all(isinstance(w, str) and w for w in words)):
            fail(path, f"layout {name} must be a list of texts")


def check_turns(path, turns):
    if not isinstance(turns, dict) or not set(turns) <= set(TURNS_LISTS):
        fail(path, f"turns may hold {', '.join(TURNS_LISTS)}")
    for name in TURNS_LISTS:
        words = turns.get(name, [])
        if not (isinstance(words, list) and all(isinstance(w, str) and w.strip() and w == w.lower() for w in words)):
            fail(path, f"turns {name} must be a list of lower-case texts")


def check_words(path, words):
    """The words every capability shares: the written forms of words and the
    word each is a form of, the words kept as written, the words of asking,
    the words that deny, turn a question around or state a limit, and the
    words that say an input's usual value is meant, and the words a unit
    after a number needs: the nouns a count in a rate is written in, and the
    words that make a number's "in" a preposition rather than the inch; the
    words of a request: those it opens with, those a question that checks
    something opens with, the auxiliaries that open its own clause and the
    words that bound a value rather than state it; the nouns that announce a
    list of data, and those that do so only as written; the words of a
    phrase: the fillers before its head, the words that end it, those that
    open a qualifier after it and those a qualifier passes over; the short
    lists that single rules of reading compare a word with; the stop
    words that carry no content; the spelled names of Greek letters; the
    units a message in capitals glues to its numbers and the marks of such
    messages (the words that end a sentence, the words beside which they do
    not, the shorthands written with a slash); numbers written in words; and the range a number without a unit may plausibly
    take for an input of a dimensionless kind."""
    request = ("request_opens", "request_opens_leading", "request_closes", "request_checks", "auxiliaries", "bounds",
               "list_nouns", "list_nouns_as_written",
               "phrase_fillers", "phrase_stops", "qualifier_openers", "qualifier_skips")
    optional = {"negation", "negation_after", "turns", "limits", "defaults", "context", "counted", "after_in",
                "numbers", "plausible", "stop_words", "letters", "capitals", "messages", "rules", *request}
    if not {"forms", "kept", "asking"} <= set(words) <= {"forms", "kept", "asking"} | optional:
        fail(path, "words holds forms, kept and asking, and may hold negation, negation_after, turns, limits, "
                   "defaults, context, counted, after_in, request_opens, request_opens_leading, request_closes, request_checks, auxiliaries, bounds, "
                   "list_nouns, list_nouns_as_written, phrase_fillers, phrase_stops, qualifier_openers, "
                   "qualifier_skips, rules, stop_words, letters, capitals, messages, numbers and plausible")
    rules = words.get("rules", {})
    rule_lists = {"value_openers", "grade_between", "way_verbs", "comparatives", "back", "change_beside", "speed_changes", "speed_amounts", "staffing",
                  "metric_after_number", "factors_from_one", "passive_requests", "clause_openers", "clause_joins",
                  "object_pronouns", "copulas", "said_of_both", "general_heads", "item_labels", "length_after_k", "rate_counts",
                  "verb_particle_words", "manner", "particles", "value_verbs", "additive", "missing", "hedges"}
    if not (isinstance(rules, dict) and set(rules) <= rule_lists and all(
            isinstance(v, list) and v and all(isinstance(x, str) and x == x.lower() and x.isalpha() for x in v)
            for v in rules.values())):
        fail(path, f"words rules may hold {', '.join(sorted(rule_lists))}, each a list of single lower-case words")
    # Stop words are compared with a word as the tokens give it, apostrophe
    # and all ("what's").
    if not (isinstance(words.get("stop_words", []), list)
            and all(isinstance(x, str) and x and x == x.lower() and all(c.isalpha() or c == "'" for c in x)
                    for x in words.get("stop_words", []))):
        fail(path, "words stop_words must be a list of single lower-case words")
    letters = words.get("letters", {})
    if not (isinstance(letters, dict) and all(
            isinstance(k, str) and len(k) == 1 and not k.isascii() and isinstance(v, str) and v.isascii()
            and v.isalpha() and v == v.lower() for k, v in letters.items())):
        fail(path, "words letters must map single Greek letters to their spelled lower-case names")
    # A unit run of a message in capitals is read only as a whole and only as
    # written: its letters are capitals, and a slash parts no run of the table.
    capitals = words.get("capitals", {})
    if not (isinstance(capitals, dict) and all(
            isinstance(k, str) and re.fullmatch(r"[A-Z][A-Z0-9]*", k) and isinstance(v, str) and v.strip() == v and v
            for k, v in capitals.items())):
        fail(path, "words capitals must map unit runs in capitals (letters and digits) to unit texts")
    # A message's words are compared with one word as written, in lower case;
    # a shorthand is a word, a word and a slash, or two words around one.
    messages = words.get("messages", {})
    single = lambda v: isinstance(v, list) and all(isinstance(x, str) and x == x.lower() and x.isalpha() for x in v)
    if not (isinstance(messages, dict) and set(messages) <= {"breaks", "kept_after", "kept_before", "shorthand"}
            and all(single(messages.get(m, [])) for m in ("breaks", "kept_after", "kept_before"))
            and isinstance(messages.get("shorthand", {}), dict)
            and all(isinstance(k, str) and re.fullmatch(r"[a-z]+(/[a-z]*)?", k) and isinstance(v, str) and v == v.lower()
                    and v.isalpha() for k, v in messages.get("shorthand", {}).items())):
        fail(path, "words messages may hold breaks, kept_after and kept_before, lists of single lower-case words, "
                   "and shorthand, mapping lower-case short forms ('svc', 'w/o') to single words")
    check_numbers(path, words.get("numbers", {}))
    plausible = words.get("plausible", {})
    if not (isinstance(plausible, dict) and all(
            isinstance(k, str) and k and isinstance(v, list) and len(v) == 2
            and all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in v) and v[0] < v[1]
            for k, v in plausible.items())):
        fail(path, "words plausible must map kinds to a range [low, high] of two numbers, low below high")
    context = words.get("context", {})
    if not (isinstance(context, dict) and set(context) <= {"months", "weekdays", "halves", "hours", "ids", "rows", "articles", "fleet_nouns", "abbreviated", "roads", "years", "spans", "carriageways", "claims", "claims_after", "hearsay", "claims_with_unit", "precision", "streets", "comparisons", "bounds", "conditions", "standing", "judged", "corrections", "fillers", "replaced", "ignored", "revised", "instead", "proposals", "said_first", "sayings", "writers", "own_words", "kept", "contrasts", "superseded", "revisions", "cited", "equivalents", "phones", "repeats", "versions", "humidity", "temperatures", "temperature_words", "statistics", "sample_symbols", "sampled", "trials", "trial_fillers", "tallies", "scored", "signs", "unknowns", "uses", "expected_labels", "observed_labels", "checked", "set_aside", "other_fields"}
            and all(isinstance(v, list) and all(isinstance(x, str) and x for x in v) for v in context.values())):
        fail(path, "words context maps months, weekdays, halves, hours, ids, rows, articles, fleet_nouns, abbreviated, roads, years, spans, carriageways, claims, claims_after, hearsay, claims_with_unit, precision, streets, comparisons, bounds, conditions, standing, judged, corrections, fillers, replaced, ignored, revised, instead, proposals, said_first, sayings, writers, own_words, kept, contrasts, superseded, revisions, cited, equivalents, phones, repeats, versions, humidity, temperatures, temperature_words, statistics, sample_symbols, sampled, trials, trial_fillers, tallies, scored, signs, unknowns, uses, expected_labels, observed_labels, set_aside and other_fields to lists of texts")
    if not all(all(w and w == w.lower() for w in x.split(" ")) for x in context.get("other_fields", [])):
        fail(path, "words context other_fields holds lower-case words or phrases parted by single spaces "
                   "('net present value')")
    if not all(len(x.split(" ")) >= 2 and all(w and w == w.lower() for w in x.split(" "))
               for x in context.get("instead", [])):
        fail(path, "words context instead holds phrases of two or more lower-case words parted by single spaces "
                   "('rather than')")
    forms = words["forms"]
    if not (isinstance(forms, dict) and all(isinstance(k, str) and k and isinstance(v, str) and v
                                            for k, v in forms.items())):
        fail(path, "words forms must map written forms to words")
    for member in ("kept", "asking", "negation", "negation_after", "turns", "limits", "defaults"):
        if member not in words:
            continue
        if not (isinstance(words[member], list) and all(isinstance(x, str) and x for x in words[member])):
            fail(path, f"words {member} must be a list of texts")
    for member in ("counted", "after_in", *request):
        # Each is compared with one word of the question as written.
        if not (isinstance(words.get(member, []), list)
                and all(isinstance(x, str) and x == x.lower() and x.isalpha() for x in words.get(member, []))):
            fail(path, f"words {member} must be a list of single lower-case words")


def check_numbers(path, numbers):
    """Numbers written in words: the words of each value by their place
    (ones, tens, scales), the parts a whole is cut into by their
    denominators, and the words that join a number's words, stand for one
    before a part or a scale, or lead from a part to its unit ("of"); the
    ordinals that read as a unit's word ("a second car") keep it a word; the
    words of a decimal point and of a zero after it, and of a sign; the
    words after "or" that bound a count ("four or more"); the
    determiners before which "point" is a noun; the words of a grade
    beside a ratio ("1 in 50"); the words that open a range and link its
    two ends ("from ten up to forty"); the verbs of arriving between a
    count and its rate ("40 customers arrive an hour")."""
    tables = ("ones", "tens", "scales", "parts")
    lists = ("joins", "articles", "of", "ordinals", "points", "zeros", "signs", "beyond", "determiners", "grades",
             "range_opens", "range_links", "per_words", "per_phrases", "rate_verbs")
    if not (isinstance(numbers, dict) and set(numbers) <= set(tables) | set(lists)):
        fail(path, f"words numbers may hold {', '.join(tables + lists)}")
    for name in tables:
        table = numbers.get(name, {})
        if not (isinstance(table, dict) and all(
                isinstance(k, str) and k and k == k.lower() and isinstance(v, int) and not isinstance(v, bool)
                and v >= 0 for k, v in table.items())):
            fail(path, f"words numbers {name} must map lower-case words to whole numbers")
    if any(v < 2 for v in numbers.get("parts", {}).values()) or any(v < 10 for v in numbers.get("scales", {}).values()):
        fail(path, "words numbers parts are denominators of 2 or more, and scales are 10 or more")
    for name in lists:
        if not (isinstance(numbers.get(name, []), list) and all(isinstance(x, str) and x and x == x.lower()
                                                                for x in numbers.get(name, []))):
            fail(path, f"words numbers {name} must be a list of lower-case texts")


def check_vocabulary(path, vocabulary):
    """The words of the field: per quantity (found by a phrase of its meaning,
    and by its kind when the entry names kinds) the words and symbols people
    write for it; per capability the names it is called by, and the words of
    its own inputs and outputs by symbol; the nouns of servers; the words
    that say nothing of any quantity; and the capability a general phrase
    means."""
    def texts(value, what):
        if not (isinstance(value, list) and all(isinstance(x, str) and x for x in value)):
            fail(path, f"vocabulary {what} must be a list of texts")
    if not {"quantities", "capabilities", "neutral", "first"} <= set(vocabulary) <= {
            "quantities", "capabilities", "servers", "neutral", "first"}:
        fail(path, "vocabulary holds quantities, capabilities, neutral and first, and may hold servers")
    if not isinstance(vocabulary["quantities"], list):
        fail(path, "vocabulary quantities must be a list")
    for q in vocabulary["quantities"]:
        if not isinstance(q, dict) or not {"of", "words"} <= set(q) <= {"of", "words", "symbols", "kinds", "down", "up", "sides"}:
            fail(path, f"vocabulary quantity {q!r} holds of and words, and may hold symbols, kinds, down, up and sides")
        for member in q:
            texts(q[member], f"{member} of {q['of']!r}")
    if not isinstance(vocabulary["capabilities"], dict):
        fail(path, "vocabulary capabilities must be an object")
    for key, words in vocabulary["capabilities"].items():
        if isinstance(words, list):
            texts(words, f"names of {key}")
            continue
        if not isinstance(words, dict) or not {"names"} <= set(words) <= {"names", "inputs", "outputs", "asked"}:
            fail(path, f"vocabulary of {key} is a list of names or an object of names, and may hold inputs, outputs "
                 "and the phrases results are asked by")
        texts(words["names"], f"names of {key}")
        for side in ("inputs", "outputs", "asked"):
            by_symbol = words.get(side, {})
            if not isinstance(by_symbol, dict):
                fail(path, f"vocabulary {side} of {key} must map symbols to words")
            for symbol, w in by_symbol.items():
                texts(w, f"words of {symbol} of {key}")
    texts(vocabulary.get("servers", []), "servers")
    texts(vocabulary["neutral"], "neutral")
    if not (isinstance(vocabulary["first"], dict) and all(isinstance(v, str) for v in vocabulary["first"].values())):
        fail(path, "vocabulary first must map phrases to capability keys")


def load_sources(data_dir):
    """Reads and checks every source; gives the model identity, the kinds,
    the reader data and the topics in order, each with its records."""
    model_path = os.path.join(data_dir, "model.json")
    model = load_json(model_path)
    if not isinstance(model, dict) or set(model) != set(MODEL_MEMBERS):
        fail(model_path, f"holds {', '.join(MODEL_MEMBERS)}")
    for f in MODEL_MEMBERS[:-1]:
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
    corpus_path = os.path.join(data_dir, "corpus.json")
    reader["terms"]["corpus"] = check_corpus(corpus_path, load_json(corpus_path))

    topic_records = []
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
        # The models index lists a topic's capabilities by name; keeping the
        # sources in that order keeps every listing of them the same.
        if names != sorted(names):
            fail(path, "capabilities are not in the byte order of their names")
        if len(set(names)) != len(names):
            fail(path, "two capabilities share a name")
        topic_records.append((path, doc["topic"], recs))

    unknown = {q["key"] for q in reader["terms"]["corpus"]["questions"]} - keys
    if unknown:
        fail(corpus_path, f"questions of capabilities the model lacks: {', '.join(sorted(unknown))}")
    named = set(reader["terms"]["vocabulary"]["capabilities"]) | set(reader["terms"]["vocabulary"]["first"].values())
    if named - keys:
        fail(reader_path, f"vocabulary names capabilities the model lacks: {', '.join(sorted(named - keys))}")
    count = sum(len(recs) for _, _, recs in topic_records)
    if count != PROCEDURE_COUNT:
        fail(data_dir, f"{count} capabilities, expected {PROCEDURE_COUNT}")
    return {"model": model, "kinds": kinds, "reader": reader, "topics": topic_records}


def build_package(src):
    model, kinds, reader = src["model"], src["kinds"], src["reader"]
    procedures = [package_procedure(rec, topic) for _, topic, recs in src["topics"] for rec in recs]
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


def build(data_dir):
    return build_package(load_sources(data_dir))


# ---------------------------------------------------------------- catalogue

def topic_display_name(topic):
    # The package's topics are lower case; the application shows them as
    # headings.
    return topic[:1].upper() + topic[1:]


def kind_unit(kind, kinds):
    """The unit that a value of this kind is written in: the kind's SI unit,
    empty for a bare number, a text and a dimensionless kind."""
    if kind not in kinds:
        return ""
    unit = kinds[kind]["unit"]
    return "" if unit == "1" else unit


def catalogue_capability(rec, kinds):
    # Keys in the order in which the catalogue writes them.
    cap = {"name": rec["name"], "kind": CAPABILITY_KIND, "purpose": rec["purpose"], "eq": rec["eq"]}
    cap["conditions"] = list(rec["assumptions"])
    cap["outputs"] = [{"symbol": o["symbol"], "meaning": o["meaning"], "unit": kind_unit(o["kind"], kinds)}
                      for o in rec["outputs"]]
    if rec["questions"]:
        cap["question"] = rec["questions"][0]
    cap["math"] = rec["math"]
    if "cond_math" in rec:
        cap["cond_math"] = rec["cond_math"]
    cap["example"] = rec["example"]
    return cap


def build_catalogue(src):
    model, kinds = src["model"], src["kinds"]
    caps = {}
    explain = {}
    for _, _, recs in src["topics"]:
        for rec in recs:
            caps[rec["key"]] = catalogue_capability(rec, kinds)
            if "explain" in rec:
                explain[rec["key"]] = {m: rec["explain"][m] for m in EXPLAIN_MEMBERS}
    return {
        "id": model["model"],
        "dist": model["distribution"],
        "display": model["display"],
        "field": model["field"],
        "summary": model["summary"],
        "version": model["version"],
        "topics": [{"name": topic_display_name(topic), "caps": [r["key"] for r in recs]}
                   for _, topic, recs in src["topics"]],
        "caps": caps,
        "explain": explain,
    }


# ---------------------------------------------------------------- models index

def build_index(src):
    model = src["model"]
    entry = {
        "id": model["model"],
        "display": model["display"],
        "field": model["field"],
        "summary": model["summary"],
        "version": model["version"],
        # The sources keep each topic's records in the byte order of their
        # names, which is the order the index lists them in.
        "topics": [{"name": topic_display_name(topic),
                    "caps": [[r["key"], r["name"], CAPABILITY_KIND] for r in recs]}
                   for _, topic, recs in src["topics"]],
    }
    return [entry]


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


def cpp_source(header, namespace, texts):
    """A C++ source defining, per text, `{name}_json()` (NUL-terminated) and
    `{name}_size()` over the text's bytes. `texts` lists (name, what, bytes)."""
    lines = [
        "// Generated by tools/gen_model_data.py from transportation/data. Do not edit.",
        f'#include "{header}"',
        "",
        f"namespace {namespace} {{",
        "namespace {",
    ]
    for name, what, data in texts:
        array = "k" + "".join(part.capitalize() for part in name.split("_"))
        lines += ["", f"// The {what} text, split into literals that the compiler joins.",
                  f"constexpr char {array}[] ="]
        for i in range(0, len(data), CHUNK_BYTES):
            lines.append("    " + cpp_literal(data[i:i + CHUNK_BYTES]))
        lines[-1] += ";"
        lines += ["", f"static_assert(sizeof({array}) == {len(data)} + 1, \"the {what} text was cut\");"]
    lines += ["", "}  // namespace"]
    for name, what, data in texts:
        array = "k" + "".join(part.capitalize() for part in name.split("_"))
        lines += ["", f"const char* {name}_json() {{ return {array}; }}",
                  "", f"size_t {name}_size() {{ return sizeof({array}) - 1; }}"]
    lines += ["", f"}}  // namespace {namespace}", ""]
    return "\n".join(lines)


# ---------------------------------------------------------------- dispatch table

def cpp_param(item):
    """The generated Param of one input (the makers of procedures/
    dispatch_table.h): its symbol and what an absent one becomes, in the
    runtime type of its declared type."""
    sym = json.dumps(item["symbol"])
    if item["required"]:
        return f"req({sym})"
    value, typ = item["default"], item["type"]
    if value is None:
        return f"none({sym})"
    if typ == "number":
        return f"flt({sym}, {float(value)!r})"
    if typ == "integer":
        return f"integer({sym}, {value})"
    if typ == "boolean":
        return f"boolean({sym}, {'true' if value else 'false'})"
    return f"text({sym}, {json.dumps(value)})"


def dispatch_header(src):
    """The dispatcher's parameter table: capabilities in the byte order of
    their keys (it looks keys up by bisection), each with its inputs in the
    model data's order, which is the order of its procedure's parameters."""
    recs = sorted((rec for _, _, recs in src["topics"] for rec in recs), key=lambda r: r["key"].encode())
    lines = [
        "// Generated by tools/gen_model_data.py from transportation/data. Do not edit.",
        "// The native dispatcher's parameter table (see procedures/dispatch_table.h).",
        "#pragma once",
        "",
        '#include "procedures/dispatch_table.h"',
        "",
        "namespace procedures::generated {",
        "",
        "using namespace param;",
        "",
        "// Every capability's inputs, one capability after the other.",
        "inline constexpr Param kParams[] = {",
    ]
    rows = []
    at = 0
    for rec in recs:
        params = [cpp_param(i) for i in rec["inputs"]]
        lines.append(f"    // {rec['key']}")
        lines.append("    " + ", ".join(params) + ",")
        rows.append(f'    {{"{rec["key"]}", {at}, {len(params)}}},')
        at += len(params)
    lines += ["};", "", "// Each key with where its inputs begin in kParams and how many there are.",
              "inline constexpr Capability kCapabilities[] = {"]
    lines += rows
    lines += ["};", "", "}  // namespace procedures::generated", ""]
    return "\n".join(lines)


def json_strings(value):
    """Every member name and string of a JSON value."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def glyphs_header(texts):
    """A C++ header holding app::kTextGlyphRanges: the code points that the
    given JSON texts write, raw or as escapes, as pairs of first and last
    code point of each run, ending in 0."""
    points = set()
    for data in texts:
        text = data.decode("utf-8")
        points.update(map(ord, text))
        for s in json_strings(json.loads(text)):
            points.update(map(ord, s))
    points.discard(0)
    runs = []
    for cp in sorted(points):
        if runs and runs[-1][1] + 1 == cp:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp])
    pairs = [f"0x{a:04X}, 0x{b:04X}," for a, b in runs]
    lines = [
        "// Generated by tools/gen_model_data.py from transportation/data. Do not edit.",
        "// Every character the built-in catalogue and package write: pairs of the",
        "// first and last code point of each run, in order, ending in 0.",
        "#pragma once",
        "",
        "namespace app {",
        "",
        "inline constexpr char32_t kTextGlyphRanges[] = {",
    ]
    for i in range(0, len(pairs), 6):
        lines.append("    " + " ".join(pairs[i:i + 6]))
    lines += ["    0,", "};", "", "}  // namespace app", ""]
    return "\n".join(lines)


def compact_json(value, what):
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False).encode("utf-8")
    if b"\0" in text:
        raise DataError(f"the {what} text holds a NUL byte")
    return text


def write_file(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True, help="the transportation/data directory")
    ap.add_argument("--json", help="where to write the package JSON")
    ap.add_argument("--cpp", help="where to write the model library's C++ source (package and catalogue)")
    ap.add_argument("--dispatch-h", help="where to write the dispatcher's parameter table (C++ header)")
    ap.add_argument("--catalogue-json", help="where to write the catalogue JSON")
    ap.add_argument("--index-json", help="where to write the models index JSON")
    ap.add_argument("--index-cpp", help="where to write the application's C++ source (models index)")
    ap.add_argument("--glyphs-h", help="where to write the application's header of the texts' characters")
    args = ap.parse_args(argv)
    if not any((args.json, args.cpp, args.dispatch_h, args.catalogue_json, args.index_json, args.index_cpp,
                args.glyphs_h)):
        ap.error("nothing to write")
    try:
        src = load_sources(args.data)
        package = compact_json(build_package(src), "package")
        catalogue = compact_json(build_catalogue(src), "catalogue")
        index = compact_json(build_index(src), "index")
        dispatch = dispatch_header(src).encode("utf-8")
    except DataError as e:
        print(f"gen_model_data: {e}", file=sys.stderr)
        return 1
    if args.json:
        write_file(args.json, package)
    if args.cpp:
        write_file(args.cpp, cpp_source("lib/model_data.h", "model", [
            ("builtin_package", "package", package),
            ("builtin_catalogue", "catalogue", catalogue),
        ]).encode("utf-8"))
    if args.dispatch_h:
        write_file(args.dispatch_h, dispatch)
    if args.catalogue_json:
        write_file(args.catalogue_json, catalogue)
    if args.index_json:
        write_file(args.index_json, index)
    if args.index_cpp:
        write_file(args.index_cpp, cpp_source("data/index_text.h", "data", [
            ("builtin_index", "models index", index),
        ]).encode("utf-8"))
    if args.glyphs_h:
        write_file(args.glyphs_h, glyphs_header([catalogue, package]).encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
