/*
 * Keeps data by type and, for the general pasteboard, puts it on the system clipboard. Writing
 * changes the local contents, raises the change count and publishes, in that order. Reading
 * prefers foreign MIME data, from a drop or another program's clipboard, then stored bytes, then
 * the provider, whose answer is stored. A pasteboard made for a drop wraps the event's data, or
 * copies the source pasteboard's contents when the drag came from this program.
 */
#include "Platform/UI/Pasteboard/Pasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Pasteboard/PasteboardMimeData.h"

namespace vg {

VG_DEFINE_CLASS(Pasteboard)

namespace {

// MIME data we only read; kept by pointer while a drop or a read lasts.
class ForeignMimeData : public Object {
 public:
  // Doesn't own the data, so a pasteboard built on it can be read only while the event or its
  // owner keeps the data alive.
  explicit ForeignMimeData(const QMimeData* data) : mime(data) {}
  const QMimeData* mime;
};

QHash<QString, Ref<Pasteboard>>& namedPasteboards() {
  static QHash<QString, Ref<Pasteboard>> boards;
  return boards;
}

}  // namespace

Pasteboard::~Pasteboard() = default;

Pasteboard& Pasteboard::generalPasteboard() {
  static Ref<Pasteboard> general = [] {
    auto board = make<Pasteboard>();
    board->m_name = QStringLiteral("general");
    // This flag, not the name, ties a pasteboard to the clipboard; pasteboardWithName("general")
    // gives a separate, local one.
    board->m_general = true;
    return board;
  }();
  return *general;
}

Ref<Pasteboard> Pasteboard::pasteboardWithName(const QString& name) {
  // A reference into the table, so assigning to it registers the new board. The table's strong
  // reference keeps it, and the same name gives the same board again.
  Ref<Pasteboard>& board = namedPasteboards()[name];
  if (!board) {
    board = make<Pasteboard>();
    board->m_name = name;
  }
  return board;
}

Ref<Pasteboard> Pasteboard::dragPasteboard() { return pasteboardWithName(QStringLiteral("drag")); }

Ref<Pasteboard> Pasteboard::withMimeData(const QMimeData* data) {
  auto board = make<Pasteboard>();
  board->m_name = QStringLiteral("drop");
  board->m_foreign = Ref<Object>(new ForeignMimeData(data));
  if (auto* ours = dynamic_cast<const PasteboardMimeData*>(data); ours && ours->source()) {
    // Dragged from inside the program: read the source's own contents (lazy types included).
    Pasteboard* source = ours->source();
    // Cleared because foreignData() would otherwise win over the copied contents.
    board->m_foreign = nullptr;
    board->m_types = source->m_types;
    board->m_data = source->m_data;
    board->m_provider = source->m_provider;
  }
  return board;
}

const QMimeData* Pasteboard::foreignData() const {
  if (m_foreign) return static_cast<ForeignMimeData*>(m_foreign.get())->mime;
  if (!m_general || !haveWidgetApplication()) return nullptr;
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  auto* ours = dynamic_cast<const PasteboardMimeData*>(clip);
  // While the clipboard still holds what this pasteboard put there, reads use the local contents
  // and can reach the provider directly.
  if (ours && ours->owner() == this) return nullptr;  // our own contents
  return clip;
}

// Dropping the provider withdraws promised types too. The general pasteboard then publishes its
// empty state.
int64_t Pasteboard::clearContents() {
  m_types.clear();
  m_data.clear();
  m_provider = nullptr;
  m_foreign = nullptr;
  ++m_changeCount;
  publish();
  return m_changeCount;
}

bool Pasteboard::setData(const QByteArray& data, const QString& type) {
  // A type without a MIME counterpart is refused before anything changes.
  if (mimeTypeForPasteboardType(type).isEmpty()) return false;
  if (!m_types.contains(type)) m_types << type;
  m_data.insert(type, data);
  ++m_changeCount;
  publish();
  return true;
}

bool Pasteboard::setString(const QString& string, const QString& type) { return setData(string.toUtf8(), type); }

bool Pasteboard::declareTypes(const QStringList& types, PasteboardDataProvider provider) {
  // All types are checked before any is added, so a refusal leaves the contents and the count as
  // they were.
  for (const QString& type : types)
    if (mimeTypeForPasteboardType(type).isEmpty()) return false;
  for (const QString& type : types)
    if (!m_types.contains(type)) m_types << type;
  // One provider serves all types without stored bytes and replaces an earlier one. Bytes already
  // stored for a type still come first.
  m_provider = std::move(provider);
  ++m_changeCount;
  publish();
  return true;
}

bool Pasteboard::writeObject(Object* object, const QString& type) {
  const QByteArray data = KeyedArchiver::archivedDataWithRootObject(Value(object));
  // An empty archive counts as failure and leaves the pasteboard unchanged.
  return !data.isEmpty() && setData(data, type);
}

namespace {

// One folder for the promised files of this process, removed when it ends.
QString promiseFolder() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vignora-promises-XXXXXX"));
  return folder.isValid() ? folder.path() : QString();
}

// The last component of a name from elsewhere, without separators or a leading dot.
QString safeFileName(const QString& name) {
  // "../x/.hidden.png" becomes "hidden.png", and ".." has nothing left and becomes "Untitled".
  QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  while (last.startsWith(QLatin1Char('.'))) last.remove(0, 1);
  last.remove(QChar(0));
  return last.isEmpty() ? QStringLiteral("Untitled") : last.left(200);
}

}  // namespace

