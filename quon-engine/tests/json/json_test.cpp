// Tests of the JSON reader and writer: the public conformance corpus, number
// texts, member order, depth limit, error positions and escaping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<json::Value> parse(std::string_view text) {
  json::ParseError err;
  return json::parse(text, &err);
}

json::ParseError parse_error(std::string_view text) {
  json::ParseError err;
  err.message = "<accepted>";
  auto v = json::parse(text, &err);
  EXPECT_FALSE(v.has_value()) << "accepted: " << text.substr(0, 80);
  return err;
}

const std::filesystem::path kCorpus = QUON_TESTDATA_DIR "/json-conformance/test_parsing/";

std::vector<std::filesystem::path> corpus_files(const std::string& prefix) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------
// Conformance corpus

TEST(JsonCorpus, AcceptsEveryYFile) {
  auto files = corpus_files("y_");
  ASSERT_GT(files.size(), 50u);
  for (const auto& p : files) {
    json::ParseError err;
    auto v = json::parse(read_file(p), &err);
    EXPECT_TRUE(v.has_value()) << p.filename() << ": " << err.to_string();
  }
}

TEST(JsonCorpus, RefusesEveryNFile) {
  auto files = corpus_files("n_");
  ASSERT_GT(files.size(), 100u);
  for (const auto& p : files) {
    json::ParseError err;
    auto v = json::parse(read_file(p), &err);
    EXPECT_FALSE(v.has_value()) << p.filename();
    if (!v) {
      EXPECT_FALSE(err.message.empty()) << p.filename();
      EXPECT_GE(err.line, 1) << p.filename();
      EXPECT_GE(err.column, 1) << p.filename();
    }
  }
}

// The i_ files leave the answer open; this reader's answers are fixed here:
// every number is accepted (its text is kept), and anything that is not
// valid UTF-8 or holds a lone surrogate is refused, as is a byte order mark.
// Past its bound the reader only checks the text: every file of the corpus
// is accepted or refused as by the full reading, with the same error, at
// any bound; what it builds is the first values, in document order.
TEST(JsonCorpus, ABoundedReadingChecksAsTheFullOne) {
  std::vector<std::filesystem::path> files = corpus_files("y_");
  for (const auto& p : corpus_files("n_")) files.push_back(p);
  for (const auto& p : corpus_files("i_")) files.push_back(p);
  ASSERT_GT(files.size(), 100u);
  for (const auto& p : files) {
    const std::string text = read_file(p);
    json::ParseError full_err;
    const std::optional<json::Value> full = json::parse(text, &full_err);
    for (const size_t bound : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{1000}}) {
      json::ParseError err;
      bool cut = false;
      const std::optional<json::Value> v = json::parse_bounded(text, &err, bound, cut);
      ASSERT_EQ(v.has_value(), full.has_value()) << p.filename() << " " << bound;
      if (!v) {
        EXPECT_EQ(err.to_string(), full_err.to_string()) << p.filename() << " " << bound;
      } else if (!cut) {
        EXPECT_EQ(*v, *full) << p.filename() << " " << bound;
      }
    }
  }
}

TEST(JsonReader, BoundedReadingBuildsTheFirstValuesAndTheOutermostTexts) {
  bool cut = false;
  constexpr std::string_view kKept[] = {"k", "t"};
  std::optional<json::Value> v = json::parse_bounded(
      R"({"a":[1,2,3,4],"k":"x","b":{"c":[5]},"t":"y","u":"z","n":7})", nullptr, 4, cut, kKept);
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(cut);
  // The object, "a", its 1 and 2; then only the outermost texts asked for.
  EXPECT_EQ(json::write(*v), R"({"a":[1,2],"k":"x","t":"y"})");
  v = json::parse_bounded(R"({"a":[1,2]})", nullptr, 4, cut);
  EXPECT_FALSE(cut);
  EXPECT_EQ(json::write(*v), R"({"a":[1,2]})");
  // A container keeps its type, past the bound too.
  v = json::parse_bounded(R"([1,2,3])", nullptr, 0, cut);
  EXPECT_TRUE(cut);
  EXPECT_EQ(json::write(*v), "[]");
}

