// Regular expressions: translation of the dialect, the per-thread cache,
// search/split/sub/findall with their walk over successive matches, match
// methods, the methods by name, engine limits, and a differential run
// against python3's re on a table of patterns and texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "num/bigint.h"
#include "runtime/pyre.h"
#include "runtime/text.h"
#include "test-support/python_oracle.h"
#include "test-support/test_values.h"

namespace {

using namespace test_values;

using py::ErrKind;
using py::Tag;
using py::Value;
using pyre::PatternRef;

// A text that does not compile is recorded as a failure without ending the test, and an empty
// reference comes back. Tests that write *C(...) therefore need a text that compiles, and tests of
// bad patterns call pyre::compile themselves.
PatternRef C(std::string_view text, uint64_t flags = 0) {
  auto r = pyre::compile(text, flags);
  if (!r.ok()) {
    ADD_FAILURE() << "compile " << text << ": " << r.error().debug();
    return PatternRef();
  }
  return r.take();
}

// Wraps the reference as a Value, the form in which pattern_method takes its receiver.
Value PV(const PatternRef& p) { return Value::from_pattern(p); }

// The repr of a result, or "ERR Kind: text" for a failure.
std::string show(const py::PyResult<Value>& r) {
  if (r.ok()) return py::repr(r.value());
  return "ERR " + r.error().debug();
}

// Goes by the receiver's tag: a Match is sent to match_method and anything else to pattern_method,
// so a test can call either kind by method name.
py::PyResult<Value> call(const Value& receiver, std::string_view name, std::vector<Value> args) {
  if (receiver.is(Tag::Match)) return pyre::match_method(receiver, name, args);
  return pyre::pattern_method(receiver, name, args);
}

// Takes the by-name route, which checks argument counts and types itself, where pyre::search and
// its fellows are called with typed C++ arguments.
py::PyResult<Value> pcall(std::string_view pat, std::string_view name, std::vector<Value> args) {
  return pyre::pattern_method(PV(C(pat)), name, args);
}

// The name picks search, match or fullmatch, and pos counts characters. An error fails the
// expectation and yields a default Value, so the caller's own comparison still runs.
Value search(std::string_view pat, std::string_view name, std::string_view text, int64_t pos = 0) {
  auto r = pyre::search(*C(pat), name, S(text), pos);
  EXPECT_TRUE(r.ok()) << r.error().debug();
  return r.ok() ? r.take() : Value();
}

// The result is a repr, so expected strings carry its quotes and its escapes. A replaced text ax\c
// has the repr 'ax\\c', which the C++ literal has to write as 'ax\\\\c'.
std::string sub(std::string_view pat, std::string_view repl, std::string_view text) {
  return show(pyre::sub(*C(pat), S(repl), S(text)));
}

// A regex failure is an error of kind Other whose message starts with "re.error: ". The ASSERT
// here returns from this helper alone, so the calling test goes on with its next line.
void expect_re_error(const py::PyResult<Value>& r, std::string_view message) {
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrKind::Other);
  EXPECT_EQ(r.error().message, "re.error: " + std::string(message));
}

// --- translation ---------------------------------------------------------------

TEST(RegexTranslate, RewritesAnchorsBracesAndClasses) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Three rewrites are at work here. A plain $ becomes a group that holds at the very end or just
  // before one final line feed. A brace that opens no valid count is escaped, and a missing lower
  // bound is filled in, so x{,3} becomes x{0,3}. Inside a class, a leading ] and an inner [ are
  // escaped, while $ and braces stay as they are.
  const Case cases[] = {
      {"a$", "a(?:\\z|(?=\\n\\z))"},
      {"x{2,3}", "x{2,3}"},
      {"x{2}", "x{2}"},
      {"x{2,}", "x{2,}"},
      {"x{,3}", "x{0,3}"},
      {"x{}", "x\\{\\}"},
      {"x{,}", "x\\{,\\}"},
      {"x{a}", "x\\{a\\}"},
      {"x{1,2,3}", "x\\{1,2,3\\}"},
      {"x{ 2}", "x\\{ 2\\}"},
      {"x{-2}", "x\\{-2\\}"},
      {"x{\xd9\xa3}", "x\\{\xd9\xa3\\}"},  // an Arabic-Indic digit is no count
      {"x{2", "x\\{2"},
      {"a}", "a\\}"},
      {"[]a]", "[\\]a]"},
      {"[^]a]", "[^\\]a]"},
      {"[a[b]", "[a\\[b]"},
      {"[{$}]", "[{$}]"},
      {"[[:alpha:]]", "[\\[:alpha:]]"},
      {"\\Z", "\\z"},
      {"[\\Z]", "[\\Z]"},
      {"\\$", "\\$"},
      {"\\{", "\\{"},
      {"\\\\", "\\\\"},
      {"\\\\$", "\\\\(?:\\z|(?=\\n\\z))"},
      {"[\\]]$", "[\\]](?:\\z|(?=\\n\\z))"},
      {"^(\\d)\\s*(?![eE])", "^(\\d)\\s*(?![eE])"},
      {"[–-]\\s+", "[–-]\\s+"},
      {"\\é{1}", "\\é{1}"},
  };
  for (const Case& c : cases) {
    auto r = pyre::translate(c.in, 0);
    ASSERT_TRUE(r.ok()) << c.in;
    EXPECT_EQ(r.value(), c.out) << c.in;
  }
  // Where the m flag is in force, given or inline, `$` is the engine's own;
  // a verbose comment and a comment group are copied untouched.
  const struct {
    const char* in;
    // Flags passed as the argument; a row may also switch flags inline in the pattern text.
    uint64_t flags;
    const char* out;
  } moded[] = {
      {"a$", pyre::kFlagMultiline, "a$"},
      {"(?m)a$", 0, "(?m)a$"},
      {"(?im)a$", 0, "(?im)a$"},
      {"(?m:a$)b$", 0, "(?m:a$)b(?:\\z|(?=\\n\\z))"},
      {"(?-m:a$)b$", pyre::kFlagMultiline, "(?-m:a(?:\\z|(?=\\n\\z)))b$"},
      {"(a(?m)$)$", 0, "(a(?m)$)(?:\\z|(?=\\n\\z))"},
      {"(?:a$)", pyre::kFlagMultiline, "(?:a$)"},
      {"(?x)a # [ {,3} $\nb$", 0, "(?x)a # [ {,3} $\nb(?:\\z|(?=\\n\\z))"},
      {"a # [\n$", pyre::kFlagVerbose, "a # [\n(?:\\z|(?=\\n\\z))"},
      {"a # [", 0, "a # ["},  // no comment without x: the class is the engine's to refuse
      {"(?#[)$", 0, "(?#[)(?:\\z|(?=\\n\\z))"},
  };
  // The m flag follows group scope. In (?m:a$)b$ the first $ stays and the second is rewritten,
  // and (?-m:a$)b$ under the multiline flag gives the reverse. In (a(?m)$)$ the inline flag ends
  // with the group around it, so the outer $ is rewritten again.
  for (const auto& c : moded) {
    auto r = pyre::translate(c.in, c.flags);
    ASSERT_TRUE(r.ok()) << c.in;
    EXPECT_EQ(r.value(), c.out) << c.in;
  }
}

// What counts is whether the last backslash has a partner. The last text holds three, an escaped
// pair and one left over, so it fails; the closing check has an "a" and two backslashes, one
// complete escape, and compiles.
TEST(RegexTranslate, LoneTrailingBackslashFails) {
  for (const char* text : {"\\", "ab\\", "[a\\", "\\\\\\"}) {
    auto r = pyre::compile(text);
    ASSERT_TRUE(r.is_error()) << text;
    EXPECT_EQ(r.error().kind, ErrKind::Other);
    EXPECT_EQ(r.error().message, "re.error: bad escape (end of pattern)");
  }
  EXPECT_TRUE(pyre::compile("a\\\\").ok());
}

// --- compiling and the cache ----------------------------------------------------

TEST(RegexCompile, CachedPerTextAndFlags) {
  PatternRef a = C("c(a)che");
  PatternRef b = C("c(a)che");
  // Equal addresses show that the second compile handed out the cached object and did not build an
  // equal one.
  EXPECT_EQ(a.get(), b.get());
  PatternRef i = C("c(a)che", pyre::kFlagIgnoreCase);
  // Both references are still held here, so two addresses mean two live objects and not one block
  // of memory used twice.
  EXPECT_NE(a.get(), i.get());
  // Two texts that translate alike are two entries.
  EXPECT_NE(C("x{2}").get(), C("x{0002}").get());
  EXPECT_EQ(a->text, "c(a)che");
  EXPECT_EQ(i->flags, pyre::kFlagIgnoreCase);
}

TEST(RegexCompile, OtherThreadBuildsItsOwnAndReleasesAtExit) {
  PatternRef here = C("thr(e)ad");
  PatternRef there;
  size_t there_cache = 0;
  std::thread t([&] {
    there = C("thr(e)ad");
    // Asked inside the thread, because the size is that of the calling thread's own cache.
    there_cache = pyre::cache_size();
  });
  // The join has to come before the checks below: it makes the thread's writes to there and
  // there_cache visible here, and it lets the thread's cache be torn down before the reference
  // count is read.
  t.join();
  ASSERT_TRUE(there);
  EXPECT_NE(here.get(), there.get());
  // The new thread starts with an empty cache, so its one compile makes one entry, however many
  // patterns earlier tests left in this thread's cache.
  EXPECT_EQ(there_cache, 1u);
  // The other thread's cache let go of its reference when the thread ended.
  EXPECT_EQ(there->refs, 1u);
}

