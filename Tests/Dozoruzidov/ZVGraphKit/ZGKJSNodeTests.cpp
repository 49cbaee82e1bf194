/*
 * Evaluates scripts in ZGKJSNode and checks their answers, their limits and their separation from
 * one another. A script sees the inputs as input0, input1 and so on, and the value of its last
 * expression is converted to the node's value type. Anything that fails, is refused or runs too
 * long answers an empty value instead of raising an error to the caller. Globals stay with the
 * node between evaluations, so the order of runs on one node matters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptContext.h"

namespace vg {
namespace {

// Asking by name computes afresh instead of answering from the output's cache. The test of
// persisting globals needs this: its second call must run the script again.
Value run(ZGKJSNode& node) { return node.valueForOutputNamed(QStringLiteral("output")); }

TEST(ZGKJSNode, DefaultScriptByValueType) {
  auto node = ZGKJSNode::defaultNode();
  ASSERT_EQ(node->inputs().size(), 3u);
  for (int i = 0; i < 3; ++i) node->setValueForInputNamed(2 + i, QStringLiteral("input%1").arg(i));
  EXPECT_EQ(run(*node).toDouble(), 14);
  node->setValueType(ZGKValueTypeString);
  // The same inputs 2, 3 and 4 now answer as text, because the value type governs the conversion.
  EXPECT_EQ(run(*node).string(), QStringLiteral("14"));
  node->setValueType(ZGKValueTypeImage);  // never an object of the script's making
  EXPECT_TRUE(run(*node).isNil());
}

TEST(ZGKJSNode, GlobalsPersistBetweenEvaluations) {
  // On the first run n is declared but undefined, so it takes input0, 10. Repeating var does not
  // reset an existing global, so the second run finds 10 and gives 11.
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 1,
                                             QStringLiteral("var n = (typeof n === 'undefined') ? input0 : n + 1; n"));
  node->setValueForInputNamed(10, QStringLiteral("input0"));
  EXPECT_EQ(run(*node).toDouble(), 10);
  EXPECT_EQ(run(*node).toDouble(), 11);
  // Another node has its own context.
  auto other = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("typeof n"));
  // Switched to string so that the text "undefined" can come through; as a scalar it would not be
  // readable.
  other->setValueType(ZGKValueTypeString);
  EXPECT_EQ(run(*other).string(), QStringLiteral("undefined"));
}

TEST(ZGKJSNode, FailuresAndRefusedScriptsAnswerEmpty) {
  // Besides plain errors, these try to load a module or to make code from text, by name or through
  // a function's constructor. The padded script is valid but two characters over the size limit.
  const QString scripts[] = {
      QStringLiteral("throw new Error('no')"),
      QStringLiteral("throw 5"),
      QStringLiteral("syntax error here"),
      QStringLiteral("import('file:///etc/passwd')"),
      QStringLiteral("eval('1 + 1')"),
      QStringLiteral("(function () {}).constructor('return 1')()"),
      QStringLiteral("(function* () {}).constructor('yield 1')().next().value"),
      QStringLiteral("Function('return 1')()"),
      QStringLiteral("1;") + QString(ZGKScriptContext::MaximumScriptBytes, u' '),
      QStringLiteral("while (true) {}"),  // interrupted by the time limit
  };
  for (const QString& script : scripts) {
    // A fresh node for each script keeps one failure from hiding behind another.
    auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, script);
    EXPECT_TRUE(run(*node).isNil()) << script.left(60).toStdString();
  }
  // The engine interrupted above still evaluates afterwards.
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("for (;;) {}"));
  EXPECT_TRUE(run(*node).isNil());
  node->setJavascript(QStringLiteral("6 * 7"));
  EXPECT_EQ(run(*node).toDouble(), 42);
}

// Built-in calls on huge arrays and texts do not heed the interrupt: they fail the node
// by time or memory, the program goes on, and the node evaluates afresh afterwards.
TEST(ZGKJSNode, BuiltInCallsAreStoppedByTimeAndMemory) {
  // The sizes are chosen to overrun a limit: 3e8 doubles alone need 2.4 GB, and the last script
  // doubles its text without end.
  const QString scripts[] = {
      QStringLiteral("new Array(3e8).fill(1.5).length"),
      QStringLiteral("JSON.stringify(new Array(5e7).fill(0)).length"),
      QStringLiteral("'x'.repeat(2 ** 29).length"),
      QStringLiteral("new Float64Array(3e8).fill(1).length"),
      QStringLiteral("var s = 'x'; for (;;) s += s; s.length"),
  };
  // One node serves all the scripts on purpose, since each failure must leave it able to answer 42
  // next.
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("var kept = 7; kept"));
  EXPECT_EQ(run(*node).toDouble(), 7);
  for (const QString& script : scripts) {
    node->setJavascript(script);
    EXPECT_TRUE(run(*node).isNil()) << script.toStdString();
    node->setJavascript(QStringLiteral("6 * 7"));
    EXPECT_EQ(run(*node).toDouble(), 42) << "after " << script.toStdString();
  }
}

// Nodes evaluate each in their own engine: slow scripts on other threads leave a node
// its own answers.
TEST(ZGKJSNode, NodesEvaluateIndependently) {
  std::vector<std::thread> slow;
  // The lambda copies the pointer, as the loop variable moves on while the threads run; the
  // literals themselves last as long as the program.
  for (const char* script : {"for (;;) {}", "new Array(3e8).fill(1.5).length"})
    slow.emplace_back([script] {
      auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QString::fromUtf8(script));
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(run(*node).isNil());
    });
  auto quick = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 1, QStringLiteral("input0 * 2"));
  for (int i = 0; i < 20; ++i) {
    quick->setValueForInputNamed(i, QStringLiteral("input0"));
    // Runs while the other threads are busy, so a shared engine or a shared interrupt could spoil
    // these answers.
    EXPECT_EQ(run(*quick).toDouble(), 2 * i);
  }
  // Needed before the vector goes, because destroying a joinable std::thread ends the program.
  for (auto& thread : slow) thread.join();

  // A node first evaluated on a thread that has ended still answers.
  auto moved = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("6 * 7"));
  // Joining at once means the node is used by one thread at a time, and that the captured
  // reference stays valid.
  std::thread([&] { EXPECT_EQ(run(*moved).toDouble(), 42); }).join();
  EXPECT_EQ(run(*moved).toDouble(), 42);
}

TEST(ZGKJSNode, NumberOfInputsRebuildsAndKeepsValues) {
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 2, QStringLiteral("input0 + input1"));
  node->setValueForInputNamed(1, QStringLiteral("input0"));
  node->setValueForInputNamed(2, QStringLiteral("input1"));
  node->setNumberOfInputs(4);
  ASSERT_EQ(node->inputs().size(), 4u);
  EXPECT_EQ(node->inputs()[3]->name(), QStringLiteral("input3"));
  // The values 1 and 2 survive the rebuilding; the added inputs are not read by the script.
  EXPECT_EQ(run(*node).toDouble(), 3);
  EXPECT_TRUE(node->isTextProperty(QStringLiteral("javascript")));
}

}  // namespace
}  // namespace vg