// A list of numbers read from outside is held as its texts: it reads,
// writes, compares and changes as the same list read item by item, and a
// list that holds anything else, or that the bound cuts, as before.
TEST(JsonReader, BoundedReadingHoldsListsOfNumbersAsTheirTexts) {
  struct Row {
    std::string_view text;
    size_t bound;
    std::string_view written;  // what the bounded reading writes
    bool numbers;              // whether its outermost list is held as texts
  };
  const Row rows[] = {
      {"[1,-2.50,3e+2,0,-0,1E-999,1e999]", 1000, "[1,-2.50,3e+2,0,-0,1E-999,1e999]", true},
      {"[ 1 , 2 ]", 1000, "[1,2]", true},
      {"[1,\"a\",2]", 1000, "[1,\"a\",2]", false},
      {"[1,2,[3,4]]", 1000, "[1,2,[3,4]]", false},
      {"[1,null]", 1000, "[1,null]", false},
      {"[[1,2],[3],[]]", 1000, "[[1,2],[3],[]]", false},
      {"[1,2,3,4]", 3, "[1,2]", true},
      {"[1,[2,3],4]", 2, "[1]", true},
      {"[[1,2,3],[4,5]]", 4, "[[1,2]]", false},
      {"{\"a\":[7,8],\"b\":[9]}", 1000, "{\"a\":[7,8],\"b\":[9]}", false},
  };
  for (const Row& r : rows) {
    bool cut = false;
    const std::optional<json::Value> v = json::parse_bounded(r.text, nullptr, r.bound, cut);
    ASSERT_TRUE(v.has_value()) << r.text;
    EXPECT_EQ(json::write(*v), r.written) << r.text;
    EXPECT_EQ(v->number_list() != nullptr, r.numbers) << r.text;
    // The same as the full reading of what was kept, item by item.
    const std::optional<json::Value> full = parse(r.written);
    ASSERT_TRUE(full.has_value()) << r.text;
    EXPECT_TRUE(*v == *full && *full == *v) << r.text;
    ASSERT_EQ(v->items().size(), full->items().size()) << r.text;
    for (size_t i = 0; i < v->items().size(); ++i) {
      EXPECT_EQ(v->items()[i].type(), full->items()[i].type()) << r.text << " item " << i;
      EXPECT_EQ(v->items()[i].text(), full->items()[i].text()) << r.text << " item " << i;
    }
    if (v->is_array()) {
      EXPECT_TRUE(v->text().empty() && v->members().empty()) << r.text;
    }
  }
  // A copy shares the texts; a change of its items is its own.
  bool cut = false;
  const std::optional<json::Value> v = json::parse_bounded("[1,2]", nullptr, 100, cut);
  json::Value copy = *v;
  copy.push(json::Value::number(int64_t{3}));
  EXPECT_EQ(json::write(copy), "[1,2,3]");
  EXPECT_EQ(json::write(*v), "[1,2]");
  EXPECT_EQ(v->items().size(), 2u);
  EXPECT_FALSE(*v == copy);
}

TEST(JsonCorpus, AnswersEveryIFileAsDecided) {
  auto files = corpus_files("i_");
  ASSERT_GT(files.size(), 10u);
  for (const auto& p : files) {
    std::string name = p.filename().string();
    std::string text = read_file(p);
    json::ParseError err;
    auto v = json::parse(text, &err);
    if (name.rfind("i_number_", 0) == 0) {
      EXPECT_TRUE(v.has_value()) << name << ": " << err.to_string();
      if (v) {
        ASSERT_TRUE(v->is_array()) << name;
        ASSERT_EQ(v->items().size(), 1u) << name;
        EXPECT_EQ("[" + v->items()[0].text() + "]", text.substr(0, text.find(']') + 1)) << name;
      }
    } else {
      EXPECT_FALSE(v.has_value()) << name;
    }
  }
}

// ---------------------------------------------------------------------------
// Values and member order

TEST(JsonReader, KeepsMemberOrderAndDuplicates) {
  auto v = parse(R"({"b":1,"a":2,"b":3,"":4})");
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->is_object());
  const auto& m = v->members();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].first, "b");
  EXPECT_EQ(m[0].second.text(), "1");
  EXPECT_EQ(m[1].first, "a");
  EXPECT_EQ(m[2].first, "b");
  EXPECT_EQ(m[2].second.text(), "3");
  EXPECT_EQ(m[3].first, "");
  ASSERT_NE(v->find("b"), nullptr);
  EXPECT_EQ(v->find("b")->text(), "1");  // the first of the duplicates
  EXPECT_EQ(v->find("c"), nullptr);
  EXPECT_EQ(json::write(*v), R"({"b":1,"a":2,"b":3,"":4})");
}

