// The result adapter: each form of a procedure's result and the outcome it
// gives, and the QUON_DEBUG line on standard error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "exchange/values.h"
#include "json/json.h"
#include "procedures/output.h"
#include "procedures/result_adapter.h"
#include "runtime/convert.h"

namespace {

using model::NativeOutcome;
using py::PyResult;
using py::Value;

// Sets or clears QUON_DEBUG for one test and puts it back afterwards.
class DebugEnv {
 public:
  // A null value unsets the variable, while "" sets it to an empty string; the tests treat the two
  // as different states. The old value is copied into a string first, because setenv and unsetenv
  // may invalidate the pointer getenv returned.
  explicit DebugEnv(const char* value) {
    if (const char* old = std::getenv("QUON_DEBUG")) saved_ = old;
    if (value) {
      setenv("QUON_DEBUG", value, 1);
    } else {
      unsetenv("QUON_DEBUG");
    }
  }
  // Runs also when an ASSERT leaves the test early, so a failing case doesn't pass its setting on
  // to the tests after it.
  ~DebugEnv() {
    if (saved_) {
      setenv("QUON_DEBUG", saved_->c_str(), 1);
    } else {
      unsetenv("QUON_DEBUG");
    }
  }

 private:
  // Empty when the variable was not set at all, which the destructor must tell from a variable set
  // to "".
  std::optional<std::string> saved_;
};

// The outcome and what the adapter wrote to standard error.
std::pair<NativeOutcome, std::string> adapt(PyResult<Value> r) {
  // Capture has to begin before the adapter runs, and GetCapturedStderr ends it. Each call
  // therefore sees only its own text, and calls must not be nested.
  testing::internal::CaptureStderr();
  NativeOutcome out = procedures::adapt_result(std::move(r));
  return {std::move(out), testing::internal::GetCapturedStderr()};
}

// Joins the outputs as "sym=json;" in their stored order, so one string comparison checks names,
// values and order together. Any other outcome gives a marker that equals none of the expected
// texts.
std::string outputs_json(const NativeOutcome& o) {
  const NativeOutcome::Outputs* outs = o.outputs();
  if (outs == nullptr) return "<not outputs>";
  std::string s;
  for (const auto& [sym, value] : outs->outputs) s += sym + "=" + json::write(value) + ";";
  return s;
}

TEST(AdaptResult, DictGivesOutputsInDictOrderWithResidualZero) {
  // The keys are deliberately out of alphabetical order: an adapter that sorted them would give a,
  // b, m, z and fail.
  Value dict = procedures::result_dict({{"z", Value::from_float(1.5)},
                                        {"a", Value::from_str("text")},
                                        {"m", Value::from_list({Value::from_float(1.0), Value()})},
                                        {"b", Value::from_bool(true)}});
  auto [out, err] = adapt(dict);
  EXPECT_EQ(outputs_json(out), "z=1.5;a=\"text\";m=[1.0,null];b=true;");
  ASSERT_NE(out.outputs(), nullptr);
  EXPECT_EQ(out.outputs()->residual, 0.0);
  EXPECT_EQ(err, "");
}

TEST(AdaptResult, EmptyDictGivesEmptyOutputs) {
  auto [out, err] = adapt(Value::from_pairs({}));
  ASSERT_NE(out.outputs(), nullptr);
  EXPECT_TRUE(out.outputs()->outputs.empty());
  EXPECT_EQ(out.outputs()->residual, 0.0);
}

TEST(AdaptResult, ValuesAreWrittenAsJson) {
  const double inf = std::numeric_limits<double>::infinity();
  // Covers what JSON cannot carry as it stands: the integer key 3 becomes the text "3", infinity
  // and NaN become null, and -0.0 loses its sign.
  Value dict = Value::from_pairs({{Value::from_int(3), Value::from_float(inf)},
                                  {Value::from_str("neg"), Value::from_float(-0.0)},
                                  {Value::from_str("nan"), Value::from_float(std::nan(""))},
                                  {Value::from_str("i"), Value::from_int(7)},
                                  {Value::from_str("none"), Value()}});
  auto [out, err] = adapt(dict);
  EXPECT_EQ(outputs_json(out), "3=null;neg=0.0;nan=null;i=7;none=null;");
}

// A Float under a Str, the usual output, is written by the adapter itself:
// the same text as the runtime's general conversion gives, and the same
// verdict on a number JSON cannot carry, for doubles of every kind.
TEST(AdaptResult, FloatOutputsAsTheGeneralConversionWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  // Includes the smallest subnormal, the largest finite double and values on both sides of the
  // points where Python's repr turns to exponent form (0.0001 against 1e-5, and 1e16).
  const std::vector<double> cases = {
      0.0, -0.0, 1.0, -1.5, 113.471314452, 8.16993464052, 1e16, 1.5e16, 1e-5, 0.0001, 123456789012.0,
      5e-324, -2.2250738585072014e-308, 1.7976931348623157e308, inf, -inf, std::nan(""),
  };
  for (double d : cases) {
    const Value item = Value::from_float(d);
    auto [out, err] = adapt(Value::from_pairs({{Value::from_str("x"), item}}));
    ASSERT_NE(out.outputs(), nullptr) << d;
    const PyResult<json::Value> general = py::value_to_json(item);
    ASSERT_TRUE(general.ok()) << d;
    EXPECT_EQ(outputs_json(out), "x=" + json::write(general.value()) + ";") << d;
    // The output's name belongs in not_finite exactly when the general conversion gives null:
    // infinity gives "x=null;" and the list {"x"}, while 1.5 gives an empty list.
    const std::vector<std::string> lost = general.value().is_null() ? std::vector<std::string>{"x"}
                                                                    : std::vector<std::string>{};
    EXPECT_EQ(out.outputs()->not_finite, lost) << d;
  }
}

TEST(AdaptResult, NonDictValuesAreNotHandled) {
  // With the variable set, the reason also goes to standard error, here without the "internal
  // error: " prefix that runtime errors carry.
  DebugEnv env("1");
  for (Value v : {Value::from_list({}), Value::from_float(1.0), Value(), Value::from_str("d"),
                  Value::from_tuple({Value::from_int(1)})}) {
    auto [out, err] = adapt(v);
    ASSERT_TRUE(out.not_handled());
    EXPECT_EQ(out.not_handled()->reason, "the procedure answered a value that is not a dict");
    EXPECT_EQ(err, out.not_handled()->reason + "\n");
  }
}

TEST(AdaptResult, OutputThatHoldsItselfIsNotHandled) {
  Value self = Value::from_list({});
  // The pushed value shares its list with self, so a conversion that simply followed the members
  // would never end. The expected outcome is a recursion error turned into a reason.
  self.list().push_back(self);
  auto [out, err] = adapt(Value::from_pairs({{Value::from_str("x"), self}}));
  ASSERT_TRUE(out.not_handled());
  EXPECT_EQ(out.not_handled()->reason,
            "internal error: Other(\"RecursionError: maximum recursion depth exceeded while encoding a JSON object\")");
  self.list().clear();  // break the cycle
}

TEST(AdaptResult, ValueErrorIsInvalidWithItsMessageAndNoDebugLine) {
  // The cast gives the braced list a single element type; a bare nullptr beside string literals
  // would not deduce one.
  for (const char* env_value : {static_cast<const char*>(nullptr), "", "1"}) {
    DebugEnv env(env_value);
    auto [out, err] = adapt(py::value_error("v must be positive"));
    ASSERT_NE(out.invalid(), nullptr);
    EXPECT_EQ(out.invalid()->message, "v must be positive");
    EXPECT_EQ(err, "");
  }
  // An empty message must still count as invalid input and not as the absence of an error.
  auto [empty, err] = adapt(py::value_error(""));
  ASSERT_NE(empty.invalid(), nullptr);
  EXPECT_EQ(empty.invalid()->message, "");
}

TEST(AdaptResult, OtherErrorsAreNotHandledAndNamedUnderQuonDebug) {
  struct Case {
    py::RuntimeError error;
    std::string line;
  };
  // Each line is the reason plus a newline. The last case has a quote, a backslash and a newline
  // in its message, which must come out escaped so that the report stays on one line.
  const std::vector<Case> cases = {
      {py::zero_division(), "internal error: ZeroDivision\n"},
      {py::overflow_error(), "internal error: Overflow\n"},
      {py::index_error(), "internal error: Index\n"},
      {py::type_error("a number is required"), "internal error: Type(\"a number is required\")\n"},
      {py::key_error("k"), "internal error: Key(\"k\")\n"},
      {py::unsupported("work limit"), "internal error: Unsupported(\"work limit\")\n"},
      {py::other_error("say \"hi\"\\\n"), "internal error: Other(\"say \\\"hi\\\"\\\\\\n\")\n"},
  };
  for (const Case& c : cases) {
    {
      // The reason is filled in even when the variable is unset; the variable governs only what is
      // printed.
      DebugEnv env(nullptr);
      auto [out, err] = adapt(c.error);
      ASSERT_TRUE(out.not_handled());
      EXPECT_EQ(out.not_handled()->reason + "\n", c.line);
      EXPECT_EQ(err, "");
    }
    // Being set is what counts, not the value: "" and "0" turn the line on just as "yes" does.
    for (const char* value : {"", "0", "yes"}) {
      DebugEnv env(value);
      auto [out, err] = adapt(c.error);
      EXPECT_TRUE(out.not_handled());
      EXPECT_EQ(err, c.line) << "QUON_DEBUG=" << value;
    }
  }
}

// The unset case runs first on purpose: an adapter that remembered its first reading would stay
// silent in the second block.
TEST(AdaptResult, ReadsQuonDebugAfreshOnEveryCall) {
  {
    DebugEnv env(nullptr);
    EXPECT_EQ(adapt(py::zero_division()).second, "");
  }
  {
    DebugEnv env("");
    EXPECT_EQ(adapt(py::zero_division()).second, "internal error: ZeroDivision\n");
  }
}

}  // namespace
