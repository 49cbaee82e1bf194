// Deep comparison of values that also checks number type codes and key order.
#pragma once
#include <gtest/gtest.h>

#include "Platform/Foundation/Value.h"

namespace vg::test {

// Walks both values together and returns the first difference. The path grows on the way down, so
// a failure names its place, for example root.Recent[1].n.
inline ::testing::AssertionResult sameValue(const Value& a, const Value& b, const QString& where = QStringLiteral("root")) {
  auto fail = [&](const QString& why) {
    return ::testing::AssertionFailure() << where.toStdString() << ": " << why.toStdString() << " ("
                                         << a.description().toStdString() << " vs " << b.description().toStdString() << ")";
  };
  if (a.type() != b.type()) return fail(QStringLiteral("kinds differ"));
  // Checked apart from the value, so that a 3 held as int and a 3 held as a 64-bit integer count
  // as different.
  if (a.isNumber() && a.numberType() != b.numberType())
    return fail(QStringLiteral("type codes %1 and %2").arg(QChar(a.numberType())).arg(QChar(b.numberType())));
  if (auto x = a.array()) {
    // Needs no check of its own, because the kinds were found equal above.
    auto y = b.array();
    if (x->size() != y->size()) return fail(QStringLiteral("counts differ"));
    for (size_t i = 0; i < x->size(); ++i)
      if (auto r = sameValue((*x)[i], (*y)[i], where + QStringLiteral("[%1]").arg(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (auto x = a.dictionary()) {
    auto y = b.dictionary();
    // The lists are compared in order; once they match, each lookup below finds its key.
    if (x->keys() != y->keys()) return fail(QStringLiteral("keys or their order differ"));
    for (const auto& [key, value] : *x)
      if (auto r = sameValue(value, y->get(key), where + u'.' + key); !r) return r;
    return ::testing::AssertionSuccess();
  }
  return a.isEqual(b) ? ::testing::AssertionSuccess() : fail(QStringLiteral("values differ"));
}

}  // namespace vg::test