TEST(JsonReader, ReadsEveryType) {
  auto v = parse(" \t\r\n[null , true,false,\"x\",-1.5e+3,[],{}] \n");
  ASSERT_TRUE(v);
  const auto& it = v->items();
  ASSERT_EQ(it.size(), 7u);
  EXPECT_TRUE(it[0].is_null());
  EXPECT_TRUE(it[1].is_bool() && it[1].as_bool());
  EXPECT_TRUE(it[2].is_bool() && !it[2].as_bool());
  EXPECT_TRUE(it[3].is_string());
  EXPECT_EQ(it[3].text(), "x");
  EXPECT_TRUE(it[4].is_number());
  EXPECT_EQ(it[4].text(), "-1.5e+3");
  EXPECT_TRUE(it[5].is_array() && it[5].items().empty());
  EXPECT_TRUE(it[6].is_object() && it[6].members().empty());
}

TEST(JsonReader, DecodesEscapesAndSurrogatePairs) {
  struct Case {
    const char* json;
    std::string text;
  };
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\u0000")", std::string(1, '\0')},
      {R"("\uD834\uDD1E")", "\xF0\x9D\x84\x9E"},  // U+1D11E
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"\"\xE2\x82\xAC \xF0\x9F\x98\x80\"", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\"\x7F\"", "\x7F"},
  };
  for (const auto& c : cases) {
    auto v = parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->text(), c.text) << c.json;
  }
}

TEST(JsonReader, RefusesMalformedText) {
  const char* cases[] = {
      "",
      "   ",
      "[1,]",
      "{\"a\":1,}",
      "[1 2]",
      "{\"a\" 1}",
      "{a:1}",
      "{'a':1}",
      "01",
      "-01",
      "+1",
      ".5",
      "5.",
      "1e",
      "1e+",
      "-",
      "1.e3",
      "[1] x",
      "1 2",
      "tru",
      "nul",
      "True",
      "NaN",
      "Infinity",
      "\"abc",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\uD800\"",        // lone high surrogate
      "\"\\uDC00\"",        // lone low surrogate
      "\"\\uD800\\u0041\"",  // high surrogate followed by a non-surrogate
      "\"\\uDC00\\uD800\"",  // the pair reversed
      "\"a\tb\"",           // raw control characters
      "\"a\nb\"",
      "\"\x80\"",                  // lone continuation byte
      "\"\xC0\xAF\"",              // overlong '/'
      "\"\xC1\xBF\"",              // overlong
      "\"\xE0\x80\xAF\"",          // overlong 3 bytes
      "\"\xF0\x80\x80\xAF\"",      // overlong 4 bytes
      "\"\xED\xA0\x80\"",          // surrogate U+D800 in UTF-8
      "\"\xED\xBF\xBF\"",          // surrogate U+DFFF in UTF-8
      "\"\xF4\x90\x80\x80\"",      // above U+10FFFF
      "\"\xF5\x80\x80\x80\"",      // byte above F4
      "\"\xFF\"",
      "\"\xE2\x82\"",              // truncated
      "\"\xF0\x9F\x98\"",          // truncated
      "\"\xF0\x9F\x98x\"",         // truncated, then ASCII
      "\"\xE2\x82x\"",
      "\xEF\xBB\xBF{}",            // byte order mark
      "\f[]",                      // form feed is not JSON white space
      "[]\v",
      "[1,,2]",
      "[,1]",
      "{,}",
      "{\"a\":}",
      "{\"a\"}",
      "[",
      "{",
      "]",
  };
  for (const char* c : cases) {
    json::ParseError err = parse_error(c);
    EXPECT_FALSE(err.message.empty()) << c;
  }
  // A NUL inside a string (the case above stops at the NUL as a C string).
  parse_error(std::string_view("\"a\0b\"", 5));
  parse_error(std::string_view("[1]\0", 4));
}

