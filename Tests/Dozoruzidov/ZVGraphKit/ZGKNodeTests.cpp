#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "GraphKitTestNodes.h"

namespace vg {
namespace {

using test::CountingNode;

TEST(ZGKNode, InputReadsConnectionThenDefault) {
  auto source = make<CountingNode>();
  auto sink = make<CountingNode>();
  EXPECT_TRUE(sink->in().value().isNil());
  sink->in().setValue(5.0);  // unconnected: sets the default
  EXPECT_EQ(sink->out().value().toDouble(), 6);

  ASSERT_TRUE(sink->in().connectToOutput(&source->out()));
  // The source yields empty (its own input is empty): the default shows through.
  EXPECT_EQ(sink->out().value().toDouble(), 6);
  source->in().setValue(1.0);
  EXPECT_EQ(sink->out().value().toDouble(), 3);

  sink->in().setValue(100.0);  // connected: ignored
  EXPECT_EQ(sink->in().defaultValue().toDouble(), 5);
  sink->setValueForKey(7.0, QStringLiteral("in"));  // a key write sets the default even so
  EXPECT_EQ(sink->in().defaultValue().toDouble(), 7);
  EXPECT_EQ(sink->out().value().toDouble(), 3);
  sink->in().connectToOutput(nullptr);
  EXPECT_EQ(sink->out().value().toDouble(), 8);
  EXPECT_EQ(source->out().inputConnectionCount(), 0u);
}

TEST(ZGKNode, CachesUntilSomethingUpstreamChanges) {
  auto a = make<CountingNode>();
  auto b = make<CountingNode>();
  auto c = make<CountingNode>();
  b->in().connectToOutput(&a->out());
  c->in().connectToOutput(&b->out());
  a->in().setValue(0.0);
  EXPECT_EQ(c->out().value().toDouble(), 3);
  EXPECT_EQ(c->out().value().toDouble(), 3);
  EXPECT_EQ(a->computations + b->computations + c->computations, 3);

  a->in().setValue(10.0);  // clears every cache downstream at once
  EXPECT_TRUE(b->out().cachedValue().isNil());
  EXPECT_TRUE(c->out().cachedValue().isNil());
  EXPECT_EQ(c->out().value().toDouble(), 13);

  int before = c->computations;
  c->in().connectToOutput(&b->out());  // the same output again: nothing happens
  EXPECT_FALSE(c->out().cachedValue().isNil());
  c->purge();
  EXPECT_EQ(c->out().value().toDouble(), 13);
  EXPECT_EQ(c->computations, before + 1);
  // By name computes afresh even with a cached value.
  EXPECT_EQ(c->valueForOutputNamed(QStringLiteral("out")).toDouble(), 13);
  EXPECT_EQ(c->computations, before + 2);
}

TEST(ZGKNode, RefusesConnectionsThatCloseACycle) {
  auto a = make<CountingNode>();
  auto b = make<CountingNode>();
  auto c = make<CountingNode>();
  ASSERT_TRUE(b->in().connectToOutput(&a->out()));
  ASSERT_TRUE(c->in().connectToOutput(&b->out()));
  EXPECT_FALSE(a->in().connectToOutput(&c->out()));
  EXPECT_FALSE(a->in().connectToOutput(&a->out()));
  EXPECT_EQ(a->in().connectedOutput(), nullptr);

  // Through a graph boundary: an inner node fed by a published input cannot feed it.
  auto graph = make<ZGKGraphNode>();
  auto inner = make<CountingNode>();
  graph->addSubNode(inner);
  graph->publishInput(inner->in());
  graph->publishOutput(inner->out());
  EXPECT_FALSE(graph->inputs().front()->connectToOutput(graph->outputs().front().get()));
  EXPECT_FALSE(graph->inputs().front()->connectToOutput(&inner->out()));
  EXPECT_TRUE(graph->inputs().front()->connectToOutput(&a->out()));
}

// A node with two inputs that counts the change notices of its output.
class JoinNode : public test::CountingNode {
 public:
  JoinNode() { addInput(QStringLiteral("other"), ZGKValueTypeScalar); }
  void willChangeValueForKey(const QString& key) override {
    if (key == QStringLiteral("out")) ++outNotices;
    CountingNode::willChangeValueForKey(key);
  }
  ZGKInput& other() const { return *inputs()[1]; }
  int outNotices = 0;
};

// Joins make many paths to a node; a change still tells each node once per input.
TEST(ZGKNode, ChangeNoticesReachEachPortOnceAlongManyPaths) {
  std::vector<Ref<JoinNode>> chain{make<JoinNode>()};
  for (int i = 1; i < 24; ++i) {  // 2^23 paths from the first node to the last
    auto next = make<JoinNode>();
    ASSERT_TRUE(next->in().connectToOutput(&chain.back()->out()));
    ASSERT_TRUE(next->other().connectToOutput(&chain.back()->out()));
    chain.push_back(next);
  }
  for (auto& node : chain) node->outNotices = 0;
  chain.front()->in().setValue(1.0);
  EXPECT_EQ(chain.back()->outNotices, 3);  // once from each input, once as the output itself
  EXPECT_EQ(chain.back()->out().value().toDouble(), 25);
}

TEST(ZGKNode, FindsPortsByNameThenPosition) {
  auto node = make<ZGKNode>();
  ZGKInputList inputs{ZGKInput::createWithNode(node.get(), QStringLiteral("input")),
                      ZGKInput::createWithNode(node.get(), QStringLiteral("inputWidth")),
                      ZGKInput::createWithNode(node.get(), QString()),
                      ZGKInput::createWithNode(node.get(), QStringLiteral("inputNumber0"))};
  node->replaceInputs(inputs);
  EXPECT_EQ(node->inputWithName(QStringLiteral("inputWidth")), inputs[1].get());
  EXPECT_EQ(node->inputWithName(QStringLiteral("inputNumber2")), inputs[2].get());
  // A port named like another's position is found first.
  EXPECT_EQ(node->inputWithName(QStringLiteral("inputNumber0")), inputs[3].get());
  EXPECT_EQ(node->inputWithName(QStringLiteral("inputNumber9")), nullptr);
  EXPECT_EQ(node->inputWithName(QStringLiteral("inputNumber01")), nullptr);

  const std::pair<size_t, std::optional<QString>> names[] = {
      {0, QStringLiteral("input")}, {1, QStringLiteral("Width")}, {2, QStringLiteral("Number2")}, {4, std::nullopt}};
  for (const auto& [index, expected] : names) EXPECT_EQ(node->displayNameForInputAtIndex(index), expected) << index;
  EXPECT_TRUE(node->valueForKey(QStringLiteral("noSuchPort")).isNil());
}

TEST(ZGKGraphNode, PublishedPortsCarryValuesThroughTheBoundary) {
  auto graph = ZGKGraphNode::defaultNode();
  ASSERT_EQ(graph->inputs().size(), 1u);
  ASSERT_EQ(graph->outputs().size(), 1u);
  // Not connected inside yet: nothing comes out.
  graph->setValueForInputNamed(QStringLiteral("picture"), QStringLiteral("inputImage"));
  EXPECT_TRUE(graph->valueForOutputNamed(QStringLiteral("outputImage")).isNil());

  auto* first = static_cast<ZGKGraphIONode*>(graph->subNodeAtIndex(0));
  auto* second = static_cast<ZGKGraphIONode*>(graph->subNodeAtIndex(1));
  second->input()->connectToOutput(first->output());
  EXPECT_EQ(graph->valueForOutputNamed(QStringLiteral("outputImage")).string(), QStringLiteral("picture"));

  // Outer connection wins over the inner input's own connection.
  auto outer = make<CountingNode>();
  outer->in().setValue(1.0);
  graph->inputs().front()->connectToOutput(&outer->out());
  EXPECT_EQ(graph->outputs().front()->value().toDouble(), 2);
  outer->in().setValue(4.0);  // invalidation crosses the boundary
  EXPECT_EQ(graph->outputs().front()->value().toDouble(), 5);

  // Publishing twice leaves one proxy; bypass answers the input.
  graph->publishInput(*first->input());
  EXPECT_EQ(graph->inputs().size(), 1u);
  graph->setBypass(true);
  EXPECT_EQ(graph->valueForKey(QStringLiteral("outputImage")).toDouble(), 5);
}

TEST(ZGKGraphNode, DeletingASubNodeDisconnectsAndUnpublishesIt) {
  auto graph = make<ZGKGraphNode>();
  auto source = make<CountingNode>();
  auto left = make<CountingNode>();
  auto right = make<CountingNode>();
  for (auto& n : {source, left, right}) graph->addSubNode(n);
  left->in().connectToOutput(&source->out());
  right->in().connectToOutput(&source->out());
  graph->publishInput(source->in());
  graph->publishOutput(source->out());
  source->in().setValue(1.0);
  EXPECT_EQ(left->out().value().toDouble(), 3);

  graph->disconnectAndDeleteSubNode(*source);
  EXPECT_EQ(graph->countOfSubNodes(), 2u);
  EXPECT_TRUE(graph->inputs().empty());
  EXPECT_TRUE(graph->outputs().empty());
  EXPECT_EQ(left->in().connectedOutput(), nullptr);
  EXPECT_EQ(right->in().connectedOutput(), nullptr);
  EXPECT_TRUE(left->out().cachedValue().isNil());
  EXPECT_EQ(source->in().proxy(), nullptr);
  graph->disconnectAndDeleteSubNode(*source);  // not a sub-node any more: nothing
  EXPECT_EQ(graph->countOfSubNodes(), 2u);
}

TEST(ZGKGraphIONode, TakesRangeAndDefaultOfTheFirstPortItFeeds) {
  auto io = ZGKGraphIONode::createWithValueType(ZGKValueTypeScalar);
  auto consumer = make<CountingNode>();
  consumer->in().setMinValue(0.0);
  consumer->in().setMaxValue(10.0);
  consumer->in().setValue(2.5);
  consumer->in().connectToOutput(io->output());
  EXPECT_EQ(io->input()->minValue().toDouble(), 0);
  EXPECT_EQ(io->input()->maxValue().toDouble(), 10);
  EXPECT_EQ(io->input()->defaultValue().toDouble(), 2.5);
  EXPECT_EQ(consumer->out().value().toDouble(), 3.5);
}

}  // namespace
}  // namespace vg
