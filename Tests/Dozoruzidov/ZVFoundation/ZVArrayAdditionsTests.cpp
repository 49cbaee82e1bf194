/*
 * Checks the helpers that use a value array as a stack, compare its members by identity or
 * equality, and test whether they share one kind. Two empty classes serve as objects that differ
 * only in class.
 */
#include "Dozoruzidov/ZVFoundation/ZVArrayAdditions.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/Runtime.h"

namespace vg {
namespace {

class Token : public Object {
  VG_OBJECT(Token, Object)
};
VG_DEFINE_CLASS(Token)

class OtherToken : public Object {
  VG_OBJECT(OtherToken, Object)
};
VG_DEFINE_CLASS(OtherToken)

TEST(ZVArrayAdditions, StackMethods) {
  ValueArray stack;
  // Popping or reading the top of an empty stack gives nil and leaves it empty.
  EXPECT_TRUE(popObject(stack).isNil());
  EXPECT_TRUE(stack.empty());
  EXPECT_TRUE(topObject(stack).isNil());
  pushObject(stack, Value(1));
  pushObject(stack, Value(QStringLiteral("two")));
  EXPECT_EQ(depth(stack), 2u);
  EXPECT_EQ(topObject(stack).string(), QStringLiteral("two"));
  EXPECT_EQ(popObject(stack).string(), QStringLiteral("two"));
  EXPECT_EQ(depth(stack), 1u);
  popAllObjects(stack);
  EXPECT_EQ(depth(stack), 0u);
}

TEST(ZVArrayAdditions, IdentityEqualityAndKinds) {
  Ref<Token> a = make<Token>();
  Ref<Token> b = make<Token>();
  ValueArray array{Value(a), Value(QStringLiteral("s"))};
  EXPECT_TRUE(containsObjectIdenticalTo(array, Value(a)));
  EXPECT_FALSE(containsObjectIdenticalTo(array, Value(b)));

  // Only b and "t" are new, so the array grows from two members to four.
  addObjectIfAbsent(array, Value(a));
  addObjectIfAbsent(array, Value(b));
  addStringIfAbsent(array, QStringLiteral("s"));
  addStringIfAbsent(array, QStringLiteral("t"));
  EXPECT_EQ(array.size(), 4u);

  // The second "x" goes, and so does 1.0, which counts as equal to 1. The first of each stays in
  // its original order.
  ValueArray repeated{Value(QStringLiteral("x")), Value(1), Value(QStringLiteral("x")), Value(1.0), Value(QStringLiteral("y"))};
  ValueArray unique = arrayContainingUniqueStrings(repeated);
  EXPECT_EQ(unique, (ValueArray{Value(QStringLiteral("x")), Value(1), Value(QStringLiteral("y"))}));

  // An empty array has no common kind, so the answer is false.
  EXPECT_FALSE(homogeneousContent({}));
  EXPECT_TRUE(homogeneousContent({Value(a), Value(b)}));
  EXPECT_FALSE(homogeneousContent({Value(a), Value(make<OtherToken>())}));
  EXPECT_TRUE(homogeneousContent({Value(QStringLiteral("a")), Value(QStringLiteral("b"))}));
  EXPECT_FALSE(homogeneousContent({Value(QStringLiteral("a")), Value(1)}));
}

}  // namespace
}  // namespace vg