TEST(JsonReader, ErrorMessages) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"[1 2]", "expected ',' or ']'"},
      {"{\"a\":1 \"b\":2}", "expected ',' or '}'"},
      {"[1 ", "expected ',' or ']', found the end of the text"},
      {"{\"a\":[]", "expected ',' or '}', found the end of the text"},
      {"{\"a\" 1}", "expected ':' after the member name"},
      {"[1] 2", "unexpected characters after the JSON value"},
      {"\"\xC0\xAF\"", "invalid UTF-8"},
      {"[1,]", "trailing comma before ']'"},
      {"01", "leading zeros are not allowed in numbers"},
      {"\"\\uDC00\"", "lone low surrogate in a \\u escape"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_error(c.json).message, c.message) << c.json;
  }
}

// ---------------------------------------------------------------------------
// Numbers

TEST(JsonNumbers, KeepTheirTextExactly) {
  std::string big(5000, '7');
  big[0] = '9';
  const std::string cases[] = {"0",     "-0",     "0.1",    "1e999", "-1e-999", "1E+2",
                               "0e0",   "-0.0e-0", "123456789012345678901234567890", big,
                               "-" + big, big + ".5e-5000"};
  for (const auto& c : cases) {
    auto v = parse(c);
    ASSERT_TRUE(v) << c.substr(0, 40);
    ASSERT_TRUE(v->is_number());
    EXPECT_EQ(v->text(), c);
    EXPECT_EQ(json::write(*v), c);
    auto arr = parse("[" + c + "]");
    ASSERT_TRUE(arr);
    EXPECT_EQ(json::write(*arr), "[" + c + "]");
  }
}

TEST(JsonNumbers, ToDoubleRoundsCorrectlyAndSaturates) {
  struct Case {
    std::string text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"0.1", 0.1},
      {"-2.5", -2.5},
      {"1e999", inf},
      {"-1e999", -inf},
      {"1e-999", 0.0},
      {"4.9e-324", 4.9e-324},
      {"2.4e-324", 0.0},  // below half of the smallest subnormal
      {"2.5e-324", 4.9e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.7976931348623159e308", inf},
      // Halfway between 2^53 and 2^53+2: ties to even.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000000000000000000001", 9007199254740994.0},
      {"1" + std::string(400, '0') + "e-400", 1.0},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
  };
  for (const auto& c : cases) {
    auto v = parse(c.text);
    ASSERT_TRUE(v) << c.text;
    auto d = v->to_double();
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(*d, c.value) << c.text;
  }
  auto neg_zero = parse("-1e-999")->to_double();
  ASSERT_TRUE(neg_zero);
  EXPECT_EQ(*neg_zero, 0.0);
  EXPECT_TRUE(std::signbit(*neg_zero));
  auto minus0 = parse("-0")->to_double();
  ASSERT_TRUE(minus0);
  EXPECT_TRUE(std::signbit(*minus0));
  EXPECT_EQ(*parse(std::string(5000, '9'))->to_double(), inf);
  EXPECT_FALSE(json::Value::string("1").to_double());
  EXPECT_FALSE(json::Value().to_double());
}

TEST(JsonNumbers, ToI64OnlyForIntegerTextsThatFit) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
    bool integer_text;
  };
  const Case cases[] = {
      {"0", 0, true},
      {"-0", 0, true},
      {"42", 42, true},
      {"-42", -42, true},
      {"9223372036854775807", INT64_MAX, true},
      {"-9223372036854775808", INT64_MIN, true},
      {"9223372036854775808", std::nullopt, true},
      {"-9223372036854775809", std::nullopt, true},
      {"100000000000000000000000", std::nullopt, true},
      {"1.0", std::nullopt, false},
      {"1e2", std::nullopt, false},
      {"1E2", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto v = parse(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->to_i64(), c.value) << c.text;
    EXPECT_EQ(json::number_to_i64(c.text), c.value) << c.text;
    EXPECT_EQ(v->is_integer_text(), c.integer_text) << c.text;
  }
  EXPECT_FALSE(json::Value::string("1").to_i64());
  EXPECT_FALSE(json::Value::string("1").is_integer_text());
}