TEST(RegexCompile, GroupsAndNames) {
  // group_count leaves out the whole match, and each entry of group_names pairs a name with its
  // group number. Here w is the second of three groups.
  PatternRef p = C("(a)(?P<w>b)(c)");
  EXPECT_EQ(p->group_count, 3u);
  ASSERT_EQ(p->group_names.size(), 1u);
  EXPECT_EQ(p->group_names[0].first, "w");
  EXPECT_EQ(p->group_names[0].second, 2u);
  // The engine lists names alphabetically; the pattern keeps group order.
  PatternRef q = C("(?P<zz>a)(?:x)(?P<aa>b)");
  // The (?:x) in the middle captures nothing and takes no number, so aa is group 2 and not 3.
  EXPECT_EQ(q->group_count, 2u);
  ASSERT_EQ(q->group_names.size(), 2u);
  EXPECT_EQ(q->group_names[0], (std::pair<std::string, uint32_t>("zz", 1)));
  EXPECT_EQ(q->group_names[1], (std::pair<std::string, uint32_t>("aa", 2)));
  EXPECT_EQ(C("a$")->group_count, 0u);  // the rewritten anchor captures nothing
}

TEST(RegexCompile, FailuresAreNotCached) {
  // The size is compared with its own starting value, since other tests in the same thread may
  // have filled the cache already.
  size_t before = pyre::cache_size();
  // The second round shows that a failed text fails again in the same way when it is asked for
  // once more.
  for (int round = 0; round < 2; ++round) {
    auto r = pyre::compile("(unclosed");
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().kind, ErrKind::Other);
    EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << r.error().message;
    // The message must say something after the prefix; the wording is left open because it is not
    // fixed by this test.
    EXPECT_GT(r.error().message.size(), std::string("re.error: ").size());
  }
  // Besides syntax faults the list holds a byte that is not valid UTF-8 and a lone final
  // backslash, so failures from different stages are held to the same error kind.
  for (const char* bad : {"a)", "*a", "a{3,2}", "[a", "(?P<1>a)", "\xff", "\\C", "a\\"}) {
    auto r = pyre::compile(bad);
    ASSERT_TRUE(r.is_error()) << bad;
    EXPECT_EQ(r.error().kind, ErrKind::Other) << bad;
  }
  EXPECT_EQ(pyre::cache_size(), before);
}

TEST(RegexCompile, FlagsOutsideTheMaskAreUnsupported) {
  // One bit outside the mask is enough to refuse the whole set, even next to bits that are
  // accepted. The message gives the value in decimal: 0x5a | 0x100 is 0x15a, reported as "re flags
  // 346".
  for (uint64_t flags : {uint64_t{1}, uint64_t{4}, uint64_t{0x5a | 0x100}, uint64_t{1} << 63}) {
    auto r = pyre::compile("a", flags);
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error().kind, ErrKind::Unsupported);
    EXPECT_EQ(r.error().message, "re flags " + std::to_string(flags));
  }
}

TEST(RegexCompile, InlineFlagPrefix) {
  // Without the flag, case matters for letters beyond ASCII too. With it, the match covers
  // characters 1 to 4, which are bytes 1 to 6, because both accented letters take two bytes.
  EXPECT_EQ(py::repr(search("\xc3\x89t\xc3\xa9", "search", "x\xc3\xa9T\xc3\x89")), "None");
  auto ci = pyre::search(*C("\xc3\x89t\xc3\xa9", pyre::kFlagIgnoreCase), "search", S("x\xc3\xa9T\xc3\x89"), 0);
  EXPECT_EQ(show(ci), "<re.Match object; span=(1, 4), match='\xc3\xa9T\xc3\x89'>");
  auto ml = pyre::findall(*C("^\\w$", pyre::kFlagMultiline), "a\nb\nc", 0);
  EXPECT_EQ(show(ml), "['a', 'b', 'c']");
  auto dot = pyre::search(*C("a.b", pyre::kFlagDotAll), "fullmatch", S("a\nb"), 0);
  EXPECT_EQ(show(dot), "<re.Match object; span=(0, 3), match='a\\nb'>");
  // A verbose pattern may end in a comment: every form still compiles.
  PatternRef v = C("a b  # letters", pyre::kFlagVerbose);
  ASSERT_TRUE(v);
  // In verbose mode a comment runs to the end of its line, so anything appended on that line, such
  // as a closing parenthesis or an anchor, would become part of the comment. These three calls
  // check the whole-text, anchored and positioned forms against that.
  EXPECT_EQ(show(pyre::search(*v, "fullmatch", S("ab"), 0)), "<re.Match object; span=(0, 2), match='ab'>");
  EXPECT_EQ(show(pyre::search(*v, "match", S("abc"), 0)), "<re.Match object; span=(0, 2), match='ab'>");
  EXPECT_EQ(show(pyre::search(*v, "fullmatch", S("xab"), 1)), "<re.Match object; span=(1, 3), match='ab'>");
  EXPECT_EQ(show(pyre::findall(*C("(?m)a$"), "a\nb\na\n", 0)), "['a', 'a']");
  PatternRef all = C("A.", pyre::kFlagIgnoreCase | pyre::kFlagMultiline | pyre::kFlagDotAll | pyre::kFlagVerbose);
  // Each flag is needed for this result: the capital A takes a lower-case a, and the dot takes the
  // line feed. The final b is left over because no "a" starts there.
  EXPECT_EQ(show(pyre::findall(*all, "a\nA b", 0)), "['a\\n', 'A ']");
}

// --- search, match, fullmatch ---------------------------------------------------

TEST(RegexSearch, DollarMatchesBeforeAFinalLineFeedOnly) {
  EXPECT_EQ(py::repr(search("a$", "search", "xa")), "<re.Match object; span=(1, 2), match='a'>");
  EXPECT_EQ(py::repr(search("a$", "search", "xa\n")), "<re.Match object; span=(1, 2), match='a'>");
  // Without the multiline flag, a line feed in the middle of the text is no end for $.
  EXPECT_EQ(py::repr(search("a$", "search", "xa\nb")), "None");
  // Just one line feed may follow the match. After this "a" there are two, so neither half of the
  // rewritten anchor holds.
  EXPECT_EQ(py::repr(search("a$", "search", "xa\n\n")), "None");
  // \Z is the strict end and does not look past a final line feed, unlike $ two lines above.
  EXPECT_EQ(py::repr(search("a\\Z", "search", "xa\n")), "None");
  EXPECT_EQ(py::repr(search("a\\Z", "search", "xa")), "<re.Match object; span=(1, 2), match='a'>");
}

TEST(RegexSearch, Positions) {
  // A negative position searches from the start; one past the end searches
  // at the end, where an empty pattern matches.
  EXPECT_EQ(py::repr(search("a", "search", "ab", -3)), "<re.Match object; span=(0, 1), match='a'>");
  EXPECT_EQ(py::repr(search("", "search", "ab", 99)), "<re.Match object; span=(2, 2), match=''>");
  // The limit is counted in characters: the text has four bytes but two characters, so 99 is
  // brought down to 2.
  EXPECT_EQ(py::repr(search("", "search", "\xc3\xa9\xc3\xa9", 99)), "<re.Match object; span=(2, 2), match=''>");
  EXPECT_EQ(py::repr(search("$", "fullmatch", "ab", 5)), "<re.Match object; span=(2, 2), match=''>");
  // match from 2 when the first match from 2 starts at 3.
  EXPECT_EQ(py::repr(search("b", "match", "aaab", 2)), "None");
  EXPECT_EQ(py::repr(search("b", "search", "aaab", 2)), "<re.Match object; span=(3, 4), match='b'>");
  EXPECT_EQ(py::repr(search("b", "match", "aaab", 3)), "<re.Match object; span=(3, 4), match='b'>");
  // The start is fixed at the position and the end at the end of the text. From 1, "bb" fits b+,
  // while the single b of the next check leaves a character over and fails.
  EXPECT_EQ(py::repr(search("b+", "fullmatch", "abb", 1)), "<re.Match object; span=(1, 3), match='bb'>");
  EXPECT_EQ(py::repr(search("b", "fullmatch", "abb", 1)), "None");
  EXPECT_EQ(py::repr(search("b", "fullmatch", "abb", 2)), "<re.Match object; span=(2, 3), match='b'>");
  // Alternatives are tried in order, so b is found first and stops short of the end. The fullmatch
  // has to make the engine go back and try bb; comparing the end of an ordinary match with the
  // text's end would wrongly give None.
  EXPECT_EQ(py::repr(search("b|bb", "fullmatch", "abb", 1)), "<re.Match object; span=(1, 3), match='bb'>");
  EXPECT_EQ(py::repr(search("b|bb", "fullmatch", "bb", 0)), "<re.Match object; span=(0, 2), match='bb'>");
  // The same pattern under match has no end to reach, so the first alternative stands.
  EXPECT_EQ(py::repr(search("b|bb", "match", "bb", 0)), "<re.Match object; span=(0, 1), match='b'>");
  // Text before the position stays visible to look-behind; \A and ^ hold
  // only at the real start.
  EXPECT_EQ(py::repr(search("(?<=a)b", "match", "ab", 1)), "<re.Match object; span=(1, 2), match='b'>");
  EXPECT_EQ(py::repr(search("\\Ab", "search", "ab", 1)), "None");
  EXPECT_EQ(py::repr(search("^b", "match", "ab", 1)), "None");
  // The "a" before the position is still seen, and between two word characters there is no
  // boundary, so the match fails although the search starts right at the b.
  EXPECT_EQ(py::repr(search("\\bb", "match", "ab", 1)), "None");
}

