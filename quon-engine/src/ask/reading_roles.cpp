// Two values of one kind placed by the roles the words give them: the
// leader's and the follower's deceleration, the passing and the passed
// vehicle's speed, and a pair written in one breath after the two roles
// ("front and rear stiffnesses of 60 and 70 kN/rad"). Placed by their
// roles, or not at all.
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "ask/reading_derived.h"
#include "ask/values.h"
#include "ask/words.h"
#include "model/record.h"
#include "num/text.h"

namespace ask {
namespace {

constexpr int kQuantityDigits = 12;
constexpr size_t kRoleReachBack = 10;  // tokens walked back from a value to the word of its role
constexpr size_t kSentenceReach = 24;  // tokens walked back from a value to its sentence's subject
constexpr size_t kRoleReachOn = 4;     // and on after its unit

enum Role { kNone = 0, kFirst = 1, kSecond = 2, kBoth = 3 };

std::string lower_word(const QuestionToken& t) { return without_apostrophes(t.lower); }

bool article(const QuestionToken& t) { return one_of(t.lower, {"a", "an", "the"}); }

bool content_word(const QuestionToken& t) { return t.kind == TokenKind::Word && !is_stop_word(t.lower); }

bool pronoun(const QuestionToken& t) { return is_rule_word(RuleWords::ObjectPronouns, t.lower); }

// A word that turns what its clause says about a value round ("no headway
// is below 1.2 s"): the role word beside the value then says the opposite.
bool negation(const QuestionToken& t) {
  return one_of(t.lower, {"no", "not", "never", "none", "nobody", "nothing"}) ||
         one_of(lower_word(t), {"dont", "doesnt", "isnt", "cant", "cannot"});
}

// A word that opens the next clause of a sentence: what follows it speaks
// of another value ("brakes at 0.5 g and the lorry at 0.4 g").
bool opens_clause(const QuestionToken& t) { return is_rule_word(RuleWords::ClauseOpeners, t.lower); }

// The end of `verb` read from token `k`, or 0.
size_t verb_end(const Tokens& t, size_t k, const std::vector<std::string>& verb) {
  if (verb.empty()) return 0;
  for (size_t i = 0; i < verb.size(); ++i) {
    if (k + i >= t.size() || t[k + i].kind != TokenKind::Word || lower_word(t[k + i]) != verb[i]) return 0;
  }
  return k + verb.size();
}

// The roles the question gives its nouns: "a car following a truck" makes
// the car the follower and the truck the leader; "the following truck"
// makes the truck the follower.
std::unordered_map<std::string, Role> noun_roles(const ReadingState& s, const RoleRule& rule) {
  const Tokens& t = s.tokens;
  std::unordered_map<std::string, Role> out;
  auto give = [&](const QuestionToken& noun, Role role) {
    const std::string w = lower_word(noun);
    if (rule.first_words.contains(w) || rule.second_words.contains(w)) return;
    const auto [it, fresh] = out.emplace(w, role);
    if (!fresh && it->second != role) it->second = kBoth;
  };
  for (size_t k = 0; k < t.size(); ++k) {
    for (const Role subject : {kFirst, kSecond}) {
      const Role object = subject == kFirst ? kSecond : kFirst;
      for (const std::vector<std::string>& verb : subject == kFirst ? rule.first_verbs : rule.second_verbs) {
        const size_t end = verb_end(t, k, verb);
        if (end == 0) continue;
        // Every word of a noun said in more words ("the TMA truck trailing
        // the work truck"): a head both share names neither vehicle.
        for (size_t i = k, n = 0; i > 0 && n < 3 && content_word(t[i - 1]); --i, ++n) give(t[i - 1], subject);
        if (end + 1 < t.size() && article(t[end]) && content_word(t[end + 1])) {
          for (size_t i = end + 1, n = 0; i < t.size() && n < 3 && content_word(t[i]); ++i, ++n) give(t[i], object);
        } else if (end < t.size() && pronoun(t[end]) && k > 0 && content_word(t[k - 1])) {
          // "a car and the lorry behind it": the pronoun is the noun named
          // just before the subject.
          for (size_t i = k - 1, n = 0; i-- > 0 && n < 4; ++n) {
            if (ends_clause(t[i]) || t[i].kind != TokenKind::Word) break;
            if (article(t[i]) || t[i].lower == "and") continue;
            if (content_word(t[i])) give(t[i], object);
            break;
          }
        } else if (end < t.size() && k > 0 && article(t[k - 1]) && content_word(t[end]) && verb.size() == 1) {
          give(t[end], subject);  // "the following truck"
        }
      }
    }
  }
  // A noun a role word qualifies ("the front one") has that role too: where
  // a verb gave it the other one, it names neither.
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    const std::string w = lower_word(t[k]);
    const bool first = rule.first_words.contains(w), second = rule.second_words.contains(w);
    const auto it = first != second && content_word(t[k + 1]) ? out.find(lower_word(t[k + 1])) : out.end();
    if (it != out.end() && it->second != (first ? kFirst : kSecond)) it->second = kBoth;
  }
  return out;
}

// The role a word of the rule says: a word of one role and not of the other.
Role role_said(const QuestionToken& w, const RoleRule& rule) {
  if (w.kind != TokenKind::Word) return kNone;
  const std::string x = lower_word(w);
  const bool first = rule.first_words.contains(x), second = rule.second_words.contains(x);
  return first != second ? (first ? kFirst : kSecond) : kNone;
}

// The role of the value at `p`: the first word of a role, or noun of one,
// walking back through its clause (past values of other kinds), then on
// after its unit.
// The words of the value at `p`, back to its clause's start or the other
// value of the pair, name it the difference itself.
bool said_difference(const ReadingState& s, size_t p, const RoleRule& rule, const std::vector<size_t>& pair) {
  const Tokens& t = s.tokens;
  for (size_t k = p, n = 0; k-- > 0 && n < kRoleReachBack; ++n) {
    if (ends_clause(t[k]) || (k != p && std::find(pair.begin(), pair.end(), k) != pair.end())) break;
    if (t[k].kind == TokenKind::Word && rule.names_difference.contains(lower_word(t[k]))) return true;
  }
  // "which exceeds the passed vehicle's speed by 15 km/h", "faster by 10
  // mph": the amount after "by" that a comparison governs is the difference,
  // whatever vehicle the words between name.
  if (p == 0 || lower_word(t[p - 1]) != "by") return false;
  for (size_t k = p - 1, n = 0; k-- > 0 && n < 2 * kRoleReachBack; ++n) {
    if (ends_clause(t[k]) || std::find(pair.begin(), pair.end(), k) != pair.end()) return false;
    if (t[k].kind == TokenKind::Word && rule.differs.contains(lower_word(t[k]))) return true;
  }
  return false;
}

Role role_of(const ReadingState& s, size_t p, size_t unit_tokens, const RoleRule& rule,
             const std::unordered_map<std::string, Role>& nouns, const std::vector<size_t>& pair) {
  const Tokens& t = s.tokens;
  auto said_role = [&](const QuestionToken& w) { return role_said(w, rule); };
  auto word_role = [&](size_t k) -> Role {
    const QuestionToken& w = t[k];
    if (const Role r = said_role(w); r != kNone) return r;
    if (w.kind != TokenKind::Word) return kNone;
    // A noun of both vehicles is told by the word before it ("the front
    // van" beside "the van behind").
    if (k > 0 && said_role(t[k - 1]) != kNone) return said_role(t[k - 1]);
    // A noun given both roles ("the front one ... the one behind") names
    // neither.
    if (const auto it = nouns.find(lower_word(w)); it != nouns.end() && it->second != kBoth) return it->second;
    return kNone;
  };
  auto other_value = [&](size_t k) { return std::find(pair.begin(), pair.end(), k) != pair.end() && k != p; };
  // A role said under a negation is no role of the value.
  auto negated = [&](size_t from) {
    for (size_t k = from, n = 0; k-- > 0 && n < kRoleReachBack; ++n) {
      if (ends_clause(t[k]) || other_value(k)) return false;
      if (negation(t[k])) return true;
    }
    return false;
  };
  for (size_t k = p, n = 0; k-- > 0 && n < kRoleReachBack; ++n) {
    // A role word cut short ("min. headway") ends no clause; a sentence
    // goes on with a capital ("the car ahead. The truck ...").
    if (t[k].text == "." && k > 0 && !t[k].spaced && said_role(t[k - 1]) != kNone && k + 1 < p &&
        t[k + 1].text == t[k + 1].lower) {
      return said_role(t[k - 1]);
    }
    if (ends_clause(t[k]) || other_value(k)) break;
    // "closer than about 1.5 s": a hedge says nothing of the role.
    if (t[k].kind == TokenKind::Word && is_rule_word(RuleWords::Hedges, t[k].lower)) continue;
    // "closer than 1.5 s", "never closer than 1.5 s": the comparative
    // before "than" says whose bound the value is, denied or not.
    if (t[k].lower == "than" && k > 0 && said_role(t[k - 1]) != kNone) return said_role(t[k - 1]);
    if (const Role r = word_role(k); r != kNone) return negated(k) ? kNone : r;
  }
  for (size_t k = p + unit_tokens + 1, n = 0; k < t.size() && n < kRoleReachOn; ++k, ++n) {
    if (ends_clause(t[k]) || opens_clause(t[k]) || other_value(k) || t[k].kind == TokenKind::Number) break;
    if (const Role r = word_role(k); r != kNone) return negated(p) ? kNone : r;
  }
  // "The van in the lead locked up, at 0.7 g", "Our driver, following,
  // took 1.3 s and then his van stopped at 0.5 g": past its clause, the
  // sentence's subject says whose the value is, where the sentence holds
  // the one value of the pair and words of one role only.
  for (size_t k = p + 1; k < t.size() && !ends_sentence(t[k]); ++k) {
    if (other_value(k)) return kNone;
  }
  Role subject = kNone;
  for (size_t k = p, n = 0; k-- > 0 && n < kSentenceReach; ++n) {
    if (ends_sentence(t[k])) break;
    if (other_value(k)) return kNone;
    const Role r = word_role(k);
    if (r == kNone || negated(k)) {
      if (t[k].opens_line) break;
      continue;
    }
    if (subject != kNone && subject != r) return kNone;
    subject = r;
    if (t[k].opens_line) break;
  }
  return subject;
}

bool joins_pair(const QuestionToken& t) { return t.lower == "and" || one_of(t.text, {",", "&", "/"}); }

// Two values written as a range or a change of one quantity ("40 km/h to
// 100 km/h", "90 - 60 km/h"): the words between them join them, and the
// numbers phase reads the pair in its order.
bool written_as_range(const Tokens& t, size_t first_end, size_t second) {
  if (first_end >= second) return false;
  for (size_t k = first_end; k < second; ++k) {
    const std::string& w = t[k].lower;
    if (!one_of(w, {"to", "down", "up", "-", ">", "=", "\u2192"})) return false;
  }
  return true;
}

// The role the words right beside a value give it in a change of one
// quantity: "from 40 km/h", "starting at 40 km/h", "to 100 km/h", "an
// initial speed of 40 km/h", "100 km/h finally". Only the words next to the
// value count: "to" and "from" say too much further off ("to accelerate a
// car at 40 km/h").
Role change_role(const ReadingState& s, size_t p, size_t unit_tokens, const RoleRule& rule) {
  const Tokens& t = s.tokens;
  auto said = [&](const QuestionToken& w) { return role_said(w, rule); };
  for (size_t k = p, n = 0; k-- > 0 && n < 5; ++n) {
    if (const Role r = said(t[k]); r != kNone) return r;
    if (t[k].kind != TokenKind::Word || !is_rule_word(RuleWords::ChangeBeside, lower_word(t[k]))) break;
  }
  const size_t after = p + unit_tokens + 1;
  if (after < t.size()) {
    const std::string x = lower_word(t[after]);
    if (!one_of(x, {"to", "from", "until", "till"})) return said(t[after]);
  }
  return kNone;
}

// Roles named together before a pair written in one breath, in the pair's
// order ("leader and follower decelerations of 7 and 5 m/s^2", "initial and
// final speeds of 40 and 100 km/h"): the first value is the first role
// named. Both kNone when the pair is not so written.
std::pair<Role, Role> roles_in_one_breath(const ReadingState& s, const RoleRule& rule, size_t p0, size_t end0, size_t p1) {
  const Tokens& t = s.tokens;
  auto said = [&](const QuestionToken& w) { return role_said(w, rule); };
  if (end0 + 1 != p1 || !joins_pair(t[end0])) return {kNone, kNone};
  for (size_t i = p0, n = 0; i-- > 2 && n < kRoleReachBack; ++n) {
    if (ends_clause(t[i]) || t[i].kind == TokenKind::Number) break;
    // "rear and the front": an article may stand before the second role.
    const size_t b = i;
    const size_t j = article(t[b - 1]) ? b - 2 : b - 1;
    if (j < 1 || !joins_pair(t[j])) continue;
    const Role ra = said(t[j - 1]), rb = said(t[b]);
    if (ra != kNone && rb != kNone && ra != rb) return {ra, rb};
  }
  return {kNone, kNone};
}

// The one open input of dimensions `dims` whose words hold `word` (normal
// form) and not `other`, or nothing.
const model::InputSpec* only_named(const ReadingState& s, const units::Dims& dims, const std::string& word,
                                   const std::string& other) {
  const model::InputSpec* out = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_numeric_input(in) || !s.dimensional(in) || s.bound.contains(in.symbol) || s.kind_of(in)->dim != dims) continue;
    const WordSet& words = s.input_words(in);
    if (!words.contains(word) || words.contains(other)) continue;
    if (out != nullptr) return nullptr;
    out = &in;
  }
  return out;
}

