// Building the reader's record of a documented form: its core span, the
// tokens that carry its input values (slots), their confirmation by the
// form's checks, its fixed inputs and the unit mask.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "ask/forms.h"
#include "ask/values.h"
#include "model/record.h"
#include "text/unicode.h"

namespace ask {
namespace {

// Question numbers and stated inputs are compared with this tolerance because unit scaling and
// division by 100 leave rounding in the doubles.
constexpr double kSlotAgreement = 1e-9;

// Leading phrases that a question may open with and that say nothing of it.
constexpr std::array<std::array<std::string_view, 2>, 19> kFillerPhrases = {{
    {"please", ""}, {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"},
    {"what's", ""}, {"whats", ""}, {"find", ""}, {"compute", ""}, {"calculate", ""},
    {"determine", ""}, {"evaluate", ""}, {"give", ""}, {"get", ""}, {"obtain", ""},
    {"tell", "me"}, {"work", "out"}, {"me", ""}, {"the", ""}}};

// The text of a number as written in the model data: an integer when it
// reads as a signed or unsigned 64-bit integer.
bool integer_text(const json::Value& v) {
  if (v.to_i64()) return true;
  const std::string& t = v.text();
  if (t.empty() || t.size() > 20) return false;
  if (!std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Digit strings of equal length compare as text in numeric order, so a 20-digit value is tested
  // against the largest unsigned 64-bit number without parsing. 18446744073709551616 fails here,
  // while fewer than 20 digits always fit.
  return t.size() < 20 || t <= "18446744073709551615";
}

// A null pointer gives no value, so the result of a member lookup can be passed straight in.
std::optional<double> finite(const json::Value* v) { return v ? finite_number(*v) : std::nullopt; }

bool agree(double a, double b) { return numbers_agree(a, b, kSlotAgreement); }

// One possible pairing of an input with a token. The item is set only when the input is a single
// element of a list token, which lets several inputs share that token.
struct Candidate {
  std::string name;
  size_t token = 0;
  std::optional<size_t> item;
  SlotReading reading;
};

// Null means either that the procedure has no such input or that its kind is not in the model;
// callers treat both alike. The pointer leads into the model's own map.
const model::Kind* input_kind(const model::Model& m, const model::Procedure& p, std::string_view name) {
  for (const model::InputSpec& in : p.inputs) {
    if (in.symbol != name) continue;
    const auto k = m.kinds.find(in.kind);
    return k == m.kinds.end() ? nullptr : &k->second;
  }
  return nullptr;
}

bool dimensionless(const units::Dims& d) {
  return std::all_of(d.begin(), d.end(), [](const units::Exponent& e) { return e == units::Exponent(); });
}

// The SI value that a number and the unit after it stand for under a kind.
double si_value(double x, const units::Unit& u, const model::Kind& kind) {
  // A difference kind leaves out the offset: with scale 1 and offset 273.15, the number 20 becomes
  // 293.15 as a plain value but stays 20 as a difference.
  return kind.difference ? x * u.scale : x * u.scale + u.offset;
}

// Works for one form and writes into the caller's record, whose tokens and key must be set
// beforehand. It keeps references to the form, the model and the record, so all three must outlive
// it.
class FormBuilder {
 public:
  FormBuilder(const json::Value& form, const model::Model& m, QuestionForm& out)
      : form_(form), model_(m), out_(out) {}

  // The steps depend on their order: candidates are gathered, ambiguous ones dropped, the rest
  // tested by the checks, and what survives becomes slots, while all other inputs become fixed
  // values. False means that the form cannot be used.
  bool build() {
    const json::Value* inputs = form_.find("inputs");
    if (out_.key.empty() || !inputs || !inputs->is_object()) return false;
    inputs_ = inputs;
    // A key that names no procedure leaves this null, and every later step then compares inputs as
    // plain values instead of SI numbers.
    proc_ = model_.find_procedure(out_.key);
    collect_candidates();
    keep_unambiguous();
    // Without a checks array the unambiguous slots stand as they are. With one, even an empty one,
    // each slot needs a confirming check to survive.
    if (const json::Value* checks = form_.find("checks"); checks && checks->is_array()) run_checks(*checks);
    return build_inputs();
  }

 private:
  const json::Value& form_;
  const model::Model& model_;
  QuestionForm& out_;
  const json::Value* inputs_ = nullptr;
  const model::Procedure* proc_ = nullptr;
  std::vector<Candidate> candidates_;
  SlotMap slots_;

  bool si_mode() const { return proc_ != nullptr; }

  void collect_candidates() {
    const Tokens& t = out_.tokens;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind != TokenKind::Number && t[i].kind != TokenKind::Group) continue;
      // A number right after "^" is an exponent in the wording, so it is not offered as an input
      // value.
      if (i > 0 && t[i - 1].text == "^") continue;
      for (const json::Member& m : inputs_->members()) {
        if (proc_) {
          procedure_candidate(i, m.first, m.second);
        } else {
          formula_candidate(i, m.first, m.second);
        }
      }
    }
  }

  void add(std::string name, size_t token, std::optional<size_t> item, SlotReading reading) {
    candidates_.push_back(Candidate{std::move(name), token, item, std::move(reading)});
  }

  // The match is made in SI: the token's number, converted by the unit after it, must agree with
  // the input's "si" member.
  void procedure_candidate(size_t i, const std::string& name, const json::Value& value) {
    const QuestionToken& tok = out_.tokens[i];
    if (tok.kind != TokenKind::Number) return;
    const model::Kind* kind = input_kind(model_, *proc_, name);
    const std::optional<double> s = finite(value.is_object() ? value.find("si") : nullptr);
    if (!kind || !s) return;
    const std::optional<StatedUnit> unit = read_unit_after(out_.tokens, i);
    double si;
    std::string unit_text;
    // A unit counts only if its dimension is that of the input's kind. Otherwise the bare number
    // is used for a dimensionless kind, and for any other kind there is no candidate.
    if (unit && unit->unit.dim == kind->dim) {
      si = si_value(tok.value, unit->unit, *kind);
      unit_text = unit->text;
    } else if (dimensionless(kind->dim)) {
      si = tok.value;
    } else {
      return;
    }
    // The unchanged sign is tried first, so a zero is never recorded as negated.
    if (agree(si, *s)) {
      add(name, i, std::nullopt, NumberText{unit_text, false});
    } else if (agree(-si, *s)) {
      // The flag marks an input that is the negative of the number in the words, as when the
      // question says 5 and the form states -5.
      add(name, i, std::nullopt, NumberText{unit_text, true});
    }
  }

  void formula_candidate(size_t i, const std::string& name, const json::Value& value) {
    const Tokens& t = out_.tokens;
    const QuestionToken& tok = t[i];
    if (tok.kind == TokenKind::Number) {
      const double x = tok.value;
      if (value.is_number()) {
        const std::optional<double> v = finite(&value);
        if (!v) return;
        // The readings are tried from plain number to percent to converted unit, and the first
        // that agrees wins.
        if (agree(x, *v)) return add(name, i, std::nullopt, PlainNumber{integer_text(value)});
        // "50 %" agrees with a stated 0.5, since 50 / 100 = 0.5.
        if (i + 1 < t.size() && t[i + 1].text == "%" && agree(x / 100, *v)) {
          return add(name, i, std::nullopt, Percent{});
        }
        // No kind is known for a formula input, so the unit's offset is always added.
        if (const auto u = read_unit_after(t, i); u && agree(x * u->unit.scale + u->unit.offset, *v)) {
          return add(name, i, std::nullopt, ConvertedNumber{u->text});
        }
      } else if (value.is_string()) {
        const std::string_view s = py::trim_space(value.text());
        const Tokens vt = tokenize(s);
        if (vt.empty() || vt[0].kind != TokenKind::Number || !agree(vt[0].value, x)) return;
        // The number's text is cut off the front by its length below, which is right only if the
        // string really begins with it.
        if (!s.starts_with(vt[0].text)) return;
        const std::string_view rest = py::trim_space(s.substr(vt[0].text.size()));
        const auto u = read_unit_after(t, i);
        // The unit must be spelled the same on both sides: "5 m" matches a stated "5 m", but "5
        // cm" does not match "5 m".
        if (!rest.empty() && u && rest == u->text) add(name, i, std::nullopt, NumberText{u->text, false});
      }
      return;
    }
    // A Group token.
    const std::optional<json::Value> list = parse_group(tok.text);
    if (!list) return;
    if (value.is_string()) {
      const std::string_view s = py::trim_space(value.text());
      const bool bracketed = s.starts_with("[");
      // A list stated without brackets is wrapped so that one parser reads both forms: "1, 2" is
      // parsed as "[1, 2]". The flag remembers which form was stated.
      const auto v = parse_group(bracketed ? std::string(s) : "[" + std::string(s) + "]");
      if (v && lists_agree(*list, *v)) add(name, i, std::nullopt, ListText{bracketed});
    } else if (value.is_array()) {
      if (lists_agree(*list, value)) add(name, i, std::nullopt, WholeList{});
    } else if (value.is_number()) {
      const std::optional<double> v = finite(&value);
      // Each agreeing element adds a candidate, so a stated 2 against [2, 2] yields two for the
      // same name, and keep_unambiguous then drops both.
      for (size_t j = 0; v && j < list->items().size(); ++j) {
        const std::optional<double> item = finite(&list->items()[j]);
        if (item && agree(*item, *v)) add(name, i, j, ListItem{j, integer_text(value)});
      }
    }
  }

  // A second token of the same kind and lower-case text makes the place ambiguous. Exponents are
  // not counted, as they are never candidates.
  bool unique_token_text(size_t index) const {
    const Tokens& t = out_.tokens;
    for (size_t j = 0; j < t.size(); ++j) {
      if (j == index || (j > 0 && t[j - 1].text == "^")) continue;
      if (t[j].kind == t[index].kind && t[j].lower == t[index].lower) return false;
    }
    return true;
  }

  // A candidate survives only if no other one has its name or claims its place, so each name is
  // stored at most once.
  void keep_unambiguous() {
    for (const Candidate& c : candidates_) {
      bool alone = true;
      for (const Candidate& o : candidates_) {
        if (&o == &c) continue;
        // Two candidates on one list token clash if either takes the whole list or both take the
        // same element. Inputs 3 and 4 read from [3, 4] hold elements 0 and 1 and can both stay.
        const bool same_place = o.token == c.token && (!o.item || !c.item || *o.item == *c.item);
        if (same_place || o.name == c.name) {
          alone = false;
          break;
        }
      }
      if (alone && unique_token_text(c.token)) slots_[c.name] = ValueSlot{c.token, c.reading};
    }
  }

  // The value a slot reads from a check, as the check's inputs state it.
  std::optional<json::Value> compared_value(const std::string& name, const engine::EngineValue& v) const {
    // A formula's value is compared as read. A procedure's arrives as text with a unit and is
    // turned into an object with an "si" member, the shape in which the check states it.
    if (!proc_) return engine_value_to_json(v);
    const model::Kind* kind = input_kind(model_, *proc_, name);
    const std::string* text = std::get_if<std::string>(&v);
    if (!kind || !text) return std::nullopt;
    const Tokens vt = tokenize(*text);
    if (vt.empty() || vt[0].kind != TokenKind::Number) return std::nullopt;
    double si = vt[0].value;
    if (const auto u = read_unit_after(vt, 0)) si = si_value(vt[0].value, u->unit, *kind);
    json::Value obj = json::Value::object();
    obj.add("si", json::Value::number(si));
    return obj;
  }

  bool check_slots(const std::vector<std::pair<std::string, ValueSlot>>& s, const std::set<std::string>& d,
                   const Tokens& check_tokens, const json::Value& check_inputs) const {
    for (const auto& [name, slot] : s) {
      if (!d.contains(name)) return false;
      // The slot is tried alone in a form made of the check's own tokens, so match_form reads the
      // check's value through the same slot reading that a user's question would use.
      QuestionForm one;
      one.tokens = check_tokens;
      one.unit_mask.assign(check_tokens.size(), false);
      one.outcome = "SOLVED";
      one.key = out_.key;
      one.inputs.emplace_back(name, slot);
      const std::optional<engine::NamedInputs> got = match_form(one, check_tokens);
      if (!got || got->size() != 1) return false;
      const std::optional<json::Value> compared = compared_value(name, got->front().second);
      const json::Value* stated = check_inputs.find(name);
      if (!compared || !stated || !values_agree(*compared, *stated, si_mode())) return false;
    }
    return true;
  }

  // A check is evidence only if its question has as many tokens as the form's and differs in
  // exactly one of them. Others neither confirm nor refute.
  void run_checks(const json::Value& checks) {
    std::set<std::string> confirmed, refuted;
    for (const json::Value& check : checks.items()) {
      const json::Value* q = check.find("q");
      const json::Value* inputs = check.find("inputs");
      if (!q || !q->is_string() || !inputs || !inputs->is_object()) continue;
      const Tokens all = tokenize(q->text());
      const auto [b, e] = core_span(all);
      const Tokens tokens(all.begin() + static_cast<ptrdiff_t>(b), all.begin() + static_cast<ptrdiff_t>(e));
      if (tokens.size() != out_.tokens.size()) continue;
      const std::vector<size_t> diff = differing_positions(out_.tokens, tokens, 0, tokens.size());
      if (diff.size() != 1) continue;
      const auto s = slots_at(slots_, diff[0]);
      if (s.empty()) continue;
      const std::set<std::string> d = differing_inputs(*inputs_, *inputs, si_mode());
      // Equal sizes plus check_slots mean that the slots at the changed token are exactly the
      // inputs that changed. If 3 becomes 5 and inputs a and b both change while only a has a
      // slot, the sizes are 1 and 2 and a is refuted.
      std::set<std::string>& into = s.size() == d.size() && check_slots(s, d, tokens, *inputs) ? confirmed : refuted;
      for (const auto& entry : s) into.insert(entry.first);
    }
    retain_confirmed(slots_, confirmed, refuted);
  }

  bool build_inputs() {
    // Inputs are written in the order of the form's own members, each as a slot or as a fixed
    // value.
    out_.unit_mask.assign(out_.tokens.size(), false);
    for (const json::Member& m : inputs_->members()) {
      if (const auto it = slots_.find(m.first); it != slots_.end()) {
        const ValueSlot& slot = it->second;
        const std::string* unit = nullptr;
        if (const auto* nt = std::get_if<NumberText>(&slot.reading)) unit = &nt->unit;
        if (const auto* cn = std::get_if<ConvertedNumber>(&slot.reading)) unit = &cn->unit;
        if (unit && !unit->empty()) {
          if (const auto u = read_unit_after(out_.tokens, slot.token)) {
            // Marks the unit's tokens after the number: a number at position 3 with a two-token
            // unit marks 4 and 5.
            for (size_t j = slot.token + 1; j <= slot.token + u->tokens && j < out_.tokens.size(); ++j) {
              out_.unit_mask[j] = true;
            }
          }
        }
        out_.inputs.emplace_back(m.first, slot);
      } else if (proc_) {
        // A procedure's fixed input is its SI number.
        const json::Value* si = m.second.is_object() ? m.second.find("si") : nullptr;
        // One fixed input without a numeric "si" abandons the whole form.
        if (!si || !si->is_number()) return false;
        out_.inputs.emplace_back(m.first, *si);
      } else {
        out_.inputs.emplace_back(m.first, m.second);
      }
    }
    if (const json::Value* target = form_.find("target"); target && target->is_string()) out_.target = target->text();
    return true;
  }
};

// An absent or non-string member gives an empty string, so a missing outcome counts as not
// "SOLVED" and a missing key makes the build fail.
std::string text_member(const json::Value& form, std::string_view key) {
  const json::Value* v = form.find(key);
  return v && v->is_string() ? v->text() : std::string();
}

}  // namespace

// Gives a half-open range. "What is the area of a circle?" loses "what is", then "the", then the
// final "?", leaving tokens 3 up to but not including 7. The phrase list is searched afresh after
// each removal because fillers can follow one another in any order.
std::pair<size_t, size_t> core_span(const Tokens& tokens) {
  size_t start = 0;
  bool removed = true;
  while (removed) {
    removed = false;
    for (const auto& phrase : kFillerPhrases) {
      const size_t len = phrase[1].empty() ? 1 : 2;
      // A lone "find" is therefore kept. The span can still be empty, as for "find ?", once the
      // closing mark is stripped.
      if (start + len >= tokens.size()) continue;  // a token must follow
      bool match = true;
      for (size_t w = 0; w < len; ++w) {
        const QuestionToken& t = tokens[start + w];
        if (t.kind != TokenKind::Word || t.lower != phrase[w]) match = false;
      }
      if (match) {
        start += len;
        removed = true;
        break;
      }
    }
  }
  size_t end = tokens.size();
  while (end > start && tokens[end - 1].kind == TokenKind::Symbol && one_of(tokens[end - 1].text, {".", "?", "!"})) {
    --end;
  }
  return {start, end};
}

// Compares the text as written, so a change of case counts. Positions past the end of the shorter
// sequence are ignored, so a caller that cares about length must compare sizes itself.
std::vector<size_t> differing_positions(const Tokens& a, const Tokens& b, size_t start, size_t end) {
  std::vector<size_t> out;
  for (size_t i = start; i < end && i < a.size() && i < b.size(); ++i) {
    if (a[i].text != b[i].text) out.push_back(i);
  }
  return out;
}

// More than one slot comes back when several inputs read elements of the same list token.
std::vector<std::pair<std::string, ValueSlot>> slots_at(const SlotMap& slots, size_t position) {
  std::vector<std::pair<std::string, ValueSlot>> out;
  for (const auto& [name, slot] : slots) {
    if (slot.token == position) out.emplace_back(name, slot);
  }
  return out;
}

// An input present on only one side counts as differing, hence the second pass over the check's
// members.
std::set<std::string> differing_inputs(const json::Value& form_inputs, const json::Value& check_inputs, bool si) {
  std::set<std::string> out;
  for (const json::Member& m : form_inputs.members()) {
    const json::Value* c = check_inputs.find(m.first);
    if (!c || !values_agree(m.second, *c, si)) out.insert(m.first);
  }
  for (const json::Member& m : check_inputs.members()) {
    if (!form_inputs.find(m.first)) out.insert(m.first);
  }
  return out;
}

// One refutation outweighs any number of confirmations, and a slot that no check has tested is
// dropped as well.
void retain_confirmed(SlotMap& slots, const std::set<std::string>& confirmed, const std::set<std::string>& refuted) {
  std::erase_if(slots, [&](const auto& e) { return !confirmed.contains(e.first) || refuted.contains(e.first); });
}

// Gives nothing when the question text is missing or a solved form cannot be built.
std::optional<QuestionForm> build_form(const json::Value& form, const model::Model& model) {
  const json::Value* q = form.is_object() ? form.find("q") : nullptr;
  if (!q || !q->is_string()) return std::nullopt;
  QuestionForm out;
  const Tokens all = tokenize(q->text());
  const auto [b, e] = core_span(all);
  out.tokens.assign(all.begin() + static_cast<ptrdiff_t>(b), all.begin() + static_cast<ptrdiff_t>(e));
  out.unit_mask.assign(out.tokens.size(), false);
  out.outcome = text_member(form, "outcome");
  // A form with another outcome is still returned, with its tokens and outcome but no key, inputs
  // or target.
  if (out.outcome != "SOLVED") return out;
  out.key = text_member(form, "key");
  if (!FormBuilder(form, model, out).build()) return std::nullopt;
  return out;
}

}  // namespace ask
