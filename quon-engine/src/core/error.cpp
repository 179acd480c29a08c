// Runtime errors: constructors, message templates and debug texts.
#include "core/error.h"

#include "core/budget.h"
#include "text/debug_quote.h"

namespace py {

namespace {
// Indexed by the numeric value of ErrKind, so the names must stand in the order of its
// enumerators; a new kind needs its name at the same position.
const char* const kKindNames[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                  "Key",   "Index",        "Unsupported", "Other"};

RuntimeError make(ErrKind k, std::string msg) { return RuntimeError{k, std::move(msg)}; }
}  // namespace

const char* err_kind_name(ErrKind k) { return kKindNames[static_cast<int>(k)]; }

// The kind decides whether a text is shown: a message set on a ZeroDivision, Overflow or Index
// error would not appear.
std::string RuntimeError::debug() const {
  std::string out = err_kind_name(kind);
  if (err_kind_has_text(kind)) out += "(" + text::debug_quoted(message) + ")";
  return out;
}

std::string RuntimeError::debug_pretty() const {
  std::string out = err_kind_name(kind);
  if (err_kind_has_text(kind)) out += "(\n    " + text::debug_quoted(message) + ",\n)";
  return out;
}

RuntimeError value_error(std::string msg) { return make(ErrKind::Value, std::move(msg)); }
RuntimeError type_error(std::string msg) { return make(ErrKind::Type, std::move(msg)); }
RuntimeError key_error(std::string msg) { return make(ErrKind::Key, std::move(msg)); }
RuntimeError unsupported(std::string msg) { return make(ErrKind::Unsupported, std::move(msg)); }
RuntimeError other_error(std::string msg) { return make(ErrKind::Other, std::move(msg)); }
// The message stays empty for the kinds without text, so two such errors compare equal under the
// defaulted operator==, which compares messages too.
RuntimeError zero_division() { return make(ErrKind::ZeroDivision, {}); }
RuntimeError overflow_error() { return make(ErrKind::Overflow, {}); }
RuntimeError index_error() { return make(ErrKind::Index, {}); }

// A template without "{}" comes back unchanged, and braces inside `arg` are not expanded:
// "unsupported operand for {}" with "+" gives "unsupported operand for +".
std::string fmt1(std::string_view tmpl, std::string_view arg) {
  std::string out(tmpl);
  auto at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

RuntimeError unsupported_operand(std::string_view op) {
  return type_error(fmt1("unsupported operand for {}", op));
}

// The thread's flag outlives the returned error, even one a caller drops, until take_exhausted or
// clear_exhausted resets it.
RuntimeError work_limit_reached() {
  budget_detail::exhausted = true;
  return unsupported("work limit");
}

}  // namespace py