// The one open input of dimensions `dims` whose symbol ends in `digit`
// ("v1", "v2"), where the other of its stem is open too.
const model::InputSpec* numbered_input(const ReadingState& s, const units::Dims& dims, char digit) {
  const model::InputSpec* out = nullptr;
  size_t numbered = 0;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_numeric_input(in) || !s.dimensional(in) || s.bound.contains(in.symbol) || s.kind_of(in)->dim != dims) continue;
    if (in.symbol.empty() || (in.symbol.back() != '1' && in.symbol.back() != '2')) return nullptr;
    ++numbered;
    if (in.symbol.back() == digit) out = &in;
  }
  return numbered == 2 ? out : nullptr;
}

bool says_respectively(const QuestionToken& t) { return one_of(t.lower, {"respectively", "resp"}); }

// Two roles named together right after a pair, in its order ("22 and 200
// kN/m for the spring and the tyre respectively", "400 kg and 45 kg sprung
// and unsprung"): the inputs, and the token after the roles and a closing
// "respectively".
struct RolesAfter {
  const model::InputSpec* first;
  const model::InputSpec* second;
  size_t end;
};

std::optional<RolesAfter> roles_after_pair(const ReadingState& s, const units::Dims& dims, size_t after) {
  const Tokens& t = s.tokens;
  size_t i = after;
  while (i < t.size() && (t[i].text == "," || says_respectively(t[i]))) ++i;
  if (i < t.size() && one_of(t[i].lower, {"for", "of", "on", "at"})) ++i;
  if (i < t.size() && article(t[i])) ++i;
  if (i + 2 >= t.size() || !joins_pair(t[i + 1])) return std::nullopt;
  size_t b = i + 2;
  if (article(t[b]) && b + 1 < t.size()) ++b;
  if (t[i].kind != TokenKind::Word || t[b].kind != TokenKind::Word || s.in_unit[i] || s.in_unit[b]) return std::nullopt;
  const std::string wa = normalize_word(lower_word(t[i])), wb = normalize_word(lower_word(t[b]));
  const model::InputSpec* first = only_named(s, dims, wa, wb);
  const model::InputSpec* second = only_named(s, dims, wb, wa);
  // "90 and 40 km/h at the start and the end", "at entry and exit": the
  // ends of a pair name the first and the second of numbered inputs.
  const LayoutWords& ends = s.index.layout;
  if ((first == nullptr || second == nullptr) && ends.first_ends.contains(t[i].lower) && ends.second_ends.contains(t[b].lower)) {
    first = numbered_input(s, dims, '1');
    second = numbered_input(s, dims, '2');
  } else if ((first == nullptr || second == nullptr) && ends.second_ends.contains(t[i].lower) &&
             ends.first_ends.contains(t[b].lower)) {
    first = numbered_input(s, dims, '2');
    second = numbered_input(s, dims, '1');
  }
  if (first == nullptr || second == nullptr || first == second) return std::nullopt;
  size_t end = b + 1;
  // A noun the two roles share ("front and rear axles") before "respectively".
  for (size_t k = end; k < t.size() && k <= b + 3 && t[k].kind == TokenKind::Word; ++k) {
    if (says_respectively(t[k])) {
      end = k + 1;
      break;
    }
  }
  return RolesAfter{first, second, end};
}