TEST(RegexSearch, SpansCountCharacters) {
  // The literal is written in two pieces because a hex escape takes as many hex digits as follow,
  // and b is one of them.
  Value m = search("b", "search", "\xc3\xa9" "b");
  EXPECT_EQ(py::repr(m), "<re.Match object; span=(1, 2), match='b'>");
  EXPECT_EQ(show(call(m, "span", {})), "(1, 2)");
  // The Match keeps byte offsets.
  EXPECT_EQ(pyre::as_match(m)->spans[0], (py::Span{2, 3}));
  Value third = search("c", "search", "a\xc3\xa9" "c");
  EXPECT_EQ(py::repr(third), "<re.Match object; span=(2, 3), match='c'>");
  // A position counts characters too.
  EXPECT_EQ(py::repr(search("\\w", "search", "\xe6\x97\xa5\xe6\x9c\xac" "x", 1)),
            "<re.Match object; span=(1, 2), match='\xe6\x9c\xac'>");
  // byte_range turns a character position into a byte offset. Two characters of three bytes each
  // put position 2 at byte 6.
  EXPECT_EQ(pyre::byte_range("\xe6\x97\xa5\xe6\x9c\xac" "x", 2), 6u);
  // Positions outside the text are brought to its nearer end: -1 gives 0, and 4 in a text of three
  // characters gives 3.
  EXPECT_EQ(pyre::byte_range("abc", -1), 0u);
  EXPECT_EQ(pyre::byte_range("abc", 3), 3u);
  EXPECT_EQ(pyre::byte_range("abc", 4), 3u);
}

TEST(RegexSearch, MatchSharesItsSubject) {
  Value text = S("shared subject");
  auto r = pyre::search(*C("sub"), "search", text, 0);
  ASSERT_TRUE(r.ok());
  // This compares object identity, not contents, so a Match that kept its own copy of the text
  // would fail.
  EXPECT_EQ(pyre::as_match(r.value())->subject.value().obj(), text.obj());
}

TEST(RegexSearch, UnicodeClasses) {
  // \s takes the no-break and ideographic spaces, \d other decimal digits,
  // \w and \b letters beyond ASCII.
  EXPECT_EQ(py::repr(search("a\\sb", "fullmatch", "a\xc2\xa0" "b")), "<re.Match object; span=(0, 3), match='a\xc2\xa0" "b'>");
  EXPECT_EQ(py::repr(search("a\\sb", "fullmatch", "a\xe3\x80\x80" "b")), "<re.Match object; span=(0, 3), match='a\xe3\x80\x80" "b'>");
  // The second digit takes two bytes, yet the span ends at 2. The same digit inside braces is no
  // repeat count, as the translation table shows.
  EXPECT_EQ(py::repr(search("\\d+", "fullmatch", "1\xd9\xa3")), "<re.Match object; span=(0, 2), match='1\xd9\xa3'>");
  EXPECT_EQ(py::repr(search("\\w+", "fullmatch", "na\xc3\xafve")), "<re.Match object; span=(0, 5), match='na\xc3\xafve'>");
  // The Greek letter before "sin" counts as a word character, so there is no boundary between
  // them; the digit in the next check does the same, and the plus sign after that does not.
  EXPECT_EQ(py::repr(search("\\bsin", "search", "\xce\xb1sin")), "None");
  EXPECT_EQ(py::repr(search("\\bsin", "search", "2sin")), "None");
  EXPECT_EQ(py::repr(search("\\bsin", "search", "+sin")), "<re.Match object; span=(1, 4), match='sin'>");
}

TEST(RegexSearch, InvalidUtf8SubjectIsAnError) {
  // The "a" comes before the bad byte and could have matched, yet the call fails: the subject has
  // to be valid UTF-8 as a whole, and the answer is an error and not None.
  auto r = pyre::search(*C("a"), "search", S("a\xff"), 0);
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrKind::Other);
  EXPECT_TRUE(r.error().message.starts_with("re.error: "));
  EXPECT_TRUE(pyre::findall(*C("a"), "\xff" "a", 0).is_error());
}

// --- the walk over successive matches -------------------------------------------

TEST(RegexWalk, EmptyMatchRightAfterAMatchIsSkipped) {
  // The walk finds an empty match at 0 and "aaa" from 1 to 4. The empty match at 4 begins where
  // the last match ended, so it is dropped.
  EXPECT_EQ(show(pyre::findall(*C("a*"), "baaa", 0)), "['', 'aaa']");
  // From a later position every match counts.
  EXPECT_EQ(show(pyre::findall(*C("a*"), "baaa", 1)), "['aaa', '']");
  // The x ends at 2 and the empty match there is dropped, but those at 3 and at the end, 4, stay.
  // That makes the matches 0-0, 1-2, 3-3 and 4-4, which split and sub below also use.
  EXPECT_EQ(show(pyre::findall(*C("x*"), "axbc", 0)), "['', 'x', '', '']");
  // The pieces are the stretches between those four matches: empty before 0, "a" up to 1, "b" from
  // 2 to 3, "c" from 3 to 4, and empty after 4.
  EXPECT_EQ(show(pyre::split(*C("x*"), "axbc", 0)), "['', 'a', 'b', 'c', '']");
  EXPECT_EQ(show(pyre::sub(*C("x*"), S("-"), S("axbc"))), "'-a-b-c-'");
  // After an empty match the walk moves on by a whole character. Moving by bytes would try five
  // places in this text and would stop inside a character.
  EXPECT_EQ(show(pyre::findall(*C(""), "\xc3\xa9\xc3\xa9", 0)), "['', '', '']");
  // The empty alternative comes first and wins at each place. The walk then steps one character on
  // and does not retry for a longer match there, so "a" is not reported.
  EXPECT_EQ(show(pyre::findall(*C("|a"), "aa", 0)), "['', '', '']");
  // captures_all gives each match as a list of byte spans with the whole match at index 0. The run
  // of two-byte letters is 1 to 5, the empty match at 5 is dropped, and the last one is at 6.
  auto all = pyre::captures_all(*C("\xc3\xa9*"), "a\xc3\xa9\xc3\xa9" "b");
  ASSERT_TRUE(all.ok());
  std::vector<py::Span> starts;
  for (const auto& caps : all.value()) starts.push_back(caps[0]);
  EXPECT_EQ(starts, (std::vector<py::Span>{{0, 0}, {1, 5}, {6, 6}}));
}

TEST(RegexWalk, LongTextsWalkCompletely) {
  std::string text;
  // Each round adds one letter and one comma. With the text ending in a comma, 50000 separators
  // make 50001 pieces, the last of them empty.
  for (int i = 0; i < 50000; ++i) text += "\xc3\xa9,";
  auto r = pyre::split(*C(","), text, 0);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().list().size(), 50001u);
  auto f = pyre::findall(*C("\xc3\xa9"), text, 0);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value().list().size(), 50000u);
  // The engine's bounds leave room for deep but ordinary backtracking.
  std::string ab;
  for (int i = 0; i < 100000; ++i) ab += "ab";
  auto whole = pyre::findall(*C("(?:a|b)*c?"), ab, 0);
  ASSERT_TRUE(whole.ok()) << whole.error().debug();
  // One match takes the whole text of 200000 characters, and the empty match at its end is dropped
  // by the walk's rule, so a single item remains.
  EXPECT_EQ(whole.value().list().size(), 1u);
  EXPECT_EQ(whole.value().list()[0].str().size(), ab.size());
}

TEST(RegexWalk, RunawayBacktrackingEndsWithAnError) {
  std::string text(5000, 'a');
  text += 'b';
  // The nested repeats can share out a run of letters in a number of ways that doubles with each
  // letter, and the final b makes all of them fail at the $. The expected result is the engine's
  // limit reported as an error, not a None that would claim the text was searched to the end.
  PatternRef p = C("(a+)+$");
  auto s = pyre::search(*p, "search", S(text), 0);
  ASSERT_TRUE(s.is_error());
  EXPECT_EQ(s.error().kind, ErrKind::Other);
  EXPECT_TRUE(s.error().message.starts_with("re.error: ")) << s.error().message;
  // The whole operation fails, nothing partial.
  EXPECT_TRUE(pyre::findall(*p, text, 0).is_error());
  EXPECT_TRUE(pyre::split(*p, text, 0).is_error());
  EXPECT_TRUE(pyre::sub(*p, S("x"), S(text)).is_error());
  // A second pattern of this kind, called by name, shows that the error also comes through
  // pattern_method.
  EXPECT_TRUE(pcall("(a|aa)+$", "search", {S(text)}).is_error());
}

// --- split ------------------------------------------------------------------------

