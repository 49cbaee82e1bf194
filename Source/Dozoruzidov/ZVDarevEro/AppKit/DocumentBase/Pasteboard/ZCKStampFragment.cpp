/*
 * Takes the path of a stamp picture through a pasteboard as an archived object; only the path
 * travels, so the receiver has to find the picture itself.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStampFragment.h"

#include "Platform/Foundation/Coder.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStampFragment)

const QString ZCKStampFragmentType = QStringLiteral("com.zevrant.darevero.stampfragment");

namespace {
const QString kResourcePathKey = QStringLiteral("resourcePath");
}

Ref<ZCKStampFragment> ZCKStampFragment::initWithResourcePath(const QString& resourcePath) {
  auto fragment = make<ZCKStampFragment>();
  fragment->m_resourcePath = resourcePath;
  return fragment;
}

bool ZCKStampFragment::writeToPasteboard(Pasteboard& pasteboard) { return pasteboard.writeObject(this, ZCKStampFragmentType); }

Ref<ZCKStampFragment> ZCKStampFragment::readFromPasteboard(Pasteboard& pasteboard) {
  (void)staticClass();  // known to the unarchiver
  if (!pasteboard.types().contains(ZCKStampFragmentType)) return nullptr;
  // The string class is listed beside the fragment because the path is encoded as an object of its
  // own.
  return pasteboard.readObject(ZCKStampFragmentType, {QStringLiteral("ZCKStampFragment"), QStringLiteral("NSString")})
      .asRef<ZCKStampFragment>();
}

void ZCKStampFragment::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_resourcePath), kResourcePathKey);
}

Ref<Object> ZCKStampFragment::initWithCoder(Coder& coder) {
  // A path that is missing or is no string leaves the member as it was, and the fragment is still
  // returned, so whoever reads one must be ready for an empty path.
  if (coder.containsValueForKey(kResourcePathKey))
    if (const Value path = coder.decodeObjectForKey(kResourcePathKey); path.stringValue()) m_resourcePath = path.string();
  return Ref<Object>(this);
}

}  // namespace vg