// plain_string reads eight bytes at a time: a byte that ends the plain run
// is put at every offset from the opening quote, so that it falls at every
// place of a word and past the last whole word, with the text ending at
// every place after it too. What the general reader makes of the same
// string is the oracle.
TEST(JsonPlainString, AgreesWithTheReaderWhereverTheStringStops) {
  struct Stop {
    std::string bytes;
    bool plain;  // the string stays plain (the reader's text is the bytes)
  } stops[] = {
      {"", true},           {"\xc3\xa9", true},   {"\xe2\x82\xac", true}, {"\xf0\x9f\x98\x80", true},
      {"\x7f", true},       {"\\n", false},       {"\\\"", false},        {std::string(1, '\0'), false},
      {"\x01", false},      {"\x1f", false},      {"\n", false},          {"\xc3", false},
      {"\xff", false},      {"\x80", false},      {"\xed\xa0\x80", false}, {"\xc3\x28", false},
  };
  for (const Stop& stop : stops) {
    for (size_t before = 0; before <= 17; ++before) {
      for (size_t after = 0; after <= 9; ++after) {
        const std::string contents = std::string(before, 'a') + stop.bytes + std::string(after, 'b');
        for (const std::string& tail : {std::string("\""), std::string("\"]"), std::string("\",\"xxxxxxxxxxx\"]"),
                                        std::string()}) {
          const std::string doc = "[\"" + contents + tail;
          size_t pos = 1;
          std::string_view got;
          const bool taken = json::plain_string(doc, pos, got);
          const bool closed = !tail.empty();
          ASSERT_EQ(taken, stop.plain && closed) << testing::PrintToString(doc);
          if (taken) {
            EXPECT_EQ(got, contents);
            EXPECT_EQ(pos, 2 + contents.size() + 1);
            // The general reader reads the same text.
            std::optional<json::Value> v = parse(doc.substr(0, pos) + "]");
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->items().at(0).text(), contents);
          } else {
            EXPECT_EQ(pos, 1u);
          }
        }
      }
    }
  }
}

TEST(JsonNumbers, BuiltFromNumbers) {
  EXPECT_EQ(json::Value::number(int64_t{0}).text(), "0");
  EXPECT_EQ(json::Value::number(int64_t{-17}).text(), "-17");
  EXPECT_EQ(json::Value::number(INT64_MIN).text(), "-9223372036854775808");
  EXPECT_EQ(json::Value::number(INT64_MAX).text(), "9223372036854775807");

  struct Case {
    double d;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},   {90.0, "90.0"}, {1e-05, "1e-05"}, {1.5e16, "1.5e+16"},
      {0.0, "0.0"},   {-0.0, "0.0"},  {-2.5, "-2.5"},   {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    json::Value v = json::Value::number(c.d);
    ASSERT_TRUE(v.is_number()) << c.text;
    EXPECT_EQ(v.text(), c.text);
    // Whatever it writes must be JSON that reads back to the same double.
    auto back = parse(json::write(v));
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->to_double(), c.d == 0.0 ? 0.0 : c.d);
  }
  EXPECT_TRUE(json::Value::number(std::numeric_limits<double>::infinity()).is_null());
  EXPECT_TRUE(json::Value::number(-std::numeric_limits<double>::infinity()).is_null());
  EXPECT_TRUE(json::Value::number(std::nan("")).is_null());
  EXPECT_EQ(json::write(json::Value::number(std::nan(""))), "null");
}

// ---------------------------------------------------------------------------
// Depth

std::string nested(int depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

std::string nested_objects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(depth, '}');
  return s;
}

TEST(JsonDepth, AcceptsTheLimitAndRefusesOneMore) {
  ASSERT_EQ(json::kMaxDepth, 128);
  EXPECT_TRUE(parse(nested(128, '[', ']')));
  EXPECT_TRUE(parse(nested_objects(127)));
  EXPECT_TRUE(parse(nested_objects(128)));
  // Arrays and objects count together.
  std::string mixed;
  for (int i = 0; i < 64; ++i) mixed += "[{\"k\":";
  mixed += "0";
  for (int i = 0; i < 64; ++i) mixed += "}]";
  EXPECT_TRUE(parse(mixed));
  EXPECT_FALSE(parse("[" + mixed + "]"));

  json::ParseError e = parse_error(nested(129, '[', ']'));
  EXPECT_EQ(e.message, "nesting deeper than 128 levels");
  EXPECT_EQ(e.line, 1);
  EXPECT_EQ(e.column, 129);  // at the bracket that opens level 129
  EXPECT_EQ(parse_error(nested_objects(129)).message, "nesting deeper than 128 levels");

  // Depth counts arrays open at once, not arrays in all.
  std::string wide = "[";
  for (int i = 0; i < 1000; ++i) wide += (i ? "," : "") + nested(100, '[', ']');
  wide += "]";
  EXPECT_TRUE(parse(wide));
}

