// The check of formula trees: every tag's argument rules and the message of
// each fault, and the group node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "math/formula_tree.h"

namespace {

json::Value parse(const std::string& text) {
  json::ParseError err;
  std::optional<json::Value> v = json::parse(text, &err);
  EXPECT_TRUE(v.has_value()) << text << ": " << err.to_string();
  return v.value_or(json::Value());
}

struct Case {
  const char* tree;
  const char* fault;  // "" when the tree is accepted
};

TEST(CheckFormula, AcceptsOrNamesTheFirstFault) {
  const std::vector<Case> cases = {
      // Not a node at all.
      {R"j([])j", "not a node: []"},
      {R"j([1,"x"])j", R"j(not a node: [1,"x"])j"},
      {R"j({"a":1})j", R"j(not a node: {"a":1})j"},
      {R"j("i")j", R"j(not a node: "i")j"},
      {R"j(null)j", "not a node: null"},
      // Leaves with a text; further arguments are not looked at.
      {R"j(["i"])j", "i: text"},
      {R"j(["i",5])j", "i: text"},
      {R"j(["i","x",5])j", ""},
      {R"j(["k","F"])j", ""},
      {R"j(["n",2])j", "n: text"},
      {R"j(["o"])j", "o: text"},
      {R"j(["p",null])j", "p: text"},
      {R"j(["r",["x"]])j", "r: text"},
      {R"j(["t","if x"])j", ""},
      // Groups.
      {R"j(["g"])j", "g: row"},
      {R"j(["g","x"])j", "g: row"},
      {R"j(["g",[]])j", ""},
      {R"j(["g",[["i","x"],3]])j", "not a node: 3"},
      {R"j(["g",[["i","x"]],"further"])j", ""},
      {R"j(["g",[["g",[["g",[["i"]]]]]]])j", "i: text"},
      // Fractions: two nodes, a third argument left to the layout.
      {R"j(["f",["i","a"]])j", "unknown node f with 1 arguments"},
      {R"j(["f",["i","a"],["i","b"]])j", ""},
      {R"j(["f",["i","a"],["i","b"],0])j", ""},
      {R"j(["f",["i","a"],["i","b"],"x",1])j", ""},
      {R"j(["f",["i","a"],["i"]])j", "i: text"},
      {R"j(["f",[],["i"]])j", "not a node: []"},
      // Scripts.
      {R"j(["^",["i","v"],["n","2"]])j", ""},
      {R"j(["_",["i","v"],["n","1"]])j", ""},
      {R"j(["_",["i","v"]])j", "unknown node _ with 1 arguments"},
      {R"j(["^",["i","v"],["n","2"],["n","3"]])j", "unknown node ^ with 3 arguments"},
      {R"j(["^_",["i","x"],["n","1"],["n","2"]])j", ""},
      {R"j(["^_",["i","x"],["n","1"]])j", "unknown node ^_ with 2 arguments"},
      {R"j(["^_",["i","x"],["n","1"],["n"]])j", "n: text"},
      {R"j(["ab",["i","x"]])j", "unknown node ab with 1 arguments"},
      {R"j(["frac",["i","x"],["i","y"]])j", "unknown node frac with 2 arguments"},
      {R"j(["",["i","x"]])j", "unknown node  with 1 arguments"},
      {R"j(["x",["i","x"]])j", "unknown node x with 1 arguments"},
      // Spaces: a finite number of em.
      {R"j(["s"])j", "s: em"},
      {R"j(["s","1"])j", "s: em"},
      {R"j(["s",1e999])j", "s: em"},
      {R"j(["s",-0.5])j", ""},
      {R"j(["s",1.0,"x"])j", ""},
      // Big operators.
      {R"j(["L","∑",null,null])j", ""},
      {R"j(["L",5,null,null])j", "L: text"},
      {R"j(["L","∑",3,null])j", "not a node: 3"},
      {R"j(["L","∑",null,["i"]])j", "i: text"},
      {R"j(["L","∑",["i","i"],["i","n"]])j", ""},
      {R"j(["L","∑",null])j", "unknown node L with 2 arguments"},
      // Accents and delimiters.
      {R"j(["a","bar",["i","x"]])j", ""},
      {R"j(["a",1,["i","x"]])j", "a: text"},
      {R"j(["a","hat",["i","x"],["i","y"]])j", "unknown node a with 3 arguments"},
      {R"j(["d","(",")",["i","x"]])j", ""},
      {R"j(["d","(",5,["i","x"]])j", "d: text"},
      {R"j(["d",5,")",["i"]])j", "d: text"},
      {R"j(["d","(",")"])j", "unknown node d with 2 arguments"},
      // Radicals: the third argument is not looked at.
      {R"j(["q",["i","x"]])j", ""},
      {R"j(["q",["i","x"],["n","3"]])j", ""},
      {R"j(["q",["i","x"],["n"]])j", "n: text"},
      {R"j(["q",["i","x"],["n","3"],7])j", ""},
      {R"j(["q"])j", "unknown node q with 0 arguments"},
      // Matrices: rows of cells, then the delimiters.
      {R"j(["m",[[["i","a"],["i","b"]],[["i","c"],["i","d"]]],"[","]","c"])j", ""},
      {R"j(["m",[],"",""])j", ""},
      {R"j(["m",[[["i","a"]],3],"[","]"])j", "m: row"},
      {R"j(["m","rows","[","]"])j", "m: rows"},
      {R"j(["m",[[["i"]]],1,2])j", "i: text"},
      {R"j(["m",[[["i","a"]]],1,"]"])j", "m: text"},
      {R"j(["m",[[["i","a"]]],"["])j", "unknown node m with 2 arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    std::optional<std::string> fault = math::check_formula(parse(c.tree));
    EXPECT_EQ(fault.value_or(""), c.fault);
    EXPECT_EQ(fault.has_value(), *c.fault != '\0');
  }
}

TEST(CheckFormula, TheFirstFaultDepthFirstIsReportedUnchanged) {
  // Two faults: the one met first in depth-first order wins, at any depth.
  EXPECT_EQ(math::check_formula(parse(R"j(["g",[["f",["g",[["i"]]],["o"]],["p"]]])j")).value_or(""), "i: text");
  EXPECT_EQ(math::check_formula(parse(R"j(["^_",["s","x"],["L",1,null,null],["i"]])j")).value_or(""), "s: em");
  // Numbers in the message keep their text as written.
  EXPECT_EQ(math::check_formula(parse(R"j(["g",[["i","x"],[1.50,2e3]]])j")).value_or(""), "not a node: [1.50,2e3]");
}

TEST(CheckFormula, DeepTreesAreChecked) {
  std::string open, close;
  for (int k = 0; k < 60; ++k) {
    open += R"j(["g",[)j";
    close += "]]";
  }
  EXPECT_FALSE(math::check_formula(parse(open + R"j(["i","x"])j" + close)).has_value());
  EXPECT_EQ(math::check_formula(parse(open + R"j(["i"])j" + close)).value_or(""), "i: text");
}

TEST(GroupNode, GroupsCopiesOfTheNodesInOrder) {
  std::vector<json::Value> nodes = {parse(R"j(["i","x"])j"), parse(R"j(["o","="])j"), parse(R"j(["n","2"])j")};
  json::Value g = math::group_node(nodes);
  EXPECT_EQ(json::write(g), R"j(["g",[["i","x"],["o","="],["n","2"]]])j");
  EXPECT_FALSE(math::check_formula(g).has_value());
  EXPECT_EQ(json::write(math::group_node({})), R"j(["g",[]])j");
  // The group holds copies: the given nodes are unchanged.
  EXPECT_EQ(json::write(nodes[0]), R"j(["i","x"])j");
}

}  // namespace
