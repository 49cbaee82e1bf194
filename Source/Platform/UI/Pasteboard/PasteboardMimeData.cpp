/*
 * Offers a pasteboard's types to Qt as a list of MIME formats fixed at construction, and fetches
 * the bytes from the pasteboard at each read. The change count ties the object to one set of
 * contents: once the pasteboard's count moves on, reads give an empty variant, though the formats
 * stay listed.
 */
#include "Platform/UI/Pasteboard/PasteboardMimeData.h"

#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

PasteboardMimeData::PasteboardMimeData(Pasteboard* pasteboard, int64_t changeCount)
    : m_pasteboard(pasteboard), m_changeCount(changeCount) {
  for (const QString& type : pasteboard->m_types) {
    const QString mime = mimeTypeForPasteboardType(type);
    if (!mime.isEmpty()) m_formats << mime;
  }
}

Pasteboard* PasteboardMimeData::source() const {
  Pasteboard* pasteboard = m_pasteboard.lock().get();
  return pasteboard && pasteboard->changeCount() == m_changeCount ? pasteboard : nullptr;
}

bool PasteboardMimeData::hasFormat(const QString& mimeType) const { return m_formats.contains(mimeType); }
QStringList PasteboardMimeData::formats() const { return m_formats; }

QVariant PasteboardMimeData::retrieveData(const QString& mimeType, QMetaType) const {
  // Held strongly so that the pasteboard outlives the fetch, which may run a provider.
  Ref<Pasteboard> pasteboard(source());
  if (!pasteboard || !m_formats.contains(mimeType)) return {};
  const QByteArray data = pasteboard->dataForType(pasteboardTypeForMimeType(mimeType));
  if (mimeType == QLatin1String("text/plain")) return QString::fromUtf8(data);
  return data;
}

}  // namespace vg
