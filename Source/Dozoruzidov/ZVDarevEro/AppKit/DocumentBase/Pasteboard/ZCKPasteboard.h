// A pasteboard as the document commands see it: data by type, declared together. The
// named ones live in this process; the window layer puts the system clipboard behind
// the general one.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QStringList>

#include "Platform/Foundation/Runtime.h"

namespace vg {

inline const QString ZCKElementPboardType = QStringLiteral("ZCKElementPboardType");
inline const QString ZCKImagePboardType = QStringLiteral("ZCKImagePboardType");
inline const QString ZCKStringPboardType = QStringLiteral("public.utf8-plain-text");
inline const QString ZCKStylePasteboardName = QStringLiteral("ZCKStylePasteboard");
inline const QString ZCKStyleDataPboardType = QStringLiteral("ZCKStyleDataPboardType");
inline const QString ZCKDuplicatePasteboardName = QStringLiteral("ZCKDuplicatePasteboard");

class ZCKPasteboard : public Object {
  VG_OBJECT(ZCKPasteboard, Object)
 public:
  // The process's pasteboard of that name, made on first use.
  static ZCKPasteboard* pasteboardWithName(const QString& name);
  static ZCKPasteboard* generalPasteboard() { return pasteboardWithName(QStringLiteral("general")); }

  // Empties the pasteboard and announces the types that follow.
  virtual void declareTypes(const QStringList& types);
  // Announces more types beside those declared, keeping their data.
  virtual void addTypes(const QStringList& types);
  virtual QStringList types() const { return m_types; }
  virtual bool setDataForType(const QByteArray& data, const QString& type);
  // Empty when the type has no data.
  virtual QByteArray dataForType(const QString& type) const { return m_data.value(type); }
  bool hasType(const QString& type) const { return types().contains(type); }
  QString stringForType(const QString& type) const { return QString::fromUtf8(dataForType(type)); }

 private:
  QStringList m_types;
  QMap<QString, QByteArray> m_data;
};

}  // namespace vg