// Whether "respectively" closes the words right after a pair, within its
// clause.
bool respectively_after(const Tokens& t, size_t after) {
  constexpr size_t kReach = 10;
  for (size_t k = after; k < t.size() && k < after + kReach; ++k) {
    if (says_respectively(t[k])) return true;
    if (t[k].kind == TokenKind::Number || (ends_clause(t[k]) && k != after)) return false;
  }
  return false;
}

// A unit as this capability's inputs can take it: "550 pounds per degree"
// is a force per angle where no input takes a mass per angle.
std::optional<StatedUnit> unit_for_inputs(const ReadingState& s, std::optional<StatedUnit> u) {
  if (!u) return u;
  std::optional<StatedUnit> other;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_numeric_input(in) || !s.dimensional(in)) continue;
    const units::Dims dims = s.kind_of(in)->dim;
    if (dims == u->unit.dim) return u;
    if (!other) other = unit_as(*u, dims);
  }
  return other ? other : u;
}

}  // namespace

void read_written_pairs(ReadingState& s) {
  const Tokens& t = s.tokens;
  auto free_number = [&](size_t k) {
    return k < t.size() && t[k].kind == TokenKind::Number && !s.used[k] && !s.in_unit[k] && std::isfinite(t[k].value);
  };
  for (size_t k1 = 0; k1 < t.size(); ++k1) {
    if (!free_number(k1)) continue;
    // "60 kN/rad and 70 kN/rad", or the unit written once: "60 and 70 kN/rad".
    const std::optional<StatedUnit> u1 = unit_for_inputs(s, read_unit_after(t, k1));
    const size_t join = k1 + (u1 ? u1->tokens : 0) + 1;
    const size_t k2 = join + 1;
    if (join >= t.size() || !joins_pair(t[join]) || !free_number(k2)) continue;
    const std::optional<StatedUnit> u2 = unit_for_inputs(s, read_unit_after(t, k2));
    if (!u2) continue;
    const units::Dims dims = u2->unit.dim;
    if (u1 && u1->unit.dim != dims) continue;
    const size_t after = k2 + u2->tokens + 1;
    const bool respectively = after < t.size() && says_respectively(t[after]);
    // The two roles named together before the pair, nearest first: "front
    // and rear", "front/rear".
    const model::InputSpec* first = nullptr;
    const model::InputSpec* second = nullptr;
    for (size_t i = k1, n = 0; i-- > 2 && n < 12; ++n) {
      // A comma may stand among the roles ("(front, rear) ="), and a colon
      // may head the pair ("front and rear: 60 and 70 kN/rad").
      if (ends_clause(t[i]) && !(t[i].text == "," && i + 1 < k1) && !(t[i].text == ":" && i + 1 == k1)) break;
      if (t[i].kind == TokenKind::Number) break;
      // "rear and the front": an article may stand before the second role.
      const size_t ja = article(t[i - 1]) && i >= 3 ? i - 2 : i - 1;
      const QuestionToken &a = t[ja - 1], &j = t[ja], &b = t[i];
      if (a.kind != TokenKind::Word || b.kind != TokenKind::Word || !joins_pair(j) || s.in_unit[ja - 1] || s.in_unit[i]) continue;
      // A comma joins two roles only in brackets ("(front, rear)") or before
      // a pair said to be in their order: "normal capacity 5,700 veh/h,
      // 3,400 veh/h" lists values, not roles.
      if (j.text == "," && !respectively && !(ja >= 2 && t[ja - 2].text == "(" && i + 1 < t.size() && t[i + 1].text == ")")) continue;
      const std::string wa = normalize_word(lower_word(a)), wb = normalize_word(lower_word(b));
      first = only_named(s, dims, wa, wb);
      second = only_named(s, dims, wb, wa);
      if (first != nullptr && second != nullptr && first != second) break;
      first = second = nullptr;
    }
    if (first == nullptr || second == nullptr || first == second) first = second = nullptr;
    // Roles named after the pair ("for the spring and the tyre
    // respectively"); where roles stand on both sides and disagree, the
    // words do not settle which is which.
    size_t end = after;
    if (const std::optional<RolesAfter> later = roles_after_pair(s, dims, after)) {
      if (first != nullptr && (first != later->first || second != later->second)) {
        s.note("the words give " + t[k1].text + " and " + t[k2].text + " " + u2->written + " two orders of roles");
        k1 = later->end;
        continue;
      }
      first = later->first;
      second = later->second;
      end = later->end;
    }
    if (first == nullptr) {
      if (respectively || respectively_after(t, after)) {
        // Said to be in the order of roles the words do not give.
        s.note("the words do not name the roles of " + t[k1].text + " and " + t[k2].text + " " + u2->written + ", written 'respectively'");
      }
      continue;
    }
    for (size_t k = k1; k < std::max(after, end); ++k) s.used[k] = true;
    if (!u1) s.in_unit[join] = true;
    s.reading.stated += 2;
    s.bind(first->symbol, engine::EngineValue(quantity_text(t[k1], u1 ? *u1 : *u2)));
    s.bind(second->symbol, engine::EngineValue(quantity_text(t[k2], *u2)));
    if (respectively) s.used[after] = true;
    k1 = std::max(after, end);
  }
}