TEST(JsonDepth, HundredThousandLevelsAreRefusedWithoutCrash) {
  for (char open : {'[', '{'}) {
    std::string deep(100000, open);
    json::ParseError e = parse_error(deep);
    if (open == '[') {
      EXPECT_EQ(e.message, "nesting deeper than 128 levels");
    }
  }
  std::string deep_closed = nested(100000, '[', ']');
  EXPECT_EQ(parse_error(deep_closed).message, "nesting deeper than 128 levels");
  std::string deep_objects = nested_objects(100000);
  EXPECT_EQ(parse_error(deep_objects).message, "nesting deeper than 128 levels");
}

// ---------------------------------------------------------------------------
// Error positions

TEST(JsonErrors, LineAndColumn) {
  struct Case {
    std::string json;
    int line;
    int column;
  };
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7},
      {"[1,\n 2,\n 3 4]", 3, 4},
      {"[1,\r\n 2 x]", 2, 4},    // CR LF is one line break
      {"[1,\r 2 x]", 2, 4},      // so is a lone CR
      {"[\"\xC3\xA9\", x]", 1, 7},  // é is one character, two bytes
      {"{\"\xE2\x82\xAC\xF0\x9F\x98\x80\":\n \"\xC3\xA9\xC3\xA9\" ]", 2, 7},
      {"[\"\xC3\xA9\xC3\xA9\xC2\"]", 1, 5},  // at the truncated sequence
      {"\t[1,]", 1, 5},
      {"", 1, 1},
      {"[1] x", 1, 5},
  };
  for (const auto& c : cases) {
    json::ParseError e = parse_error(c.json);
    EXPECT_EQ(e.line, c.line) << c.json << " -> " << e.to_string();
    EXPECT_EQ(e.column, c.column) << c.json << " -> " << e.to_string();
  }
}

TEST(JsonErrors, ToString) {
  json::ParseError e{"expected ',' or ']'", 3, 14};
  EXPECT_EQ(e.to_string(), "expected ',' or ']' at line 3 column 14");
  json::ParseError real = parse_error("[1,\n2 3]");
  EXPECT_EQ(real.to_string(), "expected ',' or ']' at line 2 column 3");
}

TEST(JsonErrors, NullErrorPointerIsAllowed) {
  EXPECT_FALSE(json::parse("[1,]", nullptr));
  EXPECT_TRUE(json::parse("[1]", nullptr));
}

// ---------------------------------------------------------------------------
// Writer

TEST(JsonWriter, EscapesStrings) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"\x1b[0m", R"("\u001b[0m")"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // Bytes that are not UTF-8 would make text no reader accepts.
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},
      {"\xF0\x9F\x98x", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    json::write_string(c.text, out);
    EXPECT_EQ(out, c.json);
    EXPECT_EQ(json::write(json::Value::string(c.text)), c.json);
    EXPECT_TRUE(parse(out)) << out;
  }
  // Every byte below 0x80 survives a write and a read.
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  auto back = parse(json::write(json::Value::string(all)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text(), all);
}

