// What a shape dragged from the shapes browser carries: the model's shape type, a count
// of points or sides (-1: the shape's default) and whether it is a straight line (whose
// type is then the number of arrow heads), as a keyed archive.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Pasteboard;

extern const QString ZCKShapeFragmentType;  // "com.zevrant.darevero.shapefragment"

class ZCKShapeFragment : public Object {
  VG_OBJECT(ZCKShapeFragment, Object)

 public:
  ZCKShapeFragment() = default;
  static Ref<ZCKShapeFragment> initWithTypeCountIsLine(int64_t type, int64_t count, bool isLine);

  int64_t type() const { return m_type; }
  int64_t count() const { return m_count; }
  bool isLine() const { return m_isLine; }

  static QStringList readableTypesForPasteboard() { return {ZCKShapeFragmentType}; }
  QStringList writableTypesForPasteboard() const { return {ZCKShapeFragmentType}; }
  bool writeToPasteboard(Pasteboard& pasteboard);
  static Ref<ZCKShapeFragment> readFromPasteboard(Pasteboard& pasteboard);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  int64_t m_type = 0;
  int64_t m_count = 0;
  bool m_isLine = false;
};

}  // namespace vg
