// The fixture of tests that change the runtime's thread state: each test
// starts at the default working precision and leaves it there, with the
// work budget unlimited and not exhausted, whatever it did or how it failed.
#pragma once

#include <gtest/gtest.h>

#include "core/budget.h"
#include "runtime/pymp.h"

namespace test_values {

class RuntimeStateTest : public ::testing::Test {
 protected:
  void SetUp() override { pymp::restore_precision(53); }
  void TearDown() override {
    pymp::restore_precision(53);
    py::WorkBudget::set_limit(py::WorkBudget::kUnlimited);
    py::WorkBudget::clear_exhausted();
  }
};

}  // namespace test_values