// Texts are written sixteen bytes at a time, so every byte that needs care
// is tried at every place in texts of every length up to three such chunks,
// among plain bytes that lie right next to the ones that need care (space,
// '!', '#', '[', ']', '~').
TEST(JsonWriter, EscapesAtEveryPlaceInLongTexts) {
  struct Case {
    std::string bytes;
    std::string written;
  };
  const Case cases[] = {
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\n", "\\n"},
      {std::string(1, '\0'), "\\u0000"},
      {"\x1f", "\\u001f"},
      {"\x7f", "\\u007f"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\x80", "\xEF\xBF\xBD"},
  };
  const std::string plain = " !#[]~azAZ09()";
  for (const Case& c : cases) {
    for (size_t n = c.bytes.size(); n <= 48; ++n) {
      std::string filler;
      for (size_t i = 0; i < n; ++i) filler += plain[i % plain.size()];
      for (size_t at = 0; at + c.bytes.size() <= n; ++at) {
        const std::string before = filler.substr(0, at);
        const std::string after = filler.substr(at + c.bytes.size());
        std::string out;
        json::write_string(before + c.bytes + after, out);
        ASSERT_EQ(out, "\"" + before + c.written + after + "\"") << "length " << n << ", at " << at;
        // The same bytes twice, sixteen plain bytes apart.
        if (at + 17 + c.bytes.size() <= n) {
          const std::string gap = filler.substr(at + c.bytes.size(), 16);
          out.clear();
          json::write_string(before + c.bytes + gap + c.bytes, out);
          ASSERT_EQ(out, "\"" + before + c.written + gap + c.written + "\"") << "length " << n << ", at " << at;
        }
      }
    }
  }
  // Plain texts of every length come back as they are.
  std::string text;
  for (size_t n = 0; n <= 48; ++n) {
    std::string out;
    json::write_string(text, out);
    EXPECT_EQ(out, "\"" + text + "\"");
    text += plain[n % plain.size()];
  }
}

TEST(JsonWriter, BuildsCompactText) {
  json::Value obj = json::Value::object();
  obj.add("name", json::Value::string("x"));
  obj.add("n", json::Value::number(int64_t{3}));
  obj.add("f", json::Value::number(0.5));
  json::Value list = json::Value::array();
  list.push(json::Value());
  list.push(json::Value::boolean(true));
  list.push(json::Value::boolean(false));
  list.push(json::Value::number_text("1e999"));
  obj.add("list", list);
  obj.add("empty", json::Value::object());
  EXPECT_EQ(json::write(obj),
            R"({"name":"x","n":3,"f":0.5,"list":[null,true,false,1e999],"empty":{}})");
  std::string out = "prefix:";
  json::write_to(list, out);
  EXPECT_EQ(out, "prefix:[null,true,false,1e999]");
}

TEST(JsonWriter, WriteOfParseGivesTheCompactInputBack) {
  const std::string cases[] = {
      "null",
      "true",
      "false",
      "0",
      "-0",
      "1e999",
      "-1.25E-7",
      "\"\"",
      "\"a\\\"b\\\\c\\n\\u0001\\u007f\"",
      "\"caf\xC3\xA9\"",
      "[]",
      "{}",
      "[[],[[]],{}]",
      R"({"a":[1,2,{"b":null}],"c":"d","a":true})",
      R"([{"":""},{"x":{"y":{"z":[0.5,-0,1E+2]}}}])",
      "[" + std::string(3000, '1') + "]",
      nested(128, '[', ']'),
  };
  for (const auto& c : cases) {
    auto v = parse(c);
    ASSERT_TRUE(v) << c.substr(0, 60);
    EXPECT_EQ(json::write(*v), c);
  }
  // Escapes that the writer spells otherwise read to the same value.
  auto v = parse(R"(["\/","\u0041","\u00E9","\uD83D\uDE00"])");
  ASSERT_TRUE(v);
  EXPECT_EQ(json::write(*v), "[\"/\",\"A\",\"\xC3\xA9\",\"\xF0\x9F\x98\x80\"]");
  // White space goes.
  EXPECT_EQ(json::write(*parse(" { \"a\" : [ 1 , 2 ] } ")), R"({"a":[1,2]})");
}

// ---------------------------------------------------------------------------
// Equality

TEST(JsonValue, EqualityIsStructural) {
  auto eq = [](const char* a, const char* b) { return *parse(a) == *parse(b); };
  EXPECT_TRUE(eq(R"({"a":[1,"x",null]})", R"( { "a" : [ 1 , "x" , null ] } )"));
  EXPECT_TRUE(eq(R"("\u0041")", R"("A")"));
  EXPECT_FALSE(eq("1", "1.0"));  // numbers compare by text
  EXPECT_FALSE(eq("0", "-0"));
  EXPECT_FALSE(eq("1", "\"1\""));
  EXPECT_FALSE(eq("true", "false"));
  EXPECT_FALSE(eq("null", "false"));
  EXPECT_FALSE(eq("[]", "{}"));
  EXPECT_FALSE(eq("[1,2]", "[2,1]"));
  EXPECT_FALSE(eq("[1]", "[1,1]"));
  EXPECT_FALSE(eq(R"({"a":1,"b":2})", R"({"b":2,"a":1})"));  // order counts
  EXPECT_FALSE(eq(R"({"a":1})", R"({"b":1})"));
  EXPECT_FALSE(eq(R"({"a":1})", R"({"a":1,"a":1})"));
  EXPECT_TRUE(json::Value() == json::Value::null());
  EXPECT_TRUE(json::Value::number(int64_t{5}) == *parse("5"));
}

}  // namespace