TEST(RegexSplit, Pieces) {
  EXPECT_EQ(show(pyre::split(*C("[;,]\\s*"), "a;b,,c", 0)), "['a', 'b', '', 'c']");
  // A negative limit does not stop the split, and the separator takes the space after it along.
  EXPECT_EQ(show(pyre::split(*C("[;,]\\s*"), "a; b", -5)), "['a', 'b']");
  // The groups of each separator are put between the pieces, with None for a group that took no
  // part. The comma fills the first group and the semicolon the second.
  EXPECT_EQ(show(pyre::split(*C("(,)|(;)"), "a,b;c", 0)), "['a', ',', None, 'b', None, ';', 'c']");
  // The limit counts splits and not items: one split gives two pieces plus the captured comma, and
  // the rest of the text stays whole.
  EXPECT_EQ(show(pyre::split(*C("(,)"), "a,b,c,d", 1)), "['a', ',', 'b,c,d']");
  EXPECT_EQ(show(pyre::split(*C("(,)"), "a,b,c,d", 3)), "['a', ',', 'b', ',', 'c', ',', 'd']");
  // Without a match the whole text is the one piece, and an empty text gives a list with one empty
  // piece, not an empty list.
  EXPECT_EQ(show(pyre::split(*C("z"), "abc", 0)), "['abc']");
  EXPECT_EQ(show(pyre::split(*C(","), "", 0)), "['']");
  EXPECT_EQ(show(pyre::split(*C(","), ",", 0)), "['', '']");
}

// --- sub ---------------------------------------------------------------------------