namespace {

// The two inputs of a rule of roles, and the values of their kind the
// question states, in order: each a number with its unit, or one of two
// numbers that share the unit written after the second ("7 and 5 m/s^2").
struct RolePair {
  const RoleRule& rule;
  const model::InputSpec* first;
  const model::InputSpec* second;
  bool percent;  // a change of a pure number (grades), read only from values in percent
  std::vector<size_t> at;
  std::vector<StatedUnit> as;
  std::unordered_map<std::string, Role> nouns;

  // The value of row i as its input reads it: a grade as a fraction.
  engine::EngineValue value_of(const Tokens& t, size_t i) const {
    if (percent) return engine::EngineValue(t[at[i]].value / 100.0);
    return engine::EngineValue(quantity_text(t[at[i]], as[i]));
  }
  void take(ReadingState& s, size_t i) const {
    s.used[at[i]] = true;
    for (size_t k = 1; k <= as[i].tokens && at[i] + k < s.tokens.size(); ++k) s.used[at[i] + k] = true;
    ++s.reading.stated;
  }
  Role role(const ReadingState& s, size_t i) const { return role_of(s, at[i], as[i].tokens, rule, nouns, at); }
  std::string written(const Tokens& t, size_t i) const { return t[at[i]].text + " " + as[i].written; }
};

// The rule's two inputs, when each is one input of the capability and
// neither is read yet.
std::optional<RolePair> role_inputs(const ReadingState& s, const RoleRule& rule) {
  const model::InputSpec* first = only_input(s, rule.first);
  // The second role's phrase may be a part of the first's ("headway" of
  // "minimum headway"): the second is then the one other input it names.
  const model::InputSpec* second = first == nullptr ? nullptr : only_input(s, rule.second, first);
  if (first == nullptr || second == nullptr || first == second || s.kind_of(*first) == nullptr) return std::nullopt;
  const bool percent = !s.dimensional(*first);
  if (percent && !rule.change) return std::nullopt;
  if (s.bound.contains(first->symbol) || s.bound.contains(second->symbol)) return std::nullopt;
  return RolePair{rule, first, second, percent, {}, {}, {}};
}

void find_role_values(const ReadingState& s, RolePair& pair) {
  const Tokens& t = s.tokens;
  const units::Dims& dims = s.kind_of(*pair.first)->dim;
  auto free = [&](size_t p) {
    return p < t.size() && t[p].kind == TokenKind::Number && !s.used[p] && !s.in_unit[p] && std::isfinite(t[p].value);
  };
  auto unit_of = [&](size_t p) -> std::optional<StatedUnit> {
    if (!free(p)) return std::nullopt;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    std::optional<StatedUnit> a = u ? unit_as(*u, dims) : std::nullopt;
    if (a && pair.percent && u->text != "%") a.reset();
    return a;
  };
  for (size_t p = 0; p < t.size(); ++p) {
    if (!free(p)) continue;
    if (const std::optional<StatedUnit> a = unit_of(p)) {
      pair.at.push_back(p);
      pair.as.push_back(*a);
    } else if (!read_unit_after(t, p) && p + 2 < t.size() && joins_pair(t[p + 1])) {
      if (std::optional<StatedUnit> once = unit_of(p + 2)) {
        once->tokens = 0;
        pair.at.push_back(p);
        pair.as.push_back(*once);
      }
    }
  }
}

// Whether only punctuation, or "which is", stands between two tokens: the
// second restates the first's holder.
bool apposed(const Tokens& t, size_t from, size_t to) {
  for (size_t k = from; k < to && k < t.size(); ++k) {
    if (t[k].kind == TokenKind::Symbol) continue;
    const std::string w = lower_word(t[k]);
    if (!one_of(w, {"which", "that", "is", "being"})) return false;
  }
  return true;
}

// Of two speeds, a difference the words state: a value they call the
// difference ("speed difference to the overtaken car 15 km/h"), the other
// the passing speed unless its words say it is the passed one's; or a
// value followed by a comparison ("the other 10 mph slower"). True when
// the pair is settled so, or cannot be read as a difference at all.
bool read_stated_difference(ReadingState& s, const RolePair& pair) {
  const Tokens& t = s.tokens;
  const RoleRule& rule = pair.rule;
  const bool d0 = said_difference(s, pair.at[0], rule, pair.at), d1 = said_difference(s, pair.at[1], rule, pair.at);
  if (d0 || d1) {
    const size_t d = d0 ? 0 : 1, o = 1 - d;
    if (d0 == d1 || pair.role(s, o) == kSecond) return true;
    pair.take(s, 0);
    pair.take(s, 1);
    s.bind(pair.second->symbol, pair.value_of(t, d));
    s.bind(pair.first->symbol, pair.value_of(t, o));
    return true;
  }
  auto differs = [&](size_t i) {
    const size_t k = pair.at[i] + pair.as[i].tokens + 1;
    return k < t.size() && t[k].kind == TokenKind::Word && rule.differs.contains(lower_word(t[k]));
  };
  if (differs(0) == differs(1)) return differs(0);
  const size_t d = differs(0) ? 0 : 1, o = 1 - d;
  // "overtaken vehicle 45 mph, overtaking vehicle 10 mph faster": the other
  // value is the passed vehicle's, and the passing speed their sum.
  const size_t said_at = pair.at[d] + pair.as[d].tokens + 1;
  const std::string said = lower_word(t[said_at]);
  const bool faster = one_of(said, {"faster", "quicker"});
  const bool passed = faster && pair.role(s, o) == kSecond;
  // "the bus averages 70 km/h, 15 km/h quicker than the truck": a
  // comparison set beside a value says whose it is, the quicker one's. Words
  // that also make it the passed one's ("while passing the bus averages
  // ...") contradict that, and neither reading is sure.
  if (passed && o < d && said_at + 1 < t.size() && lower_word(t[said_at + 1]) == "than" &&
      apposed(t, pair.at[o] + pair.as[o].tokens + 1, pair.at[d])) {
    s.leave_unplaced(pair.at[0]);
    s.leave_unplaced(pair.at[1]);
    s.note("the words make " + pair.written(t, o) + " both the passed vehicle's speed and the quicker one's: say which it is");
    return true;
  }
  pair.take(s, 0);
  pair.take(s, 1);
  s.bind(pair.second->symbol, pair.value_of(t, d));
  if (!passed) {
    s.bind(pair.first->symbol, pair.value_of(t, o));
    return true;
  }
  const StatedUnit& uo = pair.as[o];
  const double sum = t[pair.at[o]].value * uo.unit.scale + t[pair.at[d]].value * pair.as[d].unit.scale;
  const double in_unit = sum / uo.unit.scale * uo.factor;
  s.bind(pair.first->symbol, engine::EngineValue(num::float_repr(num::round_sig(in_unit, kQuantityDigits)) + " " + uo.text));
  s.reading.said.emplace_back(pair.first->symbol,
                              pair.written(t, o) + " plus " + pair.written(t, d) + ", the passing vehicle's speed");
  return true;
}

// The roles the words give the two values: said in one breath, by the
// direction of a change, or by the words beside each; of two vehicles the
// one not named is the other one. Words that name neither value of a
// change leave the pair to the numbers phase: nothing.
std::optional<std::pair<Role, Role>> read_two_roles(const ReadingState& s, const RolePair& pair) {
  const RoleRule& rule = pair.rule;
  auto [r0, r1] = roles_in_one_breath(s, rule, pair.at[0], pair.at[0] + pair.as[0].tokens + 1, pair.at[1]);
  if (r0 == kNone && rule.change) {
    r0 = change_role(s, pair.at[0], pair.as[0].tokens, rule);
    r1 = change_role(s, pair.at[1], pair.as[1].tokens, rule);
    if (r0 == kNone && r1 == kNone) return std::nullopt;
  } else if (r0 == kNone) {
    r0 = pair.role(s, 0);
    r1 = pair.role(s, 1);
  }
  // Of two vehicles, the one the words do not name is the other one
  // ("the leader brakes at 8 m/s^2, while the other can only manage 6").
  // Of roles of no vehicle (a least headway and the headway asked about),
  // only the first, once said, makes the other value the second's.
  const bool vehicles = !rule.first_verbs.empty() || !rule.second_verbs.empty();
  auto other = [&](Role r) -> Role {
    if (r == kFirst) return kSecond;
    return r == kSecond && (vehicles || rule.change) ? kFirst : kNone;
  };
  if (!rule.difference && r0 == kNone) r0 = other(r1);
  if (!rule.difference && r1 == kNone) r1 = other(r0);
  return std::pair{r0, r1};
}

// Two values of the rule's kind: placed by the roles the words give them,
// or left with a note that the words do not say which is which.
void read_two_values(ReadingState& s, const RolePair& pair) {
  const Tokens& t = s.tokens;
  const RoleRule& rule = pair.rule;
  if (rule.difference && read_stated_difference(s, pair)) return;
  if (rule.change && written_as_range(t, pair.at[0] + pair.as[0].tokens + 1, pair.at[1])) return;
  const std::optional<std::pair<Role, Role>> roles = read_two_roles(s, pair);
  if (!roles) return;
  // One value written twice is one quantity ("needs a 9 s gap ... gaps of
  // 9 s or longer"), whose role the numbers phase reads.
  if (t[pair.at[0]].value * pair.as[0].unit.scale == t[pair.at[1]].value * pair.as[1].unit.scale) return;
  const auto [r0, r1] = *roles;
  // A difference is read from two speeds only when one of them is said to
  // be the passed vehicle's; otherwise the words name the difference.
  if (rule.difference && r0 != kSecond && r1 != kSecond) return;
  const bool settled = (r0 == kFirst && r1 == kSecond) || (r0 == kSecond && r1 == kFirst);
  pair.take(s, 0);
  pair.take(s, 1);
  const size_t f = r0 == kFirst ? 0 : 1, g = 1 - f;
  double diff = 0.0;
  if (settled && rule.difference) diff = t[pair.at[f]].value * pair.as[f].unit.scale - t[pair.at[g]].value * pair.as[g].unit.scale;
  if (!settled || (rule.difference && !(diff > 0.0))) {
    s.leave_unplaced(pair.at[0]);
    s.leave_unplaced(pair.at[1]);
    s.note("the words do not say which of " + pair.written(t, 0) + " and " + pair.written(t, 1) + " is " +
           pair.first->symbol + (rule.difference ? " and which the passed vehicle's" : " and which " + pair.second->symbol));
    return;
  }
  s.bind(pair.first->symbol, pair.value_of(t, f));
  if (!rule.difference) {
    s.bind(pair.second->symbol, pair.value_of(t, g));
    // "climb at 3% then drop at 2% after it": each grade of the pair is
    // signed by its words as a grade read alone is.
    if (pair.percent) {
      for (const auto& [i, in] : {std::pair{f, pair.first}, std::pair{g, pair.second}}) {
        if (const QuantityWords* q = s.words_of(*in); q != nullptr && !q->down.empty()) {
          sign_by_words(s, in->symbol, pair.at[i], pair.as[i].tokens, *q);
        }
      }
    }
    return;
  }
  const double in_unit = diff / pair.as[f].unit.scale * pair.as[f].factor;
  s.bind(pair.second->symbol, engine::EngineValue(num::float_repr(num::round_sig(in_unit, kQuantityDigits)) + " " + pair.as[f].text));
  s.reading.said.emplace_back(pair.second->symbol, pair.written(t, f) + " less " + pair.written(t, g) + ", the passed vehicle's speed");
}

}  // namespace

