/*
 * Forwards the kit's pasteboard calls to the general pasteboard and keeps no contents itself, so
 * each read sees the clipboard as it is then. A copy calls declareTypes first, then setDataForType
 * for each type.
 */
#include "Application/Window/ZKASystemPasteboard.h"

#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"

namespace vg {

VG_DEFINE_CLASS(ZKASystemPasteboard)

ZKASystemPasteboard* ZKASystemPasteboard::shared() {
  static Ref<ZKASystemPasteboard> pasteboard = make<ZKASystemPasteboard>();
  return pasteboard.get();
}

// The list is ignored; clearing after data was set would lose it.
void ZKASystemPasteboard::declareTypes(const QStringList&) { Pasteboard::generalPasteboard().clearContents(); }

QStringList ZKASystemPasteboard::types() const { return Pasteboard::generalPasteboard().types(); }

bool ZKASystemPasteboard::setDataForType(const QByteArray& data, const QString& type) {
  return Pasteboard::generalPasteboard().setData(data, type);
}

QByteArray ZKASystemPasteboard::dataForType(const QString& type) const {
  return Pasteboard::generalPasteboard().dataForType(type);
}

}  // namespace vg