TEST(RegexSub, Templates) {
  EXPECT_EQ(sub("(\\w+) (\\w+)", "\\2-\\1", "ab cd!"), "'cd-ab!'");
  EXPECT_EQ(sub("b", "[\\0]", "abc"), "'a[b]c'");
  // Inside the angle brackets a number may have a plus sign or leading zeros: <1>, <+1> and <01>
  // all mean group 1 and <0> the whole match, which makes four b's.
  EXPECT_EQ(sub("(b)", "<\\g<1>\\g<+1>\\g<0>\\g<01>>", "abc"), "'a<bbbb>c'");
  EXPECT_EQ(sub("(?P<n>b)", "<\\g<n>>", "abc"), "'a<b>c'");
  EXPECT_EQ(sub("(b)", "\\gX1>", "abc"), "'abc'");  // the "<" is not looked at
  // The character skipped after \g is a whole one. Skipping a single byte would leave the second
  // byte of this letter in front of the 1 and spoil the name.
  EXPECT_EQ(sub("(b)", "\\g\xc3\xa9" "1>", "abc"), "'abc'");
  // A backslash before a mark such as . or - stays in the output along with the mark, while a
  // double backslash becomes one. The replaced text is a\.\-\c.
  EXPECT_EQ(sub("b", "\\.\\-\\\\", "abc"), "'a\\\\.\\\\-\\\\c'");
  // A backslash at the end of the template stands for itself, unlike one at the end of a pattern,
  // which is an error.
  EXPECT_EQ(sub("b", "x\\", "abc"), "'ax\\\\c'");
  EXPECT_EQ(sub("b", "\\a\\f\\n\\r\\t\\v", "b"), "'\\x07\\x0c\\n\\r\\t\\x0b'");
  EXPECT_EQ(sub("b", "\\\xc3\xa9", "b"), "'\\\\\xc3\xa9'");
  // Each match fills one of the two groups, and the other one adds an empty text, not None.
  EXPECT_EQ(sub("(a)|(b)", "[\\1\\2]", "ab"), "'[a][b]'");
  // Two digits are read together as group 10, which is "j"; they are not taken as group 1 followed
  // by a zero.
  EXPECT_EQ(sub("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "\\10\\1", "abcdefghij"), "'ja'");
  EXPECT_EQ(sub("b", "\\0\\0", "bb"), "'bbbb'");
}

TEST(RegexSub, TemplateFaults) {
  expect_re_error(pyre::sub(*C("(b)"), S("\\g<x>"), S("abc")), "unknown group name 'x'");
  expect_re_error(pyre::sub(*C("(b)"), S("\\g<>"), S("abc")), "unknown group name ''");
  expect_re_error(pyre::sub(*C("(b)"), S("\\g<+>"), S("abc")), "unknown group name '+'");
  // A number too large for a group index is reported as an unknown name, whereas one that can be
  // read but has no such group is an invalid reference.
  expect_re_error(pyre::sub(*C("(b)"), S("\\g<99999999999999999999>"), S("abc")),
                  "unknown group name '99999999999999999999'");
  expect_re_error(pyre::sub(*C("(a)(b)"), S("\\9"), S("ab")), "invalid group reference 9");
  // With one group in the pattern this fails; it does not fall back to \1 and a literal 0.
  expect_re_error(pyre::sub(*C("(b)"), S("\\10"), S("ab")), "invalid group reference 10");
  expect_re_error(pyre::sub(*C("(b)"), S("\\g<2>"), S("ab")), "invalid group reference 2");
  // A backslash before an unknown ASCII letter is an error, though before a mark it is kept. The
  // letters that do work are those of the control characters in the test above.
  expect_re_error(pyre::sub(*C("b"), S("\\q"), S("ab")), "bad escape \\q");
  expect_re_error(pyre::sub(*C("b"), S("\\b"), S("ab")), "bad escape \\b");
  expect_re_error(pyre::sub(*C("b"), S("\\g<1"), S("ab")), "missing >");
  expect_re_error(pyre::sub(*C("b"), S("\\g"), S("ab")), "missing >");
  // ">" right after the "g" leaves no room for a name.
  auto r = pyre::sub(*C("(b)"), S("\\g>1>"), S("ab"));
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrKind::Other);
  EXPECT_TRUE(r.error().message.starts_with("re.error: "));
  // Without a match the template is never read.
  EXPECT_EQ(sub("z", "\\q\\g<x", "abc"), "'abc'");
}

TEST(RegexSub, FunctionReplacement) {
  // The function may return something other than a str: the int 7 goes into the text as 7.
  Value seven = Value::from_function([](std::span<const Value>) -> py::PyResult<Value> { return I(7); });
  EXPECT_EQ(show(pyre::sub(*C("b"), seven, S("abcb"))), "'a7c7'");
  // The function receives the Match as its one argument. Its span is in characters, so the b after
  // the two-byte letter and the space is at 2 to 3.
  Value upper = Value::from_function([](std::span<const Value> args) -> py::PyResult<Value> {
    if (args.size() != 1 || !args[0].is(Tag::Match)) return py::type_error("want a match");
    PY_TRY(Value g, pyre::match_method(args[0], "group", std::vector<Value>{I(1)}));
    PY_TRY(Value sp, pyre::match_method(args[0], "span", {}));
    return S("<" + g.str() + py::repr(sp) + ">");
  });
  EXPECT_EQ(show(pyre::sub(*C("(\\w)"), upper, S("\xc3\xa9 b"))), "'<\xc3\xa9(0, 1)> <b(2, 3)>'");
  Value fails = Value::from_function([](std::span<const Value>) -> py::PyResult<Value> { return py::key_error("k"); });
  auto f = pyre::sub(*C("b"), fails, S("abc"));
  ASSERT_TRUE(f.is_error());
  // The function's own error comes back as it was, with its kind, and is not turned into a
  // re.error.
  EXPECT_EQ(f.error(), py::key_error("k"));
  auto bad = pyre::sub(*C("b"), I(1), S("abc"));
  ASSERT_TRUE(bad.is_error());
  EXPECT_EQ(bad.error(), py::type_error("repl must be a str or a function"));
  // The type of the replacement is checked once there is something to replace, so an int passes
  // unnoticed when nothing matches.
  EXPECT_EQ(show(pyre::sub(*C("z"), I(1), S("abc"))), "'abc'");
}

TEST(RegexSub, FunctionMayDropTheCallersValues) {
  // The subject and the pattern arrive through a list that the replacement
  // function empties; the call must not depend on the caller's copies.
  Value holder = Value::from_list({PV(C("(b)")), S("abcb")});
  Value clear = Value::from_function([holder](std::span<const Value>) -> py::PyResult<Value> {
    holder.list().clear();
    return S("X");
  });
  std::vector<Value> args{clear, holder.list()[1]};
  Value receiver = holder.list()[0];
  auto r = pyre::pattern_method(receiver, "sub", args);
  // The first b already empties the list, so finding and replacing the second one shows that the
  // pattern and the subject outlive it during the call.
  EXPECT_EQ(show(r), "'aXcX'");
}

// --- findall ------------------------------------------------------------------------

TEST(RegexFindall, Items) {
  // The shape of an item depends on the group count: the whole match without groups, the group's
  // text with one, and a tuple with more.
  EXPECT_EQ(show(pyre::findall(*C("\\d+"), "a1b22c333", 0)), "['1', '22', '333']");
  EXPECT_EQ(show(pyre::findall(*C("(\\w)=(\\d)"), "a=1 b=2", 0)), "[('a', '1'), ('b', '2')]");
  EXPECT_EQ(show(pyre::findall(*C("(\\w)=\\d"), "a=1 b=2", 0)), "['a', 'b']");
  // Position 4 is the second digit of 22, so the match starts there and the first item is a single
  // 2.
  EXPECT_EQ(show(pyre::findall(*C("\\d+"), "a1b22c333", 4)), "['2', '333']");
  EXPECT_EQ(show(pyre::findall(*C("\\d+"), "a1b22c333", 100)), "[]");
  // A group that took no part is an empty text here, None in groups().
  EXPECT_EQ(show(pyre::findall(*C("(a)|b"), "b", 0)), "['']");
  EXPECT_EQ(show(pyre::findall(*C("(a)|(b)"), "ab", 0)), "[('a', ''), ('', 'b')]");
  Value m = search("(a)|b", "search", "b");
  EXPECT_EQ(show(call(m, "groups", {})), "(None,)");
}

// --- match methods ---------------------------------------------------------------

TEST(RegexMatch, Methods) {
  Value m = search("(?P<first>\\w+) (\\w+)?(?P<last>x)?", "search", "\xc3\xa9t\xc3\xa9 bb");
  ASSERT_TRUE(m.is(Tag::Match));
  EXPECT_EQ(show(call(m, "group", {})), "'\xc3\xa9t\xc3\xa9 bb'");
  EXPECT_EQ(show(call(m, "group", {I(0)})), "'\xc3\xa9t\xc3\xa9 bb'");
  EXPECT_EQ(show(call(m, "group", {S("first")})), "'\xc3\xa9t\xc3\xa9'");
  // Several keys give a tuple, and numbers and names may be mixed. Group 3 and "last" are the same
  // group, which took no part, so it appears twice as None.
  EXPECT_EQ(show(call(m, "group", {I(2), I(3), S("last")})), "('bb', None, None)");
  EXPECT_EQ(show(call(m, "groups", {})), "('\xc3\xa9t\xc3\xa9', 'bb', None)");
  EXPECT_EQ(show(call(m, "groups", {S("-")})), "('\xc3\xa9t\xc3\xa9', 'bb', '-')");
  EXPECT_EQ(show(call(m, "groupdict", {})), "{'first': '\xc3\xa9t\xc3\xa9', 'last': None}");
  // The default is put in as given and need not be a str.
  EXPECT_EQ(show(call(m, "groupdict", {I(0)})), "{'first': '\xc3\xa9t\xc3\xa9', 'last': 0}");
  EXPECT_EQ(show(call(m, "start", {})), "0");
  // The end is in characters. The same text is eight bytes long, since each of its two accented
  // letters takes two.
  EXPECT_EQ(show(call(m, "end", {})), "6");
  EXPECT_EQ(show(call(m, "span", {I(2)})), "(4, 6)");
  EXPECT_EQ(show(call(m, "start", {S("first")})), "0");
  EXPECT_EQ(show(call(m, "end", {S("first")})), "3");
  // A group that took no part has no place in the text: start and end give -1 for it, and span
  // gives the pair of both.
  EXPECT_EQ(show(call(m, "start", {I(3)})), "-1");
  EXPECT_EQ(show(call(m, "end", {S("last")})), "-1");
  EXPECT_EQ(show(call(m, "span", {I(3)})), "(-1, -1)");
  EXPECT_EQ(show(call(search("a", "search", "a"), "groups", {})), "()");
  EXPECT_EQ(show(call(search("a", "search", "a"), "groupdict", {})), "{}");
}

TEST(RegexMatch, BadGroupKeysAreIndexErrors) {
  Value m = search("(a)(?P<n>b)", "search", "ab");
  // The pattern has groups 0 to 2, so 3 is the first number past the end and -1 does not count
  // from the back. A bool is refused here although it equals 0 or 1, and names are compared with
  // case.
  const Value keys[] = {B(true), B(false), I(3), I(-1), S("zz"), S("N"), Value::from_float(1.0), Value(),
                        Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"))};
  for (const Value& key : keys) {
    for (const char* name : {"group", "start", "end", "span"}) {
      auto r = call(m, name, {key});
      ASSERT_TRUE(r.is_error()) << name << " " << py::repr(key);
      EXPECT_EQ(r.error(), py::index_error()) << name << " " << py::repr(key);
    }
    // group_value is the direct way to one group, without the method name, and must refuse the
    // same keys.
    EXPECT_EQ(pyre::group_value(*pyre::as_match(m), key).error(), py::index_error());
  }
  // Several keys: the first failure is the result.
  EXPECT_EQ(call(m, "group", {I(1), I(9), S("zz")}).error(), py::index_error());
  EXPECT_EQ(show(pyre::group_value(*pyre::as_match(m), S("n"))), "'b'");
  EXPECT_EQ(show(pyre::group_value(*pyre::as_match(m), I(2))), "'b'");
}

TEST(RegexMatch, UnknownNames) {
  Value m = search("a", "search", "a");
  // "search" belongs to patterns and is refused on a match, and "Group" shows that method names
  // are compared with case.
  for (const char* name : {"lastindex", "Group", "expand", "search"}) {
    auto r = call(m, name, {});
    ASSERT_TRUE(r.is_error());
    EXPECT_EQ(r.error(), py::unsupported(std::string("Match.") + name));
  }
}

// --- pattern methods by name -------------------------------------------------------

TEST(RegexPatternMethod, Arguments) {
  // Too few arguments are reported by the method's name alone; an argument of the wrong type,
  // further down, is reported by the type that was wanted.
  EXPECT_EQ(pcall("a", "search", {}).error(), py::type_error("search()"));
  EXPECT_EQ(pcall("a", "findall", {}).error(), py::type_error("findall()"));
  EXPECT_EQ(pcall("a", "sub", {S("x")}).error(), py::type_error("sub()"));
  EXPECT_EQ(pcall("a", "search", {I(5)}).error(), py::type_error("a str is required"));
  EXPECT_EQ(pcall("a", "split", {Value()}).error(), py::type_error("a str is required"));
  EXPECT_EQ(pcall("a", "sub", {S("x"), I(1)}).error(), py::type_error("a str is required"));
  EXPECT_EQ(pcall("a", "search", {S("a"), Value()}).error(), py::type_error("an integer is required"));
  EXPECT_EQ(pcall("a", "match", {S("a"), Value::from_float(1.0)}).error(), py::type_error("an integer is required"));
  // This value does not fit 64 bits. It is refused as unsupported and not brought to the end of
  // the text, as smaller positions past the end are.
  Value big = Value::from_bigint(*num::BigInt::from_decimal("100000000000000000000"));
  EXPECT_EQ(pcall("a", "fullmatch", {S("a"), big}).error(), py::unsupported("an integer beyond 64 bits"));
  EXPECT_EQ(pcall("a", "findall", {S("a"), big}).error(), py::unsupported("an integer beyond 64 bits"));
  EXPECT_EQ(pcall("a", "split", {S("a"), S("1")}).error(), py::type_error("an integer is required"));
  for (const char* name : {"append", "compile", "finditer", "subn", "Search"})
    EXPECT_EQ(pcall("a", name, {S("a")}).error(), py::unsupported(std::string("re.") + name));
}

TEST(RegexPatternMethod, Calls) {
  EXPECT_EQ(show(pcall("b", "search", {S("abc")})), "<re.Match object; span=(1, 2), match='b'>");
  EXPECT_EQ(show(pcall("b", "match", {S("abc")})), "None");
  // A bool counts as an integer for a position, so True starts at 1, right at the b. Group keys
  // are stricter.
  EXPECT_EQ(show(pcall("b", "match", {S("abc"), B(true)})), "<re.Match object; span=(1, 2), match='b'>");
  EXPECT_EQ(show(pcall("b", "fullmatch", {S("abc"), I(1)})), "None");
  // The third argument has no effect: the call is decided by the text and the position.
  EXPECT_EQ(show(pcall("bc", "fullmatch", {S("abc"), I(1), S("ignored")})),
            "<re.Match object; span=(1, 3), match='bc'>");
  EXPECT_EQ(show(pcall("a*", "findall", {S("baaa"), B(true)})), "['aaa', '']");
  EXPECT_EQ(show(pcall(",", "split", {S("a,b,c"), I(1)})), "['a', 'b,c']");
  EXPECT_EQ(show(pcall("b", "sub", {S("x"), S("abcb"), I(1)})), "'axcx'");  // the count is ignored
}

// --- the system's own patterns --------------------------------------------------------

TEST(RegexFixedPatterns, EdgeLists) {
  // In this form the ends may hold neither spaces nor a hyphen or en dash, because those two marks
  // are the separator. The number at the end is optional and may have a minus sign (U+2212) in
  // front.
  const char* dash = "\\s*([^\\s\\-\xe2\x80\x93]+)\\s*[-\xe2\x80\x93]\\s*([^\\s\\-\xe2\x80\x93]+)(?:\\s+([-+\xe2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
  // In this form the ends are any runs without spaces, so a hyphen can be part of an end.
  const char* spaced = "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\xe2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
  // Two commas in a row leave an empty item, which the split keeps.
  EXPECT_EQ(show(pyre::split(*C("[;,]\\s*"), "A-B 4; B\xe2\x80\x93" "C 2,,C D", 0)), "['A-B 4', 'B\xe2\x80\x93" "C 2', '', 'C D']");
  struct Case {
    const char* edge;
    const char* dash_groups;
    const char* spaced_groups;
  };
  const Case cases[] = {
      {"A-B 4", "('A', 'B', '4')", "('A-B', '4', None)"},
      {" A \xe2\x80\x93 B ", "('A', 'B', None)", "None"},
      {"A-B \xe2\x88\x92" "1.5e3", "('A', 'B', '\xe2\x88\x92" "1.5e3')", "('A-B', '\xe2\x88\x92" "1.5e3', None)"},
      {"A B 4", "None", "('A', 'B', '4')"},
      {"A\xc2\xa0" "B", "None", "('A', 'B', None)"},
      {"A-B x", "None", "('A-B', 'x', None)"},
      {"A\xe2\x88\x92" "B", "None", "None"},
      {"A--B", "None", "None"},
  };
  for (const Case& c : cases) {
    // Both patterns are tried on each text, since one text can fit both: "A-B 4" is A, B and 4 to
    // the first, but the ends "A-B" and "4" to the second.
    for (auto [pat, want] : {std::pair{dash, c.dash_groups}, std::pair{spaced, c.spaced_groups}}) {
      auto m = pyre::search(*C(pat), "fullmatch", S(c.edge), 0);
      ASSERT_TRUE(m.ok()) << c.edge;
      std::string got = m.value().is_none() ? "None" : show(pyre::match_method(m.value(), "groups", {}));
      EXPECT_EQ(got, want) << c.edge << " / " << pat;
    }
  }
}

TEST(RegexFixedPatterns, ExpressionReader) {
  const char* digit = "(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])";
  // The look-ahead keeps numbers such as 1e5 and 2E-3 whole by refusing an exponent with a digit.
  // In 4e+x no digit follows the sign, so the e is taken as a letter and gets its star. 0x1F is
  // split twice, after the 0 and after the 1.
  EXPECT_EQ(sub(digit, "\\1*\\2", "2x + 3 (y) + 1e5 + 2E-3 + 4e+x + 0x1F"), "'2*x + 3*(y) + 1e5 + 2E-3 + 4*e+x + 0*x1*F'");
  // A closing parenthesis gets a star before a letter, a digit or an opening parenthesis, and
  // spaces between them are dropped.
  EXPECT_EQ(sub("\\)\\s*([A-Za-z0-9(])", ")*\\1", "(a) (b)2)x"), "'(a)*(b)*2)*x'");
  PatternRef fp = C("\\b(sin|cos|tan)\\s*\\*\\*\\s*(\\d+)\\s*\\(");
  auto m = pyre::search(*fp, "search", S("1+cos ** 2 (x)"), 0);
  ASSERT_TRUE(m.ok());
  const pyre::Match* mm = pyre::as_match(m.value());
  ASSERT_NE(mm, nullptr);
  // The spans are the whole match, the function name and the exponent. The match runs through the
  // opening parenthesis at 11, so it ends at 12.
  EXPECT_EQ(mm->spans, (std::vector<py::Span>{{2, 12}, {2, 5}, {9, 10}}));
  EXPECT_EQ(show(pyre::search(*fp, "search", S("\xce\xb1sin**2(x)"), 0)), "None");
  auto words = pyre::captures_all(*C("[A-Za-z_]+"), "x_1*sin(\xce\xb8y)");
  ASSERT_TRUE(words.ok());
  std::vector<py::Span> spans;
  for (const auto& caps : words.value()) spans.push_back(caps[0]);
  // These are byte offsets. The Greek letter takes bytes 8 and 9 and is outside the ASCII class,
  // so the y after it is a word of its own at 10.
  EXPECT_EQ(spans, (std::vector<py::Span>{{0, 2}, {4, 7}, {10, 11}}));
}

TEST(RegexValues, ReprOfPatternAndMatch) {
  // The text holds a single quote, so the repr uses double quotes around it, and the backslash is
  // doubled.
  EXPECT_EQ(py::repr(PV(C("a\\d'"))), "re.compile(\"a\\\\d'\")");
  EXPECT_EQ(py::repr(search("\xc3\xa9+", "search", "x\xc3\xa9\xc3\xa9y")), "<re.Match object; span=(1, 3), match='\xc3\xa9\xc3\xa9'>");
}

// --- differential run against python3's re ------------------------------------------

// JSON text of a string as python's json.dumps writes it (ASCII only).
std::string json_str(std::string_view s) {
  // Answers are compared as strings, so this has to give the same escapes as the oracle's
  // json.dumps for the texts in the tables.
  std::string out = "\"";
  auto hex4 = [&](unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u%04x", v & 0xFFFFu);
    out += buf;
  };
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t len = 1;
    // The lead byte tells the length and gives the top bits; the loop below adds six bits from
    // each further byte. For C3 A9 that is 3, then 3 << 6 | 0x29, which is 0xE9. The test on i + k
    // keeps a cut-off sequence from being read past the end.
    if (c >= 0xF0) cp = c & 0x07, len = 4;
    else if (c >= 0xE0) cp = c & 0x0F, len = 3;
    else if (c >= 0xC0) cp = c & 0x1F, len = 2;
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    // Each continue belongs to the for loop and not to the switch, so a character with a short
    // escape skips the general cases below.
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      default: break;
    }
    if (cp < 0x20) {
      hex4(cp);
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      hex4(cp);
    } else {
      // Characters beyond 16 bits are written as a surrogate pair. U+1F600 less 0x10000 is 0xF600;
      // its upper part 0x3D gives d83d and its lower ten bits 0x200 give de00.
      cp -= 0x10000;
      hex4(0xD800 + (cp >> 10));
      hex4(0xDC00 + (cp & 0x3FF));
    }
  }
  return out + "\"";
}

