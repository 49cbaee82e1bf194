// What a stamp dragged from the stamps browser carries: the stamp picture's path
// relative to the resources ("Stamps/Bundled/<file>"), as a keyed archive.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Pasteboard;

extern const QString ZCKStampFragmentType;  // "com.zevrant.darevero.stampfragment"

class ZCKStampFragment : public Object {
  VG_OBJECT(ZCKStampFragment, Object)

 public:
  ZCKStampFragment() = default;
  static Ref<ZCKStampFragment> initWithResourcePath(const QString& resourcePath);

  const QString& resourcePath() const { return m_resourcePath; }
  void setResourcePath(const QString& path) { m_resourcePath = path; }

  static QStringList readableTypesForPasteboard() { return {ZCKStampFragmentType}; }
  QStringList writableTypesForPasteboard() const { return {ZCKStampFragmentType}; }
  bool writeToPasteboard(Pasteboard& pasteboard);
  // The fragment on the pasteboard; none when there is none or it is not a fragment.
  static Ref<ZCKStampFragment> readFromPasteboard(Pasteboard& pasteboard);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_resourcePath;
};

}  // namespace vg
