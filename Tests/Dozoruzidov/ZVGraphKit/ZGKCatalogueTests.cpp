/*
 * Feeds the small catalogue nodes by input name or by key and compares what their first output
 * answers with values worked out by hand. A node pulls: setting an input computes nothing until
 * the output is read, so an expectation follows each change. Where a node is reused within a test,
 * later checks depend on the state left by earlier ones. The last test covers the parser that
 * turns text into a list of numbers.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKArithmeticNodes.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKConstantGeneratorNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMapNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMuxNode.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKValues.h"

namespace vg {
namespace {

TEST(ZGKMapNode, MapsLinearlyWithoutClamping) {
  struct Case { double minIn, maxIn, minOut, maxOut, x, expected; };
  // The result is minOut + (x - minIn) / (maxIn - minIn) * (maxOut - minOut): 2.5 in 0..10 onto
  // 100..0 gives 100 - 25 = 75. An x of 3 beyond 0..1 runs on to 4. When either range has no
  // width, x comes back unchanged, as 7 and 0.5 do.
  const Case cases[] = {
      {0, 1, 1, 2, 0.25, 1.25}, {0, 1, 1, 2, 3, 4}, {2, 2, 1, 5, 7, 7}, {0, 1, 3, 3, 0.5, 0.5}, {0, 10, 100, 0, 2.5, 75},
  };
  for (const Case& c : cases) {
    auto node = ZGKMapNode::createMapping(c.minIn, c.maxIn, c.minOut, c.maxOut);
    node->setValueForInputNamed(c.x, QStringLiteral("input"));
    EXPECT_DOUBLE_EQ(node->outputs().front()->value().toDouble(), c.expected) << c.x;
  }
  auto node = ZGKMapNode::defaultNode();
  EXPECT_EQ(node->displayName(), QStringLiteral("(0,1)->(1,2)"));
  node->setValueForInputNamed(0.5, QStringLiteral("input"));
  EXPECT_DOUBLE_EQ(node->outputs().front()->value().toDouble(), 1.5);
  node->setMaxOut(3);  // clears the cache and moves nothing else
  // With the output range now 1..3, 0.5 gives 1 + 0.5 * 2 = 2; a stale cache would still answer
  // 1.5.
  EXPECT_DOUBLE_EQ(node->outputs().front()->value().toDouble(), 2);
  node->setMaxIn(2);
  // The input's own upper bound has to follow maxIn.
  EXPECT_EQ(node->inputs().front()->maxValue().toDouble(), 2);
}

TEST(ZGKMuxNode, IndexIsClampedToTheDataInputs) {
  auto mux = ZGKMuxNode::createWithValueType(ZGKValueTypeString);
  // Five data inputs and the index input, which comes first.
  ASSERT_EQ(mux->inputs().size(), 6u);
  for (int i = 0; i < 5; ++i) mux->setValueForInputNamed(QStringLiteral("v%1").arg(i), QStringLiteral("input%1").arg(i));
  const std::pair<int, const char*> cases[] = {{-3, "v0"}, {0, "v0"}, {2, "v2"}, {4, "v4"}, {7, "v4"}};
  for (const auto& [index, expected] : cases) {
    mux->setValueForInputNamed(index, QStringLiteral("inputIndex"));
    EXPECT_EQ(mux->outputs().front()->value().string(), QString::fromLatin1(expected)) << index;
  }
  EXPECT_EQ(mux->inputs().front()->maxValue().toUInt64(), 4u);

  mux->setNumberOfInputs(2);  // rebuilding keeps the index input and the first inputs
  ASSERT_EQ(mux->inputs().size(), 3u);
  // The index is still 7 from the loop, so with two data inputs it clamps to 1.
  EXPECT_EQ(mux->outputs().front()->value().string(), QStringLiteral("v1"));
  mux->setNumberOfInputs(0);
  // With no data inputs there is no last index to clamp to, so the bound opens fully.
  EXPECT_EQ(mux->inputs().front()->maxValue().toUInt64(), UINT64_MAX);
  EXPECT_EQ(mux->outputs().front()->value().toInt(), 7);  // the index input itself
  mux->setNumberOfInputs(UINT64_MAX);  // refused beyond the limit rather than hanging
  // At most 1024 data inputs plus the index.
  EXPECT_LE(mux->inputs().size(), 1025u);
}

TEST(ZGKSmallNodes, ArithmeticVectorAndConstant) {
  auto abcd = ZGKABPlusCDNode::defaultNode();
  for (auto [key, v] : {std::pair{"a", 2.0}, std::pair{"b", 3.0}, std::pair{"c", 4.0}, std::pair{"d", 0.5}})
    abcd->setValueForKey(v, QString::fromLatin1(key));
  // 2 * 3 + 4 * 0.5 = 8.
  EXPECT_DOUBLE_EQ(abcd->outputs().front()->value().toDouble(), 8);
  EXPECT_EQ(abcd->displayName(), QStringLiteral("2 3 4 0.5"));

  auto vector = ZGKVectorAdaptorNode::defaultNode();
  vector->setValueForInputNamed(1.5, QStringLiteral("inputY"));
  // Components that were not set read as 0.
  EXPECT_EQ(ZGKVectorComponents(vector->outputs().front()->value()), (std::vector<double>{0, 1.5, 0, 0}));

  auto constant = ZGKConstantGeneratorNode::constantNodeWithValueType(ZGKValueTypeInteger, Value());
  EXPECT_EQ(constant->outputs().front()->value().toInt(), 0);
  constant->setValue(9);
  EXPECT_EQ(constant->outputs().front()->value().toInt(), 9);
  constant->setValueType(ZGKValueTypeBool);
  // The earlier 9 would convert to true, so false shows that a new type resets the value.
  EXPECT_EQ(constant->outputs().front()->value().toBool(), false);
}

TEST(ZGKNumberList, ParsesBracketedAndBareForms) {
  EXPECT_EQ(ZGKParseNumberList(QStringLiteral("[1 2]")), (std::vector<double>{1, 2}));
  EXPECT_EQ(ZGKParseNumberList(QStringLiteral(" 1 0  0 1 ")), (std::vector<double>{1, 0, 0, 1}));
  // Numbers after the fourth are dropped.
  EXPECT_EQ(ZGKParseNumberList(QStringLiteral("[1 2 3 4 5 6]")).size(), 4u);
  EXPECT_TRUE(ZGKParseNumberList(QStringLiteral("[]")).empty());
}

}  // namespace
}  // namespace vg
