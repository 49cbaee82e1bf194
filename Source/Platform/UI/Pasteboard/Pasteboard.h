// Pasteboards: the general one is the desktop clipboard; named ones live in the
// process; the drag pasteboard carries a drag. Data is kept per type, given at once or
// on first read by a provider. Objects are stored as keyed archives and read back
// only as the classes the reader names.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"

class QMimeData;

namespace vg {

class Pasteboard;

// Gives the data of a promised type when someone first reads it.
using PasteboardDataProvider = std::function<QByteArray(Pasteboard&, const QString& type)>;

class Pasteboard : public Object {
  VG_OBJECT(Pasteboard, Object)

 public:
  Pasteboard() = default;
  ~Pasteboard() override;
  static Pasteboard& generalPasteboard();
  // The named pasteboard of the process, made on first use.
  static Ref<Pasteboard> pasteboardWithName(const QString& name);
  static Ref<Pasteboard> dragPasteboard();
  // A pasteboard reading what a drag or another program offers.
  static Ref<Pasteboard> withMimeData(const QMimeData* data);

  const QString& name() const { return m_name; }
  bool isGeneral() const { return m_general; }
  // Starts new contents; answers the change count.
  int64_t clearContents();
  int64_t changeCount() const { return m_changeCount; }

  // Writing. Unknown or malformed custom type names are refused (false).
  bool setData(const QByteArray& data, const QString& type);
  bool setString(const QString& string, const QString& type = PasteboardTypeString);
  // Promises types whose data the provider gives when read.
  bool declareTypes(const QStringList& types, PasteboardDataProvider provider);
  // Stores the object's keyed archive under `type`.
  bool writeObject(Object* object, const QString& type);
  // Promises a file: when a reader asks for file URLs, `write` makes the file at the
  // path given (in a folder of this process's temporary files, under the last component
  // of `fileName` only) and the URL of it is the data. The writer runs once.
  using FileWriter = std::function<bool(const QString& path)>;
  bool writeFilePromise(const QString& fileName, FileWriter write);
  // Several promised files: the URL list names those whose writer made them, in order.
  bool writeFilePromises(std::vector<std::pair<QString, FileWriter>> promises);

  // Reading.
  QStringList types() const;
  QString availableTypeFromArray(const QStringList& types) const;
  QByteArray dataForType(const QString& type);
  QString stringForType(const QString& type = PasteboardTypeString);
  // The object archived under `type` if it is made only of `allowedClasses`; nil
  // otherwise (malformed data, or a class not named).
  Value readObject(const QString& type, const QStringList& allowedClasses);

  // The contents as MIME data (lazy types are fetched when Qt asks).
  QMimeData* makeMimeData();

 private:
  friend class PasteboardMimeData;
  void publish();
  const QMimeData* foreignData() const;

  QString m_name;
  bool m_general = false;
  int64_t m_changeCount = 0;
  QStringList m_types;  // in the order given
  QHash<QString, QByteArray> m_data;
  PasteboardDataProvider m_provider;
  Ref<Object> m_foreign;  // MIME data read from a drag or another program
};

}  // namespace vg
