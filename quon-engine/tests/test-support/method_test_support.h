// What the tests of methods called by name share: the short constructors of
// test_values.h, the text of a call's result, and the random calls that are
// run both here and in python3 and compared outcome by outcome.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"
#include "test-support/test_values.h"

namespace method_testing {

using py::PyResult;
using py::Value;

using namespace test_values;

// The repr of a success, or "Kind: message" of a failure ("Kind" alone for the
// kinds without a text).
std::string show(const PyResult<Value>& r);

PyResult<Value> call(const Value& receiver, std::string_view name, std::vector<Value> args = {});

// One random call: the receiver, the name, the arguments, and which
// arguments stand for the receiver itself.
struct RandomCall {
  Value receiver;
  std::string name;
  std::vector<Value> args;
  std::vector<bool> is_self;
};

// The lines a python3 script prints for the calls, one a call. The script
// reads the file named by its argument, one call a line:
// "<receiver repr>\t<name>\t[<args>]", an argument that is the receiver
// itself written as r.
std::vector<std::string> python_outcomes(std::string_view script, const std::vector<RandomCall>& calls);

// The outcome of a call in the text the python3 script prints for it.
using Outcome = std::string (*)(const PyResult<Value>& result, const Value& receiver);

// Runs every call here and compares its outcome with python3's line of the
// same index; reports the first 20 differences and fails on any.
void expect_calls_agree(const std::vector<RandomCall>& calls, const std::vector<std::string>& expected,
                        Outcome outcome);

}  // namespace method_testing
