/*
 * Checks that values written as JSON text read back the same, that chosen numbers and key orders
 * give exact text, and that bad text or unfit values are refused. A failed write gives a null byte
 * array and a failed read gives a nil Value, which is not the null Value that the text null stands
 * for. The loops over refused input make a fresh error for each case, so one case cannot pass on
 * the error of another.
 */
#include "Platform/Foundation/JSON.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ValueKinds.h"

namespace vg {
namespace {

// Keys are out of alphabetical order so that a writer that sorts unasked is noticed. The string
// needs escapes and holds a character outside the 16-bit range, 3.0 must not come back as an
// integer, and 18446744073709551615 is 2^64 - 1, which fits only an unsigned 64-bit number.
Value sample() {
  return Value(makeDictionary({
      {QStringLiteral("zeta"), Value(QStringLiteral("quote \" slash \\ tab \t 漫画 😀"))},
      {QStringLiteral("alpha"), Value::number(-42, 'q')},
      {QStringLiteral("whole"), Value(3.0)},
      {QStringLiteral("tiny"), Value(0.1)},
      {QStringLiteral("huge"), Value::unsignedNumber(18446744073709551615ull, 'Q')},
      {QStringLiteral("yes"), Value(true)},
      {QStringLiteral("nothing"), Value::null()},
      {QStringLiteral("list"), Value(makeArray({Value::number(1, 'q'), Value("two"), Value(makeArray()), Value(makeDictionary())}))},
      {QStringLiteral("nested"), Value(makeDictionary({{QStringLiteral("b"), Value(false)}, {QStringLiteral("a"), Value(-1.5e-300)}}))},
  }));
}

TEST(JSON, RoundTripKeepsKindsAndKeyOrder) {
  for (unsigned options : {0u, unsigned(JSONWritingPrettyPrinted)}) {
    Ref<Error> error;
    QByteArray text = JSONSerialization::dataWithJSONObject(sample(), options, &error);
    ASSERT_FALSE(text.isEmpty()) << (error ? error->description().toStdString() : "");
    // No string in the sample holds a newline, so one in the text can only come from the pretty
    // layout.
    EXPECT_EQ(text.contains('\n'), options == JSONWritingPrettyPrinted) << text.constData();
    Value back = JSONSerialization::JSONObjectWithData(text, 0, &error);
    EXPECT_TRUE(test::sameValue(sample(), back)) << text.constData();
  }
}

TEST(JSON, SortedKeysAndNumberText) {
  // Sorting goes by character code, so B (66) comes before a (97) and b (98), and it reaches the
  // nested dictionary too. The whole number 1.0 keeps its ".0", without which it would read back
  // as an integer.
  Value v(makeDictionary({{QStringLiteral("b"), Value::floating(0.1, 'f')},
                          {QStringLiteral("a"), Value(makeDictionary({{QStringLiteral("y"), Value(2)}, {QStringLiteral("x"), Value(1.0)}}))},
                          {QStringLiteral("B"), Value(true)}}));
  // A float is written in its own shortest form, not as the double it widens to.
  EXPECT_EQ(JSONSerialization::dataWithJSONObject(v, JSONWritingSortedKeys), QByteArray(R"({"B":true,"a":{"x":1.0,"y":2},"b":0.1})"));
  // Without the option both levels keep the order in which the keys were inserted.
  EXPECT_EQ(JSONSerialization::dataWithJSONObject(v), QByteArray(R"({"b":0.1,"a":{"y":2,"x":1.0},"B":true})"));
}

TEST(JSON, ReadingKinds) {
  // 9223372036854775808 is 2^63, one more than a signed 64-bit number can hold, so it turns
  // unsigned. 1e2 has no decimal point, but its exponent makes it a floating value.
  Value v = JSONSerialization::JSONObjectWithData(R"([1, -1, 1.0, 1e2, 9223372036854775808, true, null, "\u00e9"])");
  EXPECT_TRUE(test::sameValue(v, Value(makeArray({Value::number(1, 'q'), Value::number(-1, 'q'), Value(1.0), Value(100.0),
                                                  Value::unsignedNumber(9223372036854775808ull, 'Q'), Value(true),
                                                  Value::null(), Value(QStringLiteral("é"))}))));
  // Repeated keys keep their first place and their last value.
  Value d = JSONSerialization::JSONObjectWithData(R"({"a":1,"b":2,"a":3})");
  EXPECT_TRUE(test::sameValue(d, Value(makeDictionary({{QStringLiteral("a"), Value::number(3, 'q')},
                                                       {QStringLiteral("b"), Value::number(2, 'q')}}))));
}

TEST(JSON, FragmentsOnlyWhenAllowed) {
  const QByteArray fragments[] = {"3", "\"text\"", "null", "true"};
  for (const QByteArray& text : fragments) {
    SCOPED_TRACE(text.constData());
    Ref<Error> error;
    EXPECT_TRUE(JSONSerialization::JSONObjectWithData(text, 0, &error).isNil());
    EXPECT_TRUE(error);
    // For the text null the result is a null Value, for which isNil is false, so success and
    // failure stay distinct there too.
    EXPECT_FALSE(JSONSerialization::JSONObjectWithData(text, JSONReadingFragmentsAllowed).isNil());
  }
  EXPECT_TRUE(JSONSerialization::dataWithJSONObject(Value("x")).isNull());
  EXPECT_EQ(JSONSerialization::dataWithJSONObject(Value("x"), JSONWritingFragmentsAllowed), QByteArray("\"x\""));
}

TEST(JSON, BadTextGivesError) {
  const QByteArray cases[] = {
      "", "{", "[1,]", "{\"a\":}", "{a:1}", "nul", "[1] [2]", "\"\xff\"", "[\"\\ud800\"]",
      QByteArray("[").repeated(MaximumSerializationDepth + 1) + QByteArray("]").repeated(MaximumSerializationDepth + 1),
      QByteArray("[").repeated(100000),
  };
  for (const QByteArray& text : cases) {
    SCOPED_TRACE(text.left(40).toStdString());
    Ref<Error> error;
    // Fragments are allowed here, so the cases without an outer array or dictionary fail for their
    // bad text and not for being fragments.
    EXPECT_TRUE(JSONSerialization::JSONObjectWithData(text, JSONReadingFragmentsAllowed, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CocoaErrorDomain);
    EXPECT_EQ(error->code(), PropertyListReadCorruptError);
  }
}

TEST(JSON, InvalidValuesAreRefused) {
  // Apart from the last, each value sits inside an array or dictionary, so it is the element that
  // gets refused. The last is refused because fragments are not allowed by default.
  const struct {
    const char* name;
    Value value;
  } cases[] = {
      {"date", Value(makeArray({Value(Date{0})}))},
      {"data", Value(makeArray({Value::data("x")}))},
      {"not a number", Value(makeArray({Value(std::nan(""))}))},
      {"infinity", Value(makeDictionary({{QStringLiteral("a"), Value(HUGE_VAL)}}))},
      {"nil element", Value(makeArray({Value()}))},
      {"object", Value(makeArray({Value(make<Object>())}))},
      {"top-level string", Value("x")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The check and the writer must agree: what one calls invalid the other refuses.
    EXPECT_FALSE(JSONSerialization::isValidJSONObject(c.value));
    Ref<Error> error;
    EXPECT_TRUE(JSONSerialization::dataWithJSONObject(c.value, 0, &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PropertyListWriteInvalidError);
  }
  EXPECT_TRUE(JSONSerialization::isValidJSONObject(sample()));
}

}  // namespace
}  // namespace vg
