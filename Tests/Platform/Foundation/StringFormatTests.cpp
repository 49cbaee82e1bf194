/*
 * Checks that printf-style conversions print the number held in a boxed Value, whatever its
 * numeric type, and that unboxed arguments work too. Each row is formatted while the table is
 * built, then compared as text.
 */
#include "Platform/Foundation/StringFormat.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

TEST(StringFormat, NumericConversionsOfValuesPrintTheNumber) {
  struct Case {
    QString formatted;
    const char* expected;
  };
  // The conversion decides how the number prints, not the type held: %d cuts 2.75 to 2, and %lu
  // takes the int 100.
  const Case cases[] = {
      {stringWithFormat("Model is starting at version: %lu", Value(uint64_t(400))), "Model is starting at version: 400"},
      {stringWithFormat("upgrading model to version: %lu", Value(100)), "upgrading model to version: 100"},
      {stringWithFormat("length: %llu", Value(uint64_t(1024))), "length: 1024"},
      {stringWithFormat("in package : %d", Value(int(1))), "in package : 1"},
      {stringWithFormat("%d and %ld", Value(-3), Value(int64_t(-40))), "-3 and -40"},
      {stringWithFormat("%.2f", Value(0.5)), "0.50"},
      {stringWithFormat("%d", Value(2.75)), "2"},
      {stringWithFormat("%x", Value(255)), "ff"},
      {stringWithFormat("%@ stays %@", Value(7), Value(QStringLiteral("text"))), "7 stays text"},
      {stringWithFormat("%lu %d %@", uint64_t(9), -1, QStringLiteral("plain")), "9 -1 plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.formatted, QString::fromUtf8(c.expected));
}

}  // namespace
}  // namespace vg