// Lists and tuples both become arrays without spaces, which is what the oracle writes with its
// compact separators. A type not handled here gives "?", which is not JSON and so equals no answer
// of python's.
std::string json_of(const Value& v) {
  switch (v.tag()) {
    case Tag::None: return "null";
    case Tag::Int: return std::to_string(v.as_int());
    case Tag::Str: return json_str(v.str());
    case Tag::List:
    case Tag::Tuple: {
      std::string out = "[";
      for (size_t i = 0; i < v.seq_items().size(); ++i) {
        if (i) out += ",";
        out += json_of(v.seq_items()[i]);
      }
      return out + "]";
    }
    default: return "?";
  }
}

struct DiffCase {
  std::string op;  // search, match, fullmatch, findall, split or sub
  std::string pattern;
  std::string text;
  int64_t arg = 0;   // position or maxsplit
  std::string repl;  // sub's template
  // The number goes to python's re.compile unchanged, so the pyre flag constants must have the
  // values of python's own flags.
  uint64_t flags = 0;
};

// The engine's answer in the oracle's JSON form: a match becomes
// [span, groups, [group spans]].
std::string ours(const DiffCase& c) {
  auto compiled = pyre::compile(c.pattern, c.flags);
  if (!compiled.ok()) return "ERR";
  // p refers to the pattern held by compiled, which has to stay in scope until the answer is
  // built.
  const pyre::Pattern& p = *compiled.value();
  py::PyResult<Value> r = Value();
  if (c.op == "findall") r = pyre::findall(p, c.text, c.arg);
  else if (c.op == "split") r = pyre::split(p, c.text, c.arg);
  else if (c.op == "sub") r = pyre::sub(p, S(c.repl), S(c.text));
  else r = pyre::search(p, c.op, S(c.text), c.arg);
  // "ERR" stands for a re.error on both sides. Any other failure becomes "BAD" with its details,
  // which the oracle does not print, so it shows up as a difference and is not mistaken for an
  // agreed error.
  if (!r.ok()) return r.error().kind == ErrKind::Other && r.error().message.starts_with("re.error: ") ? "ERR" : "BAD " + r.error().debug();
  const Value& v = r.value();
  if (!v.is(Tag::Match)) return json_of(v);
  std::vector<Value> spans;
  // Starts at 1 because the whole match's span goes first on its own. Group spans are compared as
  // well as texts, since equal texts can lie at different places.
  for (uint32_t g = 1; g <= p.group_count; ++g) spans.push_back(pyre::match_method(v, "span", std::vector<Value>{I(g)}).take());
  return "[" + json_of(pyre::match_method(v, "span", {}).take()) + "," + json_of(pyre::match_method(v, "groups", {}).take()) +
         "," + json_of(Value::from_list(spans)) + "]";
}

// Prints one line per case, in order; json.dumps escapes line feeds, so an answer cannot spread
// over two lines. The try is inside the loop, so a case that raises re.error still gets its line
// and the rest go on.
const char* kOracle = R"PY(
import json, re, sys
cases = json.load(open(sys.argv[1], encoding='utf-8'))
out = []
for op, pat, text, arg, repl, flags in cases:
    try:
        r = re.compile(pat, flags)
        if op == 'findall': res = r.findall(text, arg)
        elif op == 'split': res = r.split(text, arg)
        elif op == 'sub': res = r.sub(repl, text)
        else:
            m = getattr(r, op)(text, arg)
            res = None if m is None else [m.span(), m.groups(), [m.span(i) for i in range(1, r.groups + 1)]]
        out.append(json.dumps(res, separators=(',', ':')))
    except re.error:
        out.append('ERR')
sys.stdout.write('\n'.join(out) + '\n')
)PY";

