// Values pasted from a paper or a thesis in TeX notation ("$v_0 = 27.8$ m/s",
// "\SI{3.4}{m/s^2}", "$t_r = 1.5\,\mathrm{s}$", "$-4\%$", "2.5 \times 10^3")
// are written out as plain text before the question is read, so that a value
// reads the same whether it was typeset or typed. So are values that a
// notation of their own joins: a length in feet and inches, the three
// coefficients of a resistance written as a formula in the speed.
#pragma once

#include <string>
#include <string_view>

namespace ask {

// The question with its TeX markup and such notations written as plain
// text; a question without any comes back unchanged. A dollar sign before a
// number ("$5 toll") is money, never the start of a formula.
std::string plain_markup(std::string_view question);

}  // namespace ask
