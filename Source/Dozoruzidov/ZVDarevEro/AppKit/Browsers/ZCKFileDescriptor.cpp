/*
 * Describes files for the browser and puts them in order. A file's type is settled in steps:
 * folder first, then the table of picture extensions, then the MIME type its name suggests, then a
 * general fallback. The comparators are strict orderings meant for a sort, and those for names and
 * types share one comparison that reads digit runs as numbers.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/ZCKFileDescriptor.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include "Platform/ImageIO/ImageSource.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFilesCategory)

namespace {

// Picture kinds by extension, under the image layer's type names.
const QHash<QString, QString>& pictureTypesByExtension() {
  static const QHash<QString, QString> types = [] {
    QHash<QString, QString> byExtension;
    // If two types claim the same extension, the later one in readableTypes wins, since insert
    // replaces.
    for (const QString& type : ImageSource::readableTypes())
      for (const QString& extension : ImageSource::extensionsForType(type)) byExtension.insert(extension.toLower(), type);
    // Set after the loop, so "pdf" has this type whatever the image layer lists.
    byExtension.insert(QStringLiteral("pdf"), QStringLiteral("com.adobe.pdf"));
    return byExtension;
  }();
  return types;
}

// Names compared with runs of digits taken as numbers ("Image 2" before "Image 10"),
// letters without regard to case; the same whatever the locale.
int numericCompare(const QString& a, const QString& b) {
  // "Image 2" and "Image 10" agree up to the digits, where runs of length 1 and 2 give -1. The
  // digits are never turned into an integer, so a long run cannot overflow.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype iEnd = i, jEnd = j;
      while (iEnd < a.size() && a[iEnd].isDigit()) ++iEnd;
      while (jEnd < b.size() && b[jEnd].isDigit()) ++jEnd;
      // Leading zeros aside, the longer run is the larger number.
      qsizetype iStart = i, jStart = j;
      while (iStart + 1 < iEnd && a[iStart] == QLatin1Char('0')) ++iStart;
      while (jStart + 1 < jEnd && b[jStart] == QLatin1Char('0')) ++jStart;
      const qsizetype iLength = iEnd - iStart, jLength = jEnd - jStart;
      if (iLength != jLength) return iLength < jLength ? -1 : 1;
      const int digits = QStringView(a).mid(iStart, iLength).compare(QStringView(b).mid(jStart, jLength));
      if (digits != 0) return digits;
      // Equal numbers can differ in written length: past "007" and "7", i moves by 3 and j by 1.
      i = iEnd;
      j = jEnd;
      continue;
    }
    const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name ends first, it goes first: "Image" before "Image 2".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return a.compare(b);  // equal but for case or zeros: a stable order still
}

}  // namespace

Ref<ZCKFilesCategory> ZCKFilesCategory::create(const QString& name, RasterImage* icon, bool isRoot, const QString& fileURL) {
  auto category = make<ZCKFilesCategory>();
  category->name = name;
  category->icon = Ref<RasterImage>(icon);
  category->isRoot = isRoot;
  category->fileURL = fileURL;
  return category;
}

QString typeIdentifierForFile(const QString& path, bool isFolder) {
  if (isFolder) return QStringLiteral("public.folder");
  const QString extension = QFileInfo(path).suffix().toLower();
  auto picture = pictureTypesByExtension().constFind(extension);
  if (picture != pictureTypesByExtension().constEnd()) return *picture;
  // Other kinds by name only (the file is never opened): their MIME type.
  static const QMimeDatabase database;
  const QMimeType mime = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  // "notes.txt" gives "text/plain"; a suffix the database does not know gives its default type,
  // which "public.data" replaces.
  return mime.isValid() && !mime.isDefault() ? mime.name() : QStringLiteral("public.data");
}

ZCKFileDescriptor ZCKFileDescriptor::forFile(const QString& path) {
  const QFileInfo info(path);
  ZCKFileDescriptor descriptor;
  descriptor.url = info.absoluteFilePath();
  descriptor.name = info.fileName();
  descriptor.localizedName = info.fileName();
  descriptor.type = typeIdentifierForFile(path, info.isDir());
  descriptor.modifiedDate = info.lastModified();
  return descriptor;
}

bool ZCKFileDescriptor::isFolder() const { return type == QLatin1String("public.folder"); }

bool ZCKFileDescriptor::sortFilesByName(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b) {
  return numericCompare(a.localizedName, b.localizedName) < 0;
}

bool ZCKFileDescriptor::sortFilesByDate(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b) {
  // The operands are swapped to get descending order. Equal dates give false both ways, so a
  // stable sort keeps such files in their earlier order.
  return b.modifiedDate < a.modifiedDate;
}

bool ZCKFileDescriptor::sortFilesByType(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b) {
  return numericCompare(a.type, b.type) < 0;
}

}  // namespace vg
