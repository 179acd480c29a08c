// The SI value of an input value as the question reader writes it, for the
// reader's tests: the one reading of the model's test support.
#pragma once

#include "model-test-support/read_values.h"

namespace ask_test {

using read_values::si_of;

}  // namespace ask_test
