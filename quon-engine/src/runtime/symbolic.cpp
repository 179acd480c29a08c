// The slot of the symbolic module's rules: constant-initialized, so that the
// module's installation at static initialization never runs before it.
#include "runtime/symbolic.h"

namespace py {

namespace {
constinit const SymbolicRules* installed = nullptr;
}  // namespace

const SymbolicRules* symbolic_rules() { return installed; }
void install_symbolic_rules(const SymbolicRules* rules) { installed = rules; }

}  // namespace py
