#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKScriptContext.h"

namespace vg {
namespace {

Value run(ZGKJSNode& node) { return node.valueForOutputNamed(QStringLiteral("output")); }

TEST(ZGKJSNode, DefaultScriptByValueType) {
  auto node = ZGKJSNode::defaultNode();
  ASSERT_EQ(node->inputs().size(), 3u);
  for (int i = 0; i < 3; ++i) node->setValueForInputNamed(2 + i, QStringLiteral("input%1").arg(i));
  EXPECT_EQ(run(*node).toDouble(), 14);
  node->setValueType(ZGKValueTypeString);
  EXPECT_EQ(run(*node).string(), QStringLiteral("14"));
  node->setValueType(ZGKValueTypeImage);  // never an object of the script's making
  EXPECT_TRUE(run(*node).isNil());
}

TEST(ZGKJSNode, GlobalsPersistBetweenEvaluations) {
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 1,
                                             QStringLiteral("var n = (typeof n === 'undefined') ? input0 : n + 1; n"));
  node->setValueForInputNamed(10, QStringLiteral("input0"));
  EXPECT_EQ(run(*node).toDouble(), 10);
  EXPECT_EQ(run(*node).toDouble(), 11);
  // Another node has its own context.
  auto other = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("typeof n"));
  other->setValueType(ZGKValueTypeString);
  EXPECT_EQ(run(*other).string(), QStringLiteral("undefined"));
}

TEST(ZGKJSNode, FailuresAndRefusedScriptsAnswerEmpty) {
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
    auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, script);
    EXPECT_TRUE(run(*node).isNil()) << script.left(60).toStdString();
  }
  // The engine interrupted above still evaluates afterwards.
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 0, QStringLiteral("for (;;) {}"));
  EXPECT_TRUE(run(*node).isNil());
  node->setJavascript(QStringLiteral("6 * 7"));
  EXPECT_EQ(run(*node).toDouble(), 42);
}

TEST(ZGKJSNode, NumberOfInputsRebuildsAndKeepsValues) {
  auto node = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 2, QStringLiteral("input0 + input1"));
  node->setValueForInputNamed(1, QStringLiteral("input0"));
  node->setValueForInputNamed(2, QStringLiteral("input1"));
  node->setNumberOfInputs(4);
  ASSERT_EQ(node->inputs().size(), 4u);
  EXPECT_EQ(node->inputs()[3]->name(), QStringLiteral("input3"));
  EXPECT_EQ(run(*node).toDouble(), 3);
  EXPECT_TRUE(node->isTextProperty(QStringLiteral("javascript")));
}

}  // namespace
}  // namespace vg