bool Pasteboard::writeFilePromise(const QString& fileName, FileWriter write) {
  std::vector<std::pair<QString, FileWriter>> promises;
  promises.emplace_back(fileName, std::move(write));
  return writeFilePromises(std::move(promises));
}

bool Pasteboard::writeFilePromises(std::vector<std::pair<QString, FileWriter>> promises) {
  struct Promise {
    QString name;
    FileWriter write;
    QString written;  // the URL once the file exists
    bool tried = false;
  };
  // Shared because withMimeData copies the provider: all copies see the same marks, so a file
  // isn't written again for a second pasteboard.
  auto all = std::make_shared<std::vector<Promise>>();
  for (auto& [fileName, write] : promises) all->push_back({safeFileName(fileName), std::move(write), {}, false});
  // Only declares the type; the files are written when a reader first asks for the URLs.
  return declareTypes({PasteboardTypeFileURL}, [all](Pasteboard&, const QString& type) {
    if (type != PasteboardTypeFileURL) return QByteArray();
    QByteArray list;
    for (Promise& promise : *all) {
      if (!promise.tried) {  // each writer runs once
        // Set before the writer runs, so a failed one isn't tried again.
        promise.tried = true;
        const QString folder = promiseFolder();
        if (folder.isEmpty()) continue;
        // Two promises with the same file name therefore don't overwrite each other.
        QTemporaryDir unique(folder + QStringLiteral("/XXXXXX"));  // each promise in a folder of its own
        // This object goes out of scope right away while the reader still needs the file; the
        // folder around it is removed when the process ends.
        unique.setAutoRemove(false);
        const QString path = unique.path() + QLatin1Char('/') + promise.name;
        // Success takes a valid folder, a writer that returns true and a file that is really
        // there. Other promises are left out of the list.
        if (unique.isValid() && promise.write && promise.write(path) && QFileInfo(path).exists())
          promise.written = QUrl::fromLocalFile(path).toString();
      }
      if (!promise.written.isEmpty()) list += (promise.written + QStringLiteral("\r\n")).toUtf8();
    }
    return list;
  });
}

QStringList Pasteboard::types() const {
  if (const QMimeData* foreign = foreignData()) {
    QStringList types;
    for (const QString& mime : foreign->formats()) {
      // Formats without a pasteboard type are skipped, and several formats of one type count once.
      const QString type = pasteboardTypeForMimeType(mime);
      if (!type.isEmpty() && !types.contains(type)) types << type;
    }
    // Qt can offer an image without a PNG entry among its formats.
    if (foreign->hasImage() && !types.contains(PasteboardTypePNG)) types << PasteboardTypePNG;
    return types;
  }
  return m_types;
}

// The order of the wanted list decides: asking for PNG, then text gives PNG even if the board
// lists text first.
QString Pasteboard::availableTypeFromArray(const QStringList& wanted) const {
  const QStringList have = types();
  for (const QString& type : wanted)
    if (have.contains(type)) return type;
  return QString();
}

QByteArray Pasteboard::dataForType(const QString& type) {
  if (const QMimeData* foreign = foreignData()) {
    const QString mime = mimeTypeForPasteboardType(type);
    if (mime.isEmpty()) return {};
    if (mime == QLatin1String("text/plain")) return foreign->text().toUtf8();
    return foreign->data(mime);
  }
  if (!m_types.contains(type)) return {};
  auto found = m_data.find(type);
  if (found != m_data.end()) return found.value();
  if (!m_provider) return {};
  // The provider is outside code and may release this pasteboard while it runs.
  Ref<Pasteboard> hold(this);
  const int64_t count = m_changeCount;
  const QByteArray data = m_provider(*this, type);
  // If the provider changed the pasteboard, say from count 7 to 8, its answer belongs to the old
  // contents: it is returned but not stored.
  if (m_changeCount == count) m_data.insert(type, data);  // fetched once
  return data;
}

QString Pasteboard::stringForType(const QString& type) {
  // A type not on offer gives a null string without asking the provider.
  if (!types().contains(type)) return QString();
  return QString::fromUtf8(dataForType(type));
}

Value Pasteboard::readObject(const QString& type, const QStringList& allowedClasses) {
  if (allowedClasses.isEmpty()) return {};  // the reader must say what it accepts
  const QByteArray data = dataForType(type);
  if (data.isEmpty()) return {};
  return KeyedUnarchiver::unarchivedObjectOfClasses(allowedClasses, data);
}

// The receiver takes ownership, as QClipboard and QDrag both do.
QMimeData* Pasteboard::makeMimeData() { return new PasteboardMimeData(this, m_changeCount); }

// Named and drop pasteboards stay inside the program, and so does the general one without a widget
// application.
void Pasteboard::publish() {
  if (!m_general || !haveWidgetApplication()) return;
  QApplication::clipboard()->setMimeData(makeMimeData());
}

}  // namespace vg
