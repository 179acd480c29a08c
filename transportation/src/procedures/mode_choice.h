// The procedures of the topic "mode choice": multinomial logit shares from
// utilities or from attributes and coefficients, the user benefit of a
// change from the logsums, the direct and cross elasticities of the shares,
// and the two-level nested logit. Utilities, attributes and coefficients
// are plain numbers; alternatives are known by their position.
#pragma once

#include "procedures/num.h"

namespace procedures {

// The multinomial logit of the utilities V (a List of Floats, at least one):
// the shares in V's order and the logsum ln(sum exp V), computed after
// subtracting the largest utility so that nothing overflows.
struct LogitShares {
  py::Value P;       // List of Floats
  py::Value logsum;  // Float
};
py::PyResult<LogitShares> logit_shares(const py::Value& V);

py::PyResult<py::Value> transport_logit_mode_shares(py::Value V);

// V = X beta + asc (asc absent: zeros), P = softmax(V).
py::PyResult<py::Value> transport_logit_from_attributes(py::Value X, py::Value beta, py::Value asc);

// dCS = (logsum1 - logsum0) / (-beta_cost), noise of the logsums read as 0.
py::PyResult<py::Value> transport_logsum_user_benefit(py::Value V0, py::Value V1, Num beta_cost);

// E_ii = beta x_i (1 - P_i) and E_ji = -beta x_i P_i.
py::PyResult<py::Value> transport_logit_elasticities(py::Value V, py::Value x, Num beta);

// Alternatives in nests 1..K with dissimilarity parameters lam_k in (0, 1]:
// the probability of each alternative and of each nest (in nest order).
py::PyResult<py::Value> transport_nested_logit(py::Value V, py::Value nest, py::Value lam);

}  // namespace procedures
