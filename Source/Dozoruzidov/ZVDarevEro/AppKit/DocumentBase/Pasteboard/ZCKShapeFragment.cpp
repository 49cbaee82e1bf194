/*
 * Takes three plain values through a pasteboard as one archived object, with the encoding and
 * decoding methods sharing the same keys.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKShapeFragment.h"

#include "Platform/Foundation/Coder.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZCKShapeFragment)

const QString ZCKShapeFragmentType = QStringLiteral("com.zevrant.darevero.shapefragment");

namespace {
const QString kIsLineKey = QStringLiteral("isLine");
const QString kTypeKey = QStringLiteral("type");
const QString kCountKey = QStringLiteral("count");
}  // namespace

Ref<ZCKShapeFragment> ZCKShapeFragment::initWithTypeCountIsLine(int64_t type, int64_t count, bool isLine) {
  auto fragment = make<ZCKShapeFragment>();
  fragment->m_type = type;
  fragment->m_count = count;
  fragment->m_isLine = isLine;
  return fragment;
}

bool ZCKShapeFragment::writeToPasteboard(Pasteboard& pasteboard) { return pasteboard.writeObject(this, ZCKShapeFragmentType); }

Ref<ZCKShapeFragment> ZCKShapeFragment::readFromPasteboard(Pasteboard& pasteboard) {
  (void)staticClass();  // known to the unarchiver
  // A pasteboard without this type gives null before anything is decoded.
  if (!pasteboard.types().contains(ZCKShapeFragmentType)) return nullptr;
  return pasteboard.readObject(ZCKShapeFragmentType, {QStringLiteral("ZCKShapeFragment")}).asRef<ZCKShapeFragment>();
}

void ZCKShapeFragment::encodeWithCoder(Coder& coder) const {
  coder.encodeBoolForKey(m_isLine, kIsLineKey);
  coder.encodeIntegerForKey(m_type, kTypeKey);
  coder.encodeIntegerForKey(m_count, kCountKey);
}

Ref<Object> ZCKShapeFragment::initWithCoder(Coder& coder) {
  // A key missing from the archive leaves the member's initial value, so a partial archive still
  // yields a fragment. An absent count therefore reads as 0, not as the -1 that asks for the
  // shape's default.
  if (coder.containsValueForKey(kIsLineKey)) m_isLine = coder.decodeBoolForKey(kIsLineKey);
  if (coder.containsValueForKey(kTypeKey)) m_type = coder.decodeIntegerForKey(kTypeKey);
  // An old value is overwritten only when its key is present, so the keys must keep their spelling
  // for existing archives to be read.
  if (coder.containsValueForKey(kCountKey)) m_count = coder.decodeIntegerForKey(kCountKey);
  return Ref<Object>(this);
}

}  // namespace vg
