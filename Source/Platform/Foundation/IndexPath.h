// A path of indexes into nested collections, kept by value inside an immutable object.
#pragma once
#include <cstdint>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class IndexPath : public Object {
  VG_OBJECT(IndexPath, Object)
 public:
  IndexPath() = default;
  explicit IndexPath(std::vector<int64_t> indexes) : m_indexes(std::move(indexes)) {}

  const std::vector<int64_t>& indexes() const { return m_indexes; }
  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override { return Ref<Object>(const_cast<IndexPath*>(this)); }

 private:
  std::vector<int64_t> m_indexes;
};

// An absolute URL (or any text a URL parser accepts strictly), as an immutable object.
class URL : public Object {
  VG_OBJECT(URL, Object)
 public:
  URL() = default;
  explicit URL(QString text) : m_text(std::move(text)) {}
  // A URL of the text when it is a valid one, else none.
  static Ref<URL> fromString(const QString& text);

  const QString& absoluteString() const { return m_text; }
  bool isEqual(const Object* other) const override;
  size_t hash() const override { return qHash(m_text); }
  QString description() const override { return m_text; }
  Ref<Object> copy() const override { return Ref<Object>(const_cast<URL*>(this)); }

 private:
  QString m_text;
};

}  // namespace vg
