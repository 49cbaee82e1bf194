#include <gtest/gtest.h>

#include "Platform/Foundation/Value.h"

namespace vg {
namespace {

QString keyAt(int i) { return QStringLiteral("key%1").arg(i); }

// Lookups, replacement and removal must agree with insertion order whether the
// dictionary is small (searched in order) or large (hashed), and across the change.
TEST(Dictionary, KeepsOrderAndLookupsAcrossItsSizes) {
  Dictionary d;
  for (int i = 0; i < 20; ++i) {
    d.set(keyAt(i), Value(double(i)));
    for (int j = 0; j <= i; ++j) ASSERT_EQ(d.get(keyAt(j)).toDouble(), j) << i;
    EXPECT_FALSE(d.contains(keyAt(i + 1)));
  }
  d.set(keyAt(3), Value(33.0));  // replacing keeps the place
  EXPECT_EQ(d.entries()[3].second.toDouble(), 33.0);

  // Remove down through the size where the index is dropped.
  for (int i = 19; i >= 0; i -= 2) ASSERT_TRUE(d.remove(keyAt(i)));
  EXPECT_FALSE(d.remove(keyAt(19)));
  ASSERT_EQ(d.count(), 10u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(d.contains(keyAt(i)), i % 2 == 0) << i;
  for (size_t k = 0; k < d.count(); ++k) EXPECT_EQ(d.entries()[k].first, keyAt(int(k) * 2));
  EXPECT_EQ(d.get(keyAt(18)).toDouble(), 18.0);

  d.set(keyAt(0), Value());  // nil removes
  d.remove(keyAt(2));
  EXPECT_EQ(d.count(), 8u);
  EXPECT_EQ(d.keys().first(), keyAt(4));
  EXPECT_EQ(d.get(keyAt(16)).toDouble(), 16.0);
  d.set(keyAt(40), Value(40.0));
  d.set(keyAt(41), Value(41.0));
  EXPECT_EQ(d.get(keyAt(41)).toDouble(), 41.0);
  EXPECT_EQ(d.entries().back().first, keyAt(41));
}

}  // namespace
}  // namespace vg
