// Choosing and reading the index file of a document package. Reading never changes
// the package, and reads only regular files of the package itself, never through links.
#include <QFileInfo>
#include <cerrno>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {

namespace {
// Finds the index XML of a comic package, unarchives it into a Comic, and reads the package's
// property list. Candidate names are tried in a fixed order, and a path is returned only for a
// regular file of at least the size below. That path links choosing to loading: it is empty when
// nothing qualifies, and the loader turns an empty path into a null comic. The property list takes
// a separate route with its own size limit and error reporting.
constexpr qint64 SmallestIndexSize = 1025;

// The size is the one on disk, so a .gz candidate is measured compressed. A file of 1024 bytes is
// logged and refused, one of 1025 passes, and a missing file counts as 0.
bool isLargeEnough(const QString& path) {
  QFileInfo info(path);
  qint64 size = info.exists() ? info.size() : 0;
  if (size >= SmallestIndexSize) return true;
  ZVLogError("file is truncated - length: %llu", Value(uint64_t(size)));
  return false;
}
}  // namespace

// Prefers the .gz form over the plain file. A compressed file that is too short falls through to
// the plain one, while a plain one that is too short gives an empty string.
QString Comic::validIndexXMLForBasePath(const QString& base) {
  QString compressed = base + QStringLiteral(".gz");
  // Regular files themselves: a link, pipe or device named like an index is no index.
  if (isRegularFileItem(compressed) && isLargeEnough(compressed)) return compressed;
  if (isRegularFileItem(base)) return isLargeEnough(base) ? base : QString();
  return {};
}

// The main index wins over the backup ending in ~, and both win over the paper-format variants. A
// truncated index.xml therefore leads to the backup instead of ending the search.
QString Comic::indexXMLForPath(const QString& package) {
  if (QString found = validIndexXMLForBasePath(package + QStringLiteral("/index.xml")); !found.isEmpty()) {
    ZVLogInfo("loading from simple index.xml file...");
    return found;
  }
  if (QString found = validIndexXMLForBasePath(package + QStringLiteral("/index.xml~")); !found.isEmpty()) {
    ZVLogInfo("loading from backup index.xml file...");
    return found;
  }
  // The paper preference decides only which variant is tried first, so a package that holds just
  // the other one still opens.
  bool letter = PageFormat::prefersUSLetter();
  QString first = package + (letter ? QStringLiteral("/index-trad.xml") : QStringLiteral("/index-iso.xml"));
  QString second = package + (letter ? QStringLiteral("/index-iso.xml") : QStringLiteral("/index-trad.xml"));
  if (QString found = validIndexXMLForBasePath(first); !found.isEmpty()) {
    ZVLogInfo("loading from localized index.xml file...");
    return found;
  }
  if (QString found = validIndexXMLForBasePath(second); !found.isEmpty()) {
    ZVLogInfo("loading from fallback index.xml file...");
    return found;
  }
  ZVLogInfo("usable index.xml file could not be found in package: %@", package);
  return {};
}

Ref<Comic> Comic::comicWithContentsOfFile(const QString& package, const ArrayPtr& warnings) {
  return comicWithContentsOfIndexFile(indexXMLForPath(package), warnings);
}

Ref<Comic> Comic::comicWithContentsOfIndexFile(const QString& index, const ArrayPtr& warnings) {
  registerModelClasses();
  if (index.isEmpty()) {
    ZVLogError("comic with nil path");
    return nullptr;
  }
  Ref<Error> error;
  // Two limits are passed, one for the bytes of the file and one for the text after decompression,
  // because a small .gz can expand to a very large text.
  std::optional<QByteArray> text =
      readRegularFileDecompressed(index, ZVDocumentIndexMaximumBytes, ZVDocumentIndexMaximumTextBytes, &error);
  if (!text) {
    ZVLogError("Failed to load %@: %@", index, error ? error->localizedDescription() : QString());
    return nullptr;
  }
  Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(
      *text, QStringLiteral("xg"), QStringLiteral("http://www.zevrant.com/vignora"), warnings ? warnings : makeArray());
  return root.asRef<Comic>();
}

// Also true for a package whose index files are all too short, since the test is whether a usable
// index is found. The search logs as it goes.
bool Comic::isScriptOnlyAtPath(const QString& package) { return indexXMLForPath(package).isEmpty(); }

QString Comic::infoPListPathForPath(const QString& package) { return package + QStringLiteral("/Info.plist"); }

QString Comic::infoPListFileForPath(const QString& package) {
  // Documents write the lower-case name; an older package's capitalised file is read
  // where it lies. Nothing is renamed: reading never changes the document.
  QString lower = package + QStringLiteral("/info.plist");
  if (isRegularFileItem(lower)) return lower;
  QString upper = infoPListPathForPath(package);
  if (isRegularFileItem(upper)) return upper;
  ZVLogError("No Info.plist file found for comic at path: %@", package);
  return {};
}

// An error reaches the caller only in the two size cases: the file exceeds the byte limit, or the
// parser reports it as too large. A missing file or another read failure gives null with the error
// left untouched, so callers must test the result and not the error.
DictionaryPtr Comic::infoPListForPath(const QString& package, Ref<Error>* error) {
  QString path = infoPListFileForPath(package);
  if (path.isEmpty()) return nullptr;
  Ref<Error> readError;
  auto data = readRegularFile(path, ZVDocumentPropertyListMaximumBytes, &readError);
  if (!data) {
    if (readError && readError->domain() == POSIXErrorDomain && readError->code() == EFBIG) {
      const QString reason = QStringLiteral("It is larger than %1 bytes.").arg(ZVDocumentPropertyListMaximumBytes);
      setError(error, Error::create(POSIXErrorDomain, EFBIG,
                                    makeDictionary({{LocalizedFailureReasonErrorKey, Value(reason)},
                                                    {FilePathErrorKey, Value(path)}})));
    }
    return nullptr;
  }
  Ref<Error> parseError;
  DictionaryPtr info = PropertyListSerialization::propertyListWithData(*data, nullptr, &parseError).dictionary();
  if (parseError && parseError->code() == PropertyListReadTooLargeError) {
    ZVLogError("refusing %@: %@", path, parseError->localizedFailureReason());
    setError(error, parseError);
  }
  return info;
}

}  // namespace vg