void read_role_pairs(ReadingState& s) {
  for (const RoleRule& rule : s.index.value_words.roles) {
    std::optional<RolePair> pair = role_inputs(s, rule);
    if (!pair) continue;
    find_role_values(s, *pair);
    pair->nouns = noun_roles(s, rule);
    if (pair->at.size() == 1 && !rule.difference && !rule.change) {
      // One value, said to be one of the two ("the follower can brake at 6
      // m/s^2"): it is that one's, and the other is missing.
      const Role r = pair->role(s, 0);
      if (r != kFirst && r != kSecond) continue;
      s.bind((r == kFirst ? pair->first : pair->second)->symbol, pair->value_of(s.tokens, 0));
      pair->take(s, 0);
      continue;
    }
    if (pair->at.size() == 2) read_two_values(s, *pair);
  }
}

namespace {

constexpr size_t kRivalReachBack = 8;  // tokens walked back from a value to the words of its side
constexpr size_t kRivalReachOn = 2;    // and words on after its unit

enum RivalSideOf { kNoSide = -1, kSideA = 0, kSideB = 1, kBothSides = 2 };

// The sides a word says: itself or, hyphenated, one of its pieces
// ("85th-percentile").
int rival_sides_of_word(const QuestionToken& w, const RivalRule& rule) {
  if (w.kind != TokenKind::Word) return 0;
  const std::string x = lower_word(w);
  std::vector<std::string> pieces{x};
  for (size_t from = 0, cut = 0; x.find('-') != std::string::npos && cut != std::string::npos; from = cut + 1) {
    cut = x.find('-', from);
    pieces.push_back(x.substr(from, cut == std::string::npos ? cut : cut - from));
  }
  int out = 0;
  for (size_t i = 0; i < rule.sides.size() && i < 2; ++i) {
    for (const std::string& piece : pieces) {
      if (rule.sides[i].words.contains(piece)) out |= 1 << i;
    }
  }
  return out;
}

RivalSideOf side_from_bits(int bits) {
  if (bits == 0) return kNoSide;
  return bits == 1 ? kSideA : (bits == 2 ? kSideB : kBothSides);
}

// The side of the value at `p`: the words of its clause before it, back to
// the value before ("a design speed of 60 km/h", "the 85th-percentile speed
// is 70 km/h"); where they say none, the words right after its unit ("a
// 60 km/h design speed"). Words of both sides ("design and operating speeds
// of 80 and 95 km/h") settle nothing.
RivalSideOf rival_side(const ReadingState& s, size_t p, size_t unit_tokens, const RivalRule& rule) {
  const Tokens& t = s.tokens;
  int bits = 0;
  for (size_t k = p, n = 0; k-- > 0 && n < kRivalReachBack; ++n) {
    if (t[k].kind == TokenKind::Symbol && !one_of(t[k].text, {"=", "(", "-"})) break;
    if (t[k].kind == TokenKind::Number && !s.in_unit[k]) break;
    bits |= rival_sides_of_word(t[k], rule);
  }
  if (bits != 0) return side_from_bits(bits);
  for (size_t k = p + unit_tokens + 1, n = 0; k < t.size() && n < kRivalReachOn && t[k].kind == TokenKind::Word; ++k, ++n) {
    if (is_rule_word(RuleWords::ValueOpeners, t[k].lower)) break;
    bits |= rival_sides_of_word(t[k], rule);
  }
  return side_from_bits(bits);
}

// Two values of the kind in one breath, the first without a unit of its
// own ("60 and 72 km/h"), after the words of both sides named in turn
// ("design and operating speeds of"): the first value is the side named
// first. The side of the first value and the unit both share, or nothing.
struct RivalPair {
  RivalSideOf first;
  StatedUnit unit;
};
std::optional<RivalPair> respective_pair(const ReadingState& s, size_t p, const RivalRule& rule, const units::Dims& dims) {
  const Tokens& t = s.tokens;
  if (p + 2 >= t.size() || read_unit_after(t, p)) return std::nullopt;
  const bool joined = t[p + 1].lower == "and" || one_of(t[p + 1].text, {"/", "&"});
  if (!joined || t[p + 2].kind != TokenKind::Number || s.used[p + 2] || !std::isfinite(t[p + 2].value)) return std::nullopt;
  const std::optional<StatedUnit> u = read_unit_after(t, p + 2);
  if (!u || u->unit.dim != dims) return std::nullopt;
  // The word of each side nearest the values, walking back over the words
  // before the first; the two are named together ("design and operating",
  // "operating/design").
  size_t at[2] = {p, p};
  bool joins = false;
  for (size_t k = p, n = 0; k-- > 0 && n < kRivalReachBack; ++n) {
    if (t[k].kind == TokenKind::Symbol && !one_of(t[k].text, {"=", "-", ":", "/"})) {
      break;
    }
    if (t[k].kind == TokenKind::Number && !s.in_unit[k]) break;
    const int bits = rival_sides_of_word(t[k], rule);
    if (bits == 3) return std::nullopt;
    if (bits != 0 && at[bits - 1] == p) at[bits - 1] = k;
    const bool between = at[0] != p || at[1] != p;
    if (between && (at[0] == p || at[1] == p)) joins = joins || t[k].lower == "and" || one_of(t[k].text, {"/", "&"});
  }
  if (at[0] == p || at[1] == p || !joins) return std::nullopt;
  return RivalPair{at[0] < at[1] ? kSideA : kSideB, *u};
}

void hold_rival(ReadingState& s, size_t p, size_t unit_tokens) {
  for (size_t k = 0; k <= unit_tokens && p + k < s.tokens.size(); ++k) s.used[p + k] = true;
  ++s.reading.stated;
  s.leave_unplaced(p);
  s.held.push_back(p);
}

}  // namespace