std::vector<std::string> run_oracle(const std::vector<DiffCase>& cases) {
  std::string input = "[";
  for (size_t i = 0; i < cases.size(); ++i) {
    const DiffCase& c = cases[i];
    input += (i ? ",\n" : "");
    // The order of the fields must match the names the python loop unpacks: op, pattern, text,
    // argument, template, flags.
    input += "[" + json_str(c.op) + "," + json_str(c.pattern) + "," + json_str(c.text) + "," + std::to_string(c.arg) +
             "," + json_str(c.repl) + "," + std::to_string(c.flags) + "]";
  }
  input += "]";
  const testing_oracle::PythonRun run = testing_oracle::run_python_script(kOracle, input);
  // A failed run is reported here, but the lines are returned all the same, so callers must check
  // how many there are before they pair them with cases.
  EXPECT_EQ(run.status, 0) << run.err;
  return run.lines();
}

// Flags given inline or as the argument, and verbose texts that end in a
// comment; every wrapper form is used, and python3 must agree on each case.
TEST(RegexDifferential, FlagsInlineOrGivenAgreeWithPython) {
  struct FlagCase {
    const char* pattern;
    uint64_t flags;
  };
  // Many rows come in pairs, with a flag once inline and once as the argument. Some comments hold
  // a bracket, brace or parenthesis that must not be read as syntax. Each pattern needs at least
  // one character to match, so the walk's own rule for empty matches plays no part and no
  // exceptions are needed.
  const FlagCase patterns[] = {
      {"(?x)a b # c", 0},
      {"a b # c", pyre::kFlagVerbose},
      {"(?x)a{2} # {3}", 0},
      {"a{2} # {3}", pyre::kFlagVerbose},
      {"(?x) a   # one\n b # two", 0},
      {"(?x)(a) | b #)", 0},
      {"(?ix)A # c", 0},
      {"(?x:a b)c", 0},
      {"(?x:a # c\n)b", 0},
      {"a#b", 0},
      {"(?x)a\\# b", 0},
      {"(?x)[#] b", 0},
      {"(?m)a$", 0},
      {"a$", pyre::kFlagMultiline},
      {"(?m:a$)", 0},
      {"(?m:a$)|b$", 0},
      {"(?m)(?-m:a$)", 0},
      {"(?-m:a$)|b$", pyre::kFlagMultiline},
      {"(?x)a # [\nb$", 0},
      {"(?x)a # [\nb\\Z", 0},
      {"(?#[)a$", 0},
  };
  const char* texts[] = {"ab", "aab", "aa", "a b", "xaab", "ab\n", "a#b", "#b", "A", "c", "abc", "aac", "b",
                         "a\nb\na\n", "b\na", "ab\nb\n"};
  std::vector<DiffCase> cases;
  for (const FlagCase& p : patterns) {
    for (const char* text : texts) {
      // Seven cases for each pattern and text: three methods from two positions, and one findall.
      for (const char* op : {"search", "match", "fullmatch"})
        for (int64_t pos : {0, 1}) cases.push_back({op, p.pattern, text, pos, "", p.flags});
      cases.push_back({"findall", p.pattern, text, 0, "", p.flags});
    }
  }
  std::vector<std::string> want = run_oracle(cases);
  // Must stop the test here, because the loop below reads want by the index of the case.
  ASSERT_EQ(want.size(), cases.size()) << "python3 oracle did not answer";
  for (size_t i = 0; i < cases.size(); ++i) {
    const DiffCase& c = cases[i];
    EXPECT_EQ(ours(c), want[i]) << c.op << " pattern " << json_str(c.pattern) << " flags " << c.flags << " text "
                                << json_str(c.text) << " pos " << c.arg;
  }
}

