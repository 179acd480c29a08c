// The shared pieces of the method tests; see method_test_support.h.
#include "test-support/method_test_support.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "num/bigint.h"
#include "runtime/methods.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"

namespace method_testing {

// Runs method calls by name here and in python3 and compares the outcomes as text. python_outcomes
// writes the calls as input lines for a script, and expect_calls_agree makes the same calls
// through py::call_method. Results are paired by index alone, so both need the same calls in the
// same order.
std::string show(const PyResult<Value>& r) {
  if (r.ok()) return py::repr(r.value());
  const py::RuntimeError& e = r.error();
  std::string out = py::err_kind_name(e.kind);
  if (py::err_kind_has_text(e.kind)) out += ": " + e.message;
  return out;
}

PyResult<Value> call(const Value& receiver, std::string_view name, std::vector<Value> args) {
  return py::call_method(receiver, name, args);
}

std::vector<std::string> python_outcomes(std::string_view script, const std::vector<RandomCall>& calls) {
  std::string input;
  for (const RandomCall& c : calls) {
    std::string args = "[";
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (i) args += ", ";
      // Writing r lets the script pass the receiver object itself; its repr would only build an
      // equal one. is_self needs an entry for each argument.
      args += c.is_self[i] ? "r" : py::repr(c.args[i]);
    }
    input += py::repr(c.receiver) + "\t" + c.name + "\t" + args + "]\n";
  }
  return testing_oracle::run_python(script, input);
}

void expect_calls_agree(const std::vector<RandomCall>& calls, const std::vector<std::string>& expected,
                        Outcome outcome) {
  ASSERT_EQ(expected.size(), calls.size());
  int mismatches = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const RandomCall& c = calls[i];
    // Taken before the call, since a method may change its receiver.
    const std::string before = py::repr(c.receiver);
    const PyResult<Value> r = py::call_method(c.receiver, c.name, c.args);
    const std::string got = outcome(r, c.receiver);
    // Counting goes on after the 20th report, so the final check sees the full total.
    if (got != expected[i] && ++mismatches <= 20)
      ADD_FAILURE() << before << " ." << c.name << "\n  runtime: " << got << "\n  python3: " << expected[i];
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace method_testing
