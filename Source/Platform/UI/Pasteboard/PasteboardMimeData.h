// A pasteboard's contents as Qt MIME data: formats are the types' MIME types, and
// promised data is fetched from the pasteboard only when Qt asks for it.
#pragma once
#include <QMimeData>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Pasteboard;

class PasteboardMimeData : public QMimeData {
 public:
  PasteboardMimeData(Pasteboard* pasteboard, int64_t changeCount);
  bool hasFormat(const QString& mimeType) const override;
  QStringList formats() const override;
  // The pasteboard these contents came from, while it still holds them.
  Pasteboard* source() const;
  // The pasteboard that made them, whatever it holds now.
  Pasteboard* owner() const { return m_pasteboard.lock().get(); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  WeakRef<Pasteboard> m_pasteboard;
  int64_t m_changeCount;
  QStringList m_formats;
};

}  // namespace vg