TEST(RegexDifferential, AgreesWithPythonExceptWhereTheDialectDiffers) {
  // The last three patterns do not compile, and both sides have to answer "ERR" for them. The
  // patterns with stray braces, such as x{a}, do compile and take the braces literally.
  const std::vector<std::string> patterns = {
      "a", "a+", "ab|a", "(a)(b)?", "(?P<x>\\d+)-(?P<y>\\d+)", "\\d+", "\\s+", "\\w+", "\\bfoo\\b", "\\Bo",
      "[;,]\\s*", "x{2,3}", "x{,2}y", "x{a}", "x{2", "}", "a$", "^a", "\\Aa", "a\\Z", "(?m)^a", "(?i)\xc3\xa9",
      "[]a]", "[^]a]+", "[a[]", "\xc3\xa9+", "\\S+", "(?<=a)b", "(?<!a)b", "(?!a)\\w", "(?=\\w)\\w\\w", "(a|b)+c",
      "(\\w)\\1", "(?P<q>o)(?P=q)", "[\xe2\x80\x93-]", "[-+\xe2\x88\x92]?\\d+", ".", "(?s).+", ".+", "a.c",
      "(?:ab)+", "a+?b", "(a)|(b)|(c)", "[^\\s,]+", "\\$", "\\{", "[{}$]", "(\\d)(\\d)?", "\\w+@\\w+\\.\\w+",
      "\xe6\x97\xa5\\w", "[\xce\xb1-\xcf\x89]+", "(", "a{2,1}", "[b-a]",
  };
  const std::vector<std::string> texts = {
      "", "a", "aaa", "baaa", "ab ab", "abab", "12-34 5-6", "foo bar,foo;baz", "xxxxx", "xxy x{a}", "x{2",
      "a\n", "a\nb", "ba\nab\n", "\xc3\xa9\xc3\xa9 e \xc3\x89", "A\xe2\x80\x93" "B 4; C\xe2\x88\x92" "D",
      "na\xc3\xafve caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e text 12", "aabbcc", "a]b", "$1{2}",
      "\xce\xb1\xce\xb2\xce\xb3 \xce\xb4", "hello world, ok; x", "boo foo.", "a@b.c x@y.zz", "abc", "acbc",
  };
  std::vector<DiffCase> cases;
  for (const auto& pat : patterns) {
    for (const auto& text : texts) {
      for (const char* op : {"search", "match", "fullmatch"})
        for (int64_t pos : {0, 1, 3}) cases.push_back({op, pat, text, pos, ""});
      // Together with the next line this covers positions before the start and past the end, where
      // both sides move the position to the nearer end.
      cases.push_back({"search", pat, text, -2, ""});
      cases.push_back({"search", pat, text, 100, ""});
      cases.push_back({"findall", pat, text, 0, ""});
      cases.push_back({"findall", pat, text, 2, ""});
      cases.push_back({"split", pat, text, 0, ""});
      cases.push_back({"split", pat, text, 1, ""});
      cases.push_back({"sub", pat, text, 0, "<\\g<0>>"});
      // python reads a template before it looks for matches; this one only
      // where its group references are valid.
      auto compiled = pyre::compile(pat);
      // The table has patterns that fail to compile, so ok() comes first. Two groups are what the
      // template's \1 and \g<2> need.
      if (compiled.ok() && compiled.value()->group_count >= 2)
        cases.push_back({"sub", pat, text, 0, "[\\1|\\g<2>]\\n\\\\"});
    }
  }
  // Patterns that match the empty text: the walk from the start skips an
  // empty match right after a match, where python reports it and may then
  // find a longer match at the same place.
  const std::vector<std::string> empty_patterns = {"a*", "x?", "", "\\b", "(a)*", "a|", "|a", "\\s*", "$"};
  // Empty matches next to longer ones, between two-byte letters and before a final line feed are
  // the places where the two walks can part.
  const std::vector<std::string> empty_texts = {"", "a", "baaa", "aab", "x y", "b\xc3\xa9" "a\n"};
  for (const auto& pat : empty_patterns) {
    for (const auto& text : empty_texts) {
      cases.push_back({"search", pat, text, 1, ""});
      cases.push_back({"match", pat, text, 0, ""});
      cases.push_back({"fullmatch", pat, text, 0, ""});
      cases.push_back({"findall", pat, text, 0, ""});
      cases.push_back({"findall", pat, text, 1, ""});
      cases.push_back({"split", pat, text, 0, ""});
      cases.push_back({"sub", pat, text, 0, "-"});
    }
  }
  // Templates that the dialect reads in its own way.
  for (const char* repl : {"[\\0]", "x\\", "\\g\xc2\xab" "0>", "\\g<+1>", "\\b"})
    cases.push_back({"sub", "(b)", "abc", 0, repl});

  // Where the dialect deliberately differs from python: (op, pattern, text,
  // arg, repl) -> the expected answer.
  using Key = std::tuple<std::string, std::string, std::string, int64_t, std::string>;
  // The walk rows follow from the rule above; the last four are templates:
  // \0 is the whole match, a final backslash stays, the character after \g is
  // not checked, and \b is no escape of a template.
  const std::map<Key, std::string> exceptions = {
      {{"findall", "a*", "a", 0, ""}, R"(["a"])"},  // python ["a",""]
      {{"split", "a*", "a", 0, ""}, R"(["",""])"},  // python ["","",""]
      {{"sub", "a*", "a", 0, "-"}, R"("-")"},  // python "--"
      {{"findall", "a*", "baaa", 0, ""}, R"(["","aaa"])"},  // python ["","aaa",""]
      {{"split", "a*", "baaa", 0, ""}, R"(["","b",""])"},  // python ["","b","",""]
      {{"sub", "a*", "baaa", 0, "-"}, R"("-b-")"},  // python "-b--"
      {{"findall", "a*", "aab", 0, ""}, R"(["aa",""])"},  // python ["aa","",""]
      {{"split", "a*", "aab", 0, ""}, R"(["","b",""])"},  // python ["","","b",""]
      {{"sub", "a*", "aab", 0, "-"}, R"("-b-")"},  // python "--b-"
      {{"findall", "a*", "b\xc3\xa9" "a\n", 0, ""}, R"(["","","a",""])"},  // python ["","","a","",""]
      {{"split", "a*", "b\xc3\xa9" "a\n", 0, ""}, R"(["","b","\u00e9","\n",""])"},  // python ["","b","\u00e9","","\n",""]
      {{"sub", "a*", "b\xc3\xa9" "a\n", 0, "-"}, R"("-b-\u00e9-\n-")"},  // python "-b-\u00e9--\n-"
      {{"findall", "x?", "x y", 0, ""}, R"(["x","",""])"},  // python ["x","","",""]
      {{"split", "x?", "x y", 0, ""}, R"([""," ","y",""])"},  // python ["",""," ","y",""]
      {{"sub", "x?", "x y", 0, "-"}, R"("- -y-")"},  // python "-- -y-"
      {{"findall", "(a)*", "a", 0, ""}, R"(["a"])"},  // python ["a",""]
      {{"split", "(a)*", "a", 0, ""}, R"(["","a",""])"},  // python ["","a","",null,""]
      {{"sub", "(a)*", "a", 0, "-"}, R"("-")"},  // python "--"
      {{"findall", "(a)*", "baaa", 0, ""}, R"(["","a"])"},  // python ["","a",""]
      {{"split", "(a)*", "baaa", 0, ""}, R"(["",null,"b","a",""])"},  // python ["",null,"b","a","",null,""]
      {{"sub", "(a)*", "baaa", 0, "-"}, R"("-b-")"},  // python "-b--"
      {{"findall", "(a)*", "aab", 0, ""}, R"(["a",""])"},  // python ["a","",""]
      {{"split", "(a)*", "aab", 0, ""}, R"(["","a","b",null,""])"},  // python ["","a","",null,"b",null,""]
      {{"sub", "(a)*", "aab", 0, "-"}, R"("-b-")"},  // python "--b-"
      {{"findall", "(a)*", "b\xc3\xa9" "a\n", 0, ""}, R"(["","","a",""])"},  // python ["","","a","",""]
      {{"split", "(a)*", "b\xc3\xa9" "a\n", 0, ""}, R"(["",null,"b",null,"\u00e9","a","\n",null,""])"},  // python ["",null,"b",null,"\u00e9","a","",null,"\n",null,""]
      {{"sub", "(a)*", "b\xc3\xa9" "a\n", 0, "-"}, R"("-b-\u00e9-\n-")"},  // python "-b-\u00e9--\n-"
      {{"findall", "a|", "a", 0, ""}, R"(["a"])"},  // python ["a",""]
      {{"split", "a|", "a", 0, ""}, R"(["",""])"},  // python ["","",""]
      {{"sub", "a|", "a", 0, "-"}, R"("-")"},  // python "--"
      {{"findall", "a|", "baaa", 0, ""}, R"(["","a","a","a"])"},  // python ["","a","a","a",""]
      {{"split", "a|", "baaa", 0, ""}, R"(["","b","","",""])"},  // python ["","b","","","",""]
      {{"sub", "a|", "baaa", 0, "-"}, R"("-b---")"},  // python "-b----"
      {{"findall", "a|", "aab", 0, ""}, R"(["a","a",""])"},  // python ["a","a","",""]
      {{"split", "a|", "aab", 0, ""}, R"(["","","b",""])"},  // python ["","","","b",""]
      {{"sub", "a|", "aab", 0, "-"}, R"("--b-")"},  // python "---b-"
      {{"findall", "a|", "b\xc3\xa9" "a\n", 0, ""}, R"(["","","a",""])"},  // python ["","","a","",""]
      {{"split", "a|", "b\xc3\xa9" "a\n", 0, ""}, R"(["","b","\u00e9","\n",""])"},  // python ["","b","\u00e9","","\n",""]
      {{"sub", "a|", "b\xc3\xa9" "a\n", 0, "-"}, R"("-b-\u00e9-\n-")"},  // python "-b-\u00e9--\n-"
      {{"findall", "|a", "a", 0, ""}, R"(["",""])"},  // python ["","a",""]
      {{"split", "|a", "a", 0, ""}, R"(["","a",""])"},  // python ["","","",""]
      {{"sub", "|a", "a", 0, "-"}, R"("-a-")"},  // python "---"
      {{"findall", "|a", "baaa", 0, ""}, R"(["","","","",""])"},  // python ["","","a","","a","","a",""]
      {{"findall", "|a", "baaa", 1, ""}, R"(["","","",""])"},  // python ["","a","","a","","a",""]
      {{"split", "|a", "baaa", 0, ""}, R"(["","b","a","a","a",""])"},  // python ["","b","","","","","","",""]
      {{"sub", "|a", "baaa", 0, "-"}, R"("-b-a-a-a-")"},  // python "-b-------"
      {{"findall", "|a", "aab", 0, ""}, R"(["","","",""])"},  // python ["","a","","a","",""]
      {{"findall", "|a", "aab", 1, ""}, R"(["","",""])"},  // python ["","a","",""]
      {{"split", "|a", "aab", 0, ""}, R"(["","a","a","b",""])"},  // python ["","","","","","b",""]
      {{"sub", "|a", "aab", 0, "-"}, R"("-a-a-b-")"},  // python "-----b-"
      {{"findall", "|a", "b\xc3\xa9" "a\n", 0, ""}, R"(["","","","",""])"},  // python ["","","","a","",""]
      {{"findall", "|a", "b\xc3\xa9" "a\n", 1, ""}, R"(["","","",""])"},  // python ["","","a","",""]
      {{"split", "|a", "b\xc3\xa9" "a\n", 0, ""}, R"(["","b","\u00e9","a","\n",""])"},  // python ["","b","\u00e9","","","\n",""]
      {{"sub", "|a", "b\xc3\xa9" "a\n", 0, "-"}, R"("-b-\u00e9-a-\n-")"},  // python "-b-\u00e9---\n-"
      {{"findall", "\\s*", "x y", 0, ""}, R"([""," ",""])"},  // python [""," ","",""]
      {{"split", "\\s*", "x y", 0, ""}, R"(["","x","y",""])"},  // python ["","x","","y",""]
      {{"sub", "\\s*", "x y", 0, "-"}, R"("-x-y-")"},  // python "-x--y-"
      {{"findall", "\\s*", "b\xc3\xa9" "a\n", 0, ""}, R"(["","","","\n"])"},  // python ["","","","\n",""]
      {{"split", "\\s*", "b\xc3\xa9" "a\n", 0, ""}, R"(["","b","\u00e9","a",""])"},  // python ["","b","\u00e9","a","",""]
      {{"sub", "\\s*", "b\xc3\xa9" "a\n", 0, "-"}, R"("-b-\u00e9-a-")"},  // python "-b-\u00e9-a--"
      {{"sub", "(b)", "abc", 0, "[\\0]"}, R"("a[b]c")"},  // python "a[\u0000]c"
      {{"sub", "(b)", "abc", 0, "x\\"}, R"("ax\\c")"},  // python ERR
      {{"sub", "(b)", "abc", 0, "\\g\xc2\xab" "0>"}, R"("abc")"},  // python ERR
      {{"sub", "(b)", "abc", 0, "\\b"}, R"(ERR)"},  // python "a\bc"
  };

  std::vector<std::string> want = run_oracle(cases);
  // As in the test above, the answers are matched to the cases by index, so a short reply has to
  // end the test.
  ASSERT_EQ(want.size(), cases.size()) << "python3 oracle did not answer";
  size_t checked = 0, excepted = 0;
  std::set<Key> used;
  for (size_t i = 0; i < cases.size(); ++i) {
    const DiffCase& c = cases[i];
    // The key has no flags because no case in this table sets them.
    Key key{c.op, c.pattern, c.text, c.arg, c.repl};
    std::string got = ours(c);
    // An example of a listed difference: findall of |a on "a". Python reports the empty match at
    // 0, then tries again there and finds "a", then the empty match at 1. The walk here moves on
    // after the first one and reports two empty texts.
    auto ex = exceptions.find(key);
    std::string expected = want[i];
    if (ex != exceptions.end()) {
      expected = ex->second;
      used.insert(key);
      ++excepted;
      // Python must still differ from the listed answer. If both came to agree, the row would hide
      // nothing but would also be out of date, and this reports it.
      EXPECT_NE(want[i], expected) << "not an exception any more: " << c.op << " " << json_str(c.pattern) << " "
                                   << json_str(c.text);
    }
    EXPECT_EQ(got, expected) << c.op << " pattern " << json_str(c.pattern) << " text " << json_str(c.text) << " arg "
                             << c.arg << " repl " << json_str(c.repl) << " python " << want[i];
    ++checked;
  }
  // A set counts each key once, however many cases share it. A row with a misspelt key is not
  // looked up by any case, so the sizes differ.
  EXPECT_EQ(used.size(), exceptions.size()) << "an exception names no case of the table";
  // Guards against a table that has shrunk by accident and passes because little was compared.
  EXPECT_GT(checked, 10000u);
  EXPECT_GT(excepted, 0u);
}

}  // namespace
