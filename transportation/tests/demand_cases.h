// What the route-planning, travel-demand and mode-choice tests share: a
// request to the compute entry in one line, and its answer in one short
// text that a table of cases can hold (the outputs as compact JSON, or the
// procedure's own message).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "json/json.h"
#include "lib/builtin_model.h"
#include "lib/entries.h"
#include "model/record.h"
#include "test-support/python_oracle.h"

namespace demand_cases {

// The request {"key": key, "inputs": {inputs}} through the compute entry.
inline std::string compute(const std::string& key, const std::string& inputs) {
  return engine::compute_json(R"({"key":")" + key + R"(","inputs":{)" + inputs + "}}");
}

// The [symbol, value] pairs of a response's "values", as compact JSON.
inline std::string values_of(const json::Value& response) {
  json::Value pairs = json::Value::array();
  if (const json::Value* values = response.find("values")) {
    for (const json::Value& v : values->items()) {
      pairs.push(json::Value::array({v.items()[0], v.items()[1]}));
    }
  }
  return json::write(pairs);
}

// A solved answer as its values; an INVALID_INPUT as "!" and the
// procedure's message (without the capability's name and the final full
// stop, which every such message has); any other outcome as
// "OUTCOME!message".
inline std::string answer(const std::string& key, const std::string& response) {
  json::ParseError err;
  std::optional<json::Value> r = json::parse(response, &err);
  if (!r) return "unreadable response: " + response;
  const std::string outcome = r->find("outcome")->text();
  if (outcome == "SOLVED") return values_of(*r);
  std::string message = r->find("message")->text();
  if (outcome != "INVALID_INPUT") return outcome + "!" + message;
  std::string head;
  for (const model::Procedure& p : model::builtin_model().procedures) {
    if (p.key == key) head = p.name + ": ";
  }
  if (message.rfind(head, 0) == 0 && !message.empty() && message.back() == '.') {
    message = message.substr(head.size(), message.size() - head.size() - 1);
  }
  return "!" + message;
}

inline std::string join(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? separator : "") + items[i];
  return out;
}

// A double as JSON text that reads back exactly, and a list of them.
inline std::string number(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

inline std::string numbers(const std::vector<double>& xs) {
  std::string out = "[";
  for (size_t i = 0; i < xs.size(); ++i) out += (i > 0 ? "," : "") + number(xs[i]);
  return out + "]";
}

inline std::string solve(const std::string& key, const std::string& inputs) { return answer(key, compute(key, inputs)); }

// The python3 transcriptions' common part: the support checks and output
// cleaning, the runtime's sum, the network search, and the driver. Each test appends its
// procedures and calls main({key: function}); a case is one JSON line
// {"key": ..., "inputs": {...}}, answered by one line: the outputs as
// compact JSON [[symbol, value], ...] (as values_of writes them) or "!" and
// the message.
inline const std::string kPythonPrelude = R"PY(
import heapq, json, math, sys
class Refused(Exception):
    pass
def req(cond, message):
    if not cond:
        raise Refused(message)
def clean(x):
    if x is None or isinstance(x, (bool, str)):
        return x
    if isinstance(x, (list, tuple)):
        return [clean(i) for i in x]
    x = float(x)
    if x == 0:
        return 0.0
    if not math.isfinite(x):
        return x
    return float(format(x, '.12g')) + 0.0
def isnum(x):
    return isinstance(x, (int, float)) and not isinstance(x, bool)
def check_finite(named):
    for k, v in named:
        req(isnum(v) and math.isfinite(v), k + ' must be a finite number')
def check_number_list(name, value, n, positive, nonneg):
    req(isinstance(value, (list, tuple)) and 0 < len(value), name + ' must be a list of numbers')
    for x in value:
        req(isnum(x) and math.isfinite(x), name + ' must hold finite numbers')
        if positive:
            req(0 < x, 'every entry of ' + name + ' must be positive')
        if nonneg:
            req(0 <= x, 'every entry of ' + name + ' must be zero or positive')
    if n is not None:
        req(len(value) == n, '%s must have %d entries' % (name, n))
    return [float(x) for x in value]
def check_matrix(name, value, rows, cols, nonneg, positive):
    req(isinstance(value, (list, tuple)) and 0 < len(value), name + ' must be a matrix')
    out = [check_number_list(name, r, None, positive, nonneg) for r in value]
    req(all(len(r) == len(out[0]) for r in out), name + ' must be rectangular')
    if rows is not None:
        req(len(out) == rows, '%s must have %d rows' % (name, rows))
    if cols is not None:
        req(len(out[0]) == cols, '%s must have %d columns' % (name, cols))
    return out
def rsum(xs):
    # sum() of floats as the runtime adds them: a compensated running sum.
    s, c = 0, 0.0
    for x in xs:
        if isinstance(s, int) and isinstance(x, int):
            s += x
            continue
        s = float(s)
        t = s + x
        c += (s - t) + x if abs(s) >= abs(x) else (x - t) + s
        s = t
    return s + c if c != 0.0 and math.isfinite(c) else s
def shortest_paths(graph, source):
    best = {source: (0.0, 0, [source], 0.0)}
    heap = [best[source]]
    done = set()
    while heap:
        t, k, route, d = heapq.heappop(heap)
        u = route[-1]
        if u in done:
            continue
        done.add(u)
        for v, (w, L) in graph[u].items():
            candidate = (t + w, k + 1, route + [v], d + L)
            if v not in best or candidate[:3] < best[v][:3]:
                best[v] = candidate
                heapq.heappush(heap, candidate)
    return best
def main(procs):
    for line in open(sys.argv[1], encoding='utf-8'):
        case = json.loads(line)
        try:
            out = procs[case['key']](**case['inputs'])
            print(json.dumps([[k, v] for k, v in out], ensure_ascii=False, separators=(',', ':')))
        except Refused as e:
            print('!' + str(e))
)PY";

struct Case {
  std::string inputs;    // the members of "inputs"
  std::string expected;  // as answer() writes it
};

// A request to the compute entry and the same inputs for the python3
// transcription (which may take them in another form).
struct Request {
  std::string key, inputs, oracle;
};

// Runs every request through the compute entry and through the
// transcription (kPythonPrelude + `transcription`), expects the same
// answers, and gives the entry's answers in order.
inline std::vector<std::string> agree_with_python(const std::string& transcription,
                                                  const std::vector<Request>& requests) {
  std::vector<std::string> lines;
  for (const Request& r : requests) lines.push_back(R"({"key":")" + r.key + R"(","inputs":{)" + r.oracle + "}}");
  const std::vector<std::string> expected = testing_oracle::run_python(kPythonPrelude + transcription, lines);
  EXPECT_EQ(expected.size(), requests.size());
  std::vector<std::string> answers;
  for (size_t i = 0; i < requests.size(); ++i) {
    answers.push_back(solve(requests[i].key, requests[i].inputs));
    if (i < expected.size()) {
      EXPECT_EQ(answers.back(), expected[i]) << requests[i].key << " with " << requests[i].inputs;
    }
  }
  return answers;
}

inline void run_table(const std::string& key, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(solve(key, c.inputs), c.expected) << key << " with " << c.inputs;
}

}  // namespace demand_cases