void hold_speed_changes(ReadingState& s) {
  const Tokens& t = s.tokens;
  const model::InputSpec* speed = nullptr;
  for (const model::InputSpec& in : s.procedure.inputs) {
    if (!is_numeric_input(in) || in.kind != "speed") continue;
    if (in.meaning.find("difference") != std::string::npos) return;
    speed = &in;
  }
  if (speed == nullptr) return;
  const units::Dims& dims = s.kind_of(*speed)->dim;
  const auto said = [&](size_t k, RuleWords list) {
    return t[k].kind == TokenKind::Word && is_rule_word(list, normalize_word(t[k].lower));
  };
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p].kind != TokenKind::Number || s.used[p] || s.in_unit[p] || !std::isfinite(t[p].value)) continue;
    const std::optional<StatedUnit> u = read_unit_after(t, p);
    if (!u || u->unit.dim != dims) continue;
    const size_t after = p + u->tokens + 1;
    const std::string next = after < t.size() ? lower_word(t[after]) : std::string();
    // "by 10 mph" after a verb of change, a few words back in its clause.
    bool by = false;
    if (p >= 2 && lower_word(t[p - 1]) == "by") {
      for (size_t k = p - 1, n = 0; k-- > 0 && n < 4 && !ends_clause(t[k]); ++n) by = by || said(k, RuleWords::SpeedChanges);
    }
    // "10 mph off", and "shed 20 km/h" unless a range goes on from it
    // ("cut 90 km/h to 60").
    const bool off = next == "off" && !(p > 0 && one_of(lower_word(t[p - 1]), {"from", "to", "at"}));
    const bool direct = p > 0 && said(p - 1, RuleWords::SpeedAmounts) && !one_of(next, {"to", "down", "-"});
    if (!by && !off && !direct) continue;
    hold_rival(s, p, u->tokens);
    s.note("the words say " + t[p].text + " " + u->written +
           " is a change of speed, not a speed: give the speed it starts or ends at");
  }
}

void read_rival_values(ReadingState& s) {
  const Tokens& t = s.tokens;
  for (const RivalRule& rule : s.index.value_words.rivals) {
    if (rule.sides.size() != 2) continue;
    const auto kind = s.model.kinds.find(rule.kinds.front());
    if (kind == s.model.kinds.end()) continue;
    const units::Dims& dims = kind->second.dim;
    // The open inputs of the rule's kinds, and those each side names.
    std::vector<const model::InputSpec*> open, of_side[2];
    for (const model::InputSpec& in : s.procedure.inputs) {
      if (!is_numeric_input(in) || !s.dimensional(in) || s.bound.contains(in.symbol)) continue;
      if (std::find(rule.kinds.begin(), rule.kinds.end(), in.kind) == rule.kinds.end()) continue;
      open.push_back(&in);
      const bool a = rule.sides[0].input.names(in), b = rule.sides[1].input.names(in);
      if (a && !b) of_side[0].push_back(&in);
      if (b && !a) of_side[1].push_back(&in);
    }
    if (open.empty()) continue;
    struct Found {
      size_t at;
      StatedUnit unit;
      RivalSideOf side;
    };
    std::vector<Found> found;
    bool side_said[2] = {false, false};
    std::vector<bool> paired(t.size(), false);
    for (size_t p = 0; p < t.size(); ++p) {
      if (t[p].kind != TokenKind::Number || s.used[p] || s.in_unit[p] || !std::isfinite(t[p].value) || paired[p]) continue;
      if (const std::optional<RivalPair> pair = respective_pair(s, p, rule, dims)) {
        // "design and operating speeds of 60 and 72 km/h": respectively.
        StatedUnit first = pair->unit;
        first.tokens = 0;
        found.push_back(Found{p, first, pair->first});
        found.push_back(Found{p + 2, pair->unit, static_cast<RivalSideOf>(1 - pair->first)});
        side_said[0] = side_said[1] = true;
        paired[p + 2] = true;
        continue;
      }
      const std::optional<StatedUnit> u = read_unit_after(t, p);
      if (!u || u->unit.dim != dims) continue;
      const RivalSideOf side = rival_side(s, p, u->tokens, rule);
      if (side == kNoSide) continue;
      if (side == kSideA || side == kBothSides) side_said[0] = true;
      if (side == kSideB || side == kBothSides) side_said[1] = true;
      found.push_back(Found{p, *u, side});
    }
    // One side alone is the usual question: the numbers phase reads it.
    if (!side_said[0] || !side_said[1]) continue;
    auto written = [&](const Found& f) { return t[f.at].text + " " + f.unit.written; };
    auto count_of = [&](RivalSideOf side) {
      return std::count_if(found.begin(), found.end(), [&](const Found& f) { return f.side == side; });
    };
    const bool settled = count_of(kBothSides) == 0;
    std::string placed[2];
    for (int i = 0; i < 2 && settled; ++i) {
      if (of_side[i].size() != 1 || count_of(static_cast<RivalSideOf>(i)) != 1) continue;
      for (const Found& f : found) {
        if (f.side != i) continue;
        s.bind(of_side[i].front()->symbol, engine::EngineValue(quantity_text(t[f.at], f.unit)));
        for (size_t k = 0; k <= f.unit.tokens && f.at + k < t.size(); ++k) s.used[f.at + k] = true;
        ++s.reading.stated;
        placed[i] = written(f);
      }
    }
    const model::InputSpec& in = *open.front();
    const std::string input = quantity_name(in.meaning, in.symbol);
    std::string held[2];
    for (const Found& f : found) {
      if (f.side != kBothSides && !placed[f.side].empty()) continue;
      hold_rival(s, f.at, f.unit.tokens);
      if (f.side != kBothSides) held[f.side] += (held[f.side].empty() ? "" : ", ") + written(f);
    }
    if (!settled) {
      s.note("the words do not say which of the speeds given is the " + rule.sides[0].name + " and which the " +
             rule.sides[1].name + ": say which the " + input + " is");
    } else if (!placed[0].empty() || !placed[1].empty()) {
      const int took = placed[0].empty() ? 1 : 0, left = 1 - took;
      if (!held[left].empty()) {
        s.note(held[left] + " is the " + rule.sides[left].name + "; the " + input + " took the " + rule.sides[took].name +
               ", " + placed[took] + ": say if it should take " + held[left] + " instead");
      }
    } else {
      s.note(held[0] + " is the " + rule.sides[0].name + " and " + held[1] + " the " + rule.sides[1].name +
             ": say which of them the " + input + " is");
    }
  }
}

}  // namespace ask
