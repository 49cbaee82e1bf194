/*
 * Finds built-in items on disk by type, collection index and item index, and leads from a stored
 * value back to those indexes. Collection folders are listed anew on each request, while item
 * lists are kept under m_mutex once made. A thumbnail is sought in the memory table, then in its
 * cache file, and only then drawn through the virtual hooks. Indexes are positions in sorted
 * lists, so they hold only while the folders keep their contents; stored filter values use names
 * instead.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "Dozoruzidov/ZVFoundation/ZVLRUTable.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

namespace {

constexpr size_t kThumbnailTableCapacity = 50;
constexpr double kThumbnailMaximumSide = 128;
const QString kNone = QStringLiteral("None");

// The lock and the manager live inside functions so that they are constructed on first use, even
// when that happens during another file's static initialisation.
std::mutex& sharedLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<ZCKBundledAssetsManager>& sharedManager() {
  static std::unique_ptr<ZCKBundledAssetsManager> manager;
  return manager;
}

// Text comparison in which runs of digits compare by their value ("2 Paper" before
// "10 Stone"); equal values fall back to plain text order.
bool numericLess(const QString& a, const QString& b) {
  // i and j move separately, because runs of equal value can differ in length, as "01" and "1" do.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ie = i, je = j;
      while (ie < a.size() && a[ie].isDigit()) ++ie;
      while (je < b.size() && b[je].isDigit()) ++je;
      // Leading zeros do not count; a longer run is the larger number.
      QStringView da = QStringView(a).mid(i, ie - i), db = QStringView(b).mid(j, je - j);
      while (da.size() > 1 && da.front() == u'0') da = da.mid(1);
      while (db.size() > 1 && db.front() == u'0') db = db.mid(1);
      // Comparing lengths first avoids converting to an integer, so long runs cannot overflow.
      // "007" against "12" is stripped to "7" against "12", and one digit is less than two.
      if (da.size() != db.size()) return da.size() < db.size();
      // With equal lengths, text order is also numeric order: "19" comes before "21".
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // One name has run out here, or both have. With unequal rests the shorter one sorts first, so
  // "Paper" comes before "Paper 2".
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Reached when the names match by value. Plain order still separates "01" from "1", so different
  // names do not count as equal in the sort.
  return a < b;
}

QString thumbnailKey(int type, size_t collection, size_t item) {
  // Type 2, collection 0, item 5 gives "2-0-5". The dashes keep collection 1, item 11 apart from
  // collection 11, item 1.
  return QStringLiteral("%1-%2-%3").arg(type).arg(qulonglong(collection)).arg(qulonglong(item));
}

// The per-user cache folder of the program.
QString userCacheRoot() {
  QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) cache = QDir::tempPath();
  return cache + u'/' + Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")) + u'/' +
         ZCKBundledAssetsManager::cacheDirectoryName() + QStringLiteral("/Thumbnails");
}

}  // namespace

// The first call decides which manager is shared, and later calls ignore their make function. A
// subclass therefore has to be installed before anything asks for the shared manager. The make
// function runs under sharedLock(), which is not recursive, so it must not ask for the shared
// manager itself.
ZCKBundledAssetsManager& ZCKBundledAssetsManager::installShared(std::unique_ptr<ZCKBundledAssetsManager> (*make)()) {
  std::lock_guard lock(sharedLock());
  if (!sharedManager()) sharedManager() = make();
  return *sharedManager();
}

ZCKBundledAssetsManager& ZCKBundledAssetsManager::sharedBundledAssetsManager() {
  return installShared([] { return std::make_unique<ZCKBundledAssetsManager>(Bundle::resourcePath()); });
}

// The resource path is cleaned of a trailing slash and of ".." steps, so paths built on it share
// one spelling; hasBundledAssetOfTypeWithRelativePath() compares such paths as text.
ZCKBundledAssetsManager::ZCKBundledAssetsManager(QString resourcePath, QString cacheRoot)
    : m_resourcePath(QDir::cleanPath(resourcePath)),
      m_cacheRoot(std::move(cacheRoot)),
      m_thumbnails(ZVLRUTable::LRUTableWithCapacity(kThumbnailTableCapacity)) {}

ZCKBundledAssetsManager::~ZCKBundledAssetsManager() = default;

QString ZCKBundledAssetsManager::assetsCacheFolder() {
  std::lock_guard lock(m_mutex);
  if (!m_cacheRootChecked) {
    // Set before the folder is made, so a failure is logged once and not tried again. The path is
    // returned either way.
    m_cacheRootChecked = true;
    if (m_cacheRoot.isEmpty()) m_cacheRoot = userCacheRoot();
    ZVLogInfo("Bundled Assets cache storage path: %@", m_cacheRoot);
    if (!QDir().mkpath(m_cacheRoot)) ZVLogError("Can't create bundled assets cache at '%@' - %@", m_cacheRoot, QStringLiteral("the folder could not be made"));
  }
  return m_cacheRoot;
}

QString ZCKBundledAssetsManager::nameForAssetType(int type) const {
  switch (type) {
    case 0: return QStringLiteral("Textures");
    case 1: return QStringLiteral("Fills");
    case 2: return QStringLiteral("Filters");
    default: ZVLogError("Unknown asset type : %d", type); return {};
  }
}

QString ZCKBundledAssetsManager::labelForAssetType(int type) const {
  const QString name = nameForAssetType(type);
  return name.isEmpty() ? name : Bundle::localizedString(name);
}

QStringList ZCKBundledAssetsManager::collectionsOfAssetsOfType(int type) const {
  QStringList collections;
  const QString name = nameForAssetType(type);
  if (!name.isEmpty()) {
    const QDir folder(m_resourcePath + u'/' + name);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) collections << folder.filePath(entry);
    std::sort(collections.begin(), collections.end(), numericLess);
  }
  // Guarantees at least one entry, also for an unknown type. Callers rely on it when they take
  // last(), and a loop over the collections then visits the type folder itself.
  if (collections.isEmpty()) collections << QString();
  return collections;
}

size_t ZCKBundledAssetsManager::countOfCollectionsOfAssetsOfType(int type) const {
  return size_t(collectionsOfAssetsOfType(type).size());
}

QString ZCKBundledAssetsManager::nameForCollectionOfType(int type, size_t index) const {
  const QStringList collections = collectionsOfAssetsOfType(type);
  // An index past the end and the unnamed collection both give an empty name, so
  // labelForCollectionOfType() and subpathForAssetsOfType() fall back to the type in either case.
  if (index >= size_t(collections.size())) return {};
  return QFileInfo(collections[qsizetype(index)]).fileName();
}

QString ZCKBundledAssetsManager::labelForCollectionOfType(int type, size_t index) const {
  const QString name = nameForCollectionOfType(type, index);
  return name.isEmpty() ? labelForAssetType(type) : Bundle::localizedString(name);
}

QString ZCKBundledAssetsManager::subpathForAssetsOfType(int type, size_t index) const {
  const QString typeFolder = nameForAssetType(type);
  const QString name = nameForCollectionOfType(type, index);
  return name.isEmpty() ? typeFolder : typeFolder + u'/' + name;
}

QStringList ZCKBundledAssetsManager::pathsForAssetsOfType(int type, size_t collectionIndex) {
  // Held during the whole listing. m_mutex is not recursive, so nothing called below may take it;
  // the const collection methods used here do not.
  std::lock_guard lock(m_mutex);
  auto found = m_paths.find({type, collectionIndex});
  if (found != m_paths.end()) return found->second;
  QStringList paths;
  if (nameForAssetType(type).isEmpty()) return paths;
  // An index past the end lists nothing, and that result is kept like any other; for filters it
  // still holds "None".
  if (collectionIndex < countOfCollectionsOfAssetsOfType(type)) {
    const QDir folder(m_resourcePath + u'/' + subpathForAssetsOfType(type, collectionIndex));
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      paths << folder.filePath(entry);
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  }
  // Added after sorting, so it stays at index 0 whatever the files are called. With "Blur" and
  // "antique" on disk the list is "None", "antique", "Blur", and the first real filter has index
  // 1.
  if (type == 2) paths.prepend(kNone);
  m_paths[{type, collectionIndex}] = paths;
  return paths;
}

size_t ZCKBundledAssetsManager::countOfAssetsOfType(int type, size_t collectionIndex) {
  return size_t(pathsForAssetsOfType(type, collectionIndex).size());
}

QString ZCKBundledAssetsManager::pathForAssetOfType(int type, size_t collectionIndex, size_t itemIndex) {
  const QStringList paths = pathsForAssetsOfType(type, collectionIndex);
  return itemIndex < size_t(paths.size()) ? paths[qsizetype(itemIndex)] : QString();
}

QString ZCKBundledAssetsManager::labelForAssetOfType(int type, size_t collectionIndex, size_t itemIndex) {
  const QString path = pathForAssetOfType(type, collectionIndex, itemIndex);
  if (path.isEmpty()) return {};
  if (type == 2 && itemIndex == 0) return Bundle::localizedString(kNone);
  // Only the last extension is dropped: "Old.Paper.iFilter" is looked up as "Old.Paper".
  return Bundle::localizedString(QFileInfo(path).completeBaseName());
}

QString ZCKBundledAssetsManager::assetsCacheFolderForAssetsOfType(int type, size_t collectionIndex) {
  return assetsCacheFolder() + u'/' + subpathForAssetsOfType(type, collectionIndex);
}

QString ZCKBundledAssetsManager::cacheFileForAssetOfType(int type, size_t collectionIndex, size_t itemIndex) {
  const QString path = pathForAssetOfType(type, collectionIndex, itemIndex);
  if (path.isEmpty()) return {};
  // The cache mirrors the resource folders. An item "Fills/Dots/Grid.png" with a cache extension
  // "jpg" is kept as "Fills/Dots/Grid.jpg" below the cache root.
  return assetsCacheFolderForAssetsOfType(type, collectionIndex) + u'/' + QFileInfo(path).completeBaseName() + u'.' +
         extensionForCachedImage();
}

Ref<ZVImage> ZCKBundledAssetsManager::cachedImageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex) {
  const Value key(thumbnailKey(type, collectionIndex, itemIndex));
  if (Ref<ZVImage> hit = m_thumbnails->objectForKey(key).asRef<ZVImage>()) return hit;
  const QString cacheFile = cacheFileForAssetOfType(type, collectionIndex, itemIndex);
  // The name is empty when the indexes denote no item. A file not yet written is an ordinary miss,
  // which imageForAssetOfType() answers by drawing.
  if (cacheFile.isEmpty() || !QFileInfo(cacheFile).isFile()) return nullptr;
  Ref<ZVImage> image = imageAtPath(cacheFile);
  // A failed read is not remembered, so a cache file that cannot be read leads to a new drawing
  // instead of a lasting empty entry.
  if (image) m_thumbnails->setObjectForKey(Value(image), key);
  return image;
}

Ref<ZVImage> ZCKBundledAssetsManager::imageForAssetOfType(int type, size_t collectionIndex, size_t itemIndex) {
  if (Ref<ZVImage> cached = cachedImageForAssetOfType(type, collectionIndex, itemIndex)) return cached;
  const QString path = pathForAssetOfType(type, collectionIndex, itemIndex);
  if (path.isEmpty()) return nullptr;
  Ref<ZVImage> image = thumbnailForAssetOfType(type, path, {kThumbnailMaximumSide, kThumbnailMaximumSide});
  // Nothing is stored for a failed drawing, so the next request tries again. The base class hook
  // gives no image, so a plain manager ends here.
  if (!image) return nullptr;
  // assetsCacheFolder() makes just the root; the folders for type and collection must exist before
  // the file is written.
  QDir().mkpath(assetsCacheFolderForAssetsOfType(type, collectionIndex));
  writeImageToPath(*image, cacheFileForAssetOfType(type, collectionIndex, itemIndex));
  // Kept in memory whether or not the write worked, as the write hook reports no result.
  m_thumbnails->setObjectForKey(Value(image), Value(thumbnailKey(type, collectionIndex, itemIndex)));
  return image;
}

Value ZCKBundledAssetsManager::representedObjectForAssetOfType(int type, size_t collectionIndex, size_t itemIndex,
                                                              Object* comic) {
  const QString path = pathForAssetOfType(type, collectionIndex, itemIndex);
  if (path.isEmpty()) return {};
  if (type == 0 || type == 1) return trackImageInComic(comic, path);
  if (type != 2) return {};
  // "None" carries no collection name, so it is the same value whichever collection it was chosen
  // from.
  if (itemIndex == 0) return Value(kNone);
  const QString subpath = subpathForAssetsOfType(type, collectionIndex);
  // In subpath "Filters/Classic" the file "Old.iFilter" gives "Classic/Old". The extension is left
  // out, so the lookup below has to try the known ones.
  return Value(QFileInfo(subpath).fileName() + u'/' + QFileInfo(path).completeBaseName());
}

bool ZCKBundledAssetsManager::hasBundledAssetOfTypeWithRepresentedObject(int type, const Value& object,
                                                                         size_t* collectionIndex, size_t* itemIndex) {
  QStringList candidates;
  if (type == 0 || type == 1) {
    // For pictures the image identifier itself serves as the path relative to the resources.
    candidates << imageIDOfRepresentedObject(object);
  } else if (type == 2) {
    if (!object.stringValue()) return false;
    QString name = object.string();
    if (name == kNone) {
      // Each filter collection starts with "None", so the first place is answered for all of them.
      if (collectionIndex) *collectionIndex = 0;
      if (itemIndex) *itemIndex = 0;
      return true;
    }
    // A bare name of an old document belongs to the last collection.
    if (name.split(u'/', Qt::SkipEmptyParts).size() < 2)
      name = QFileInfo(collectionsOfAssetsOfType(2).last()).fileName() + u'/' + name;
    // "Classic/Old" is tried as "Filters/Classic/Old.xgfilter" and then as
    // "Filters/Classic/Old.iFilter"; the first one found wins.
    candidates << QStringLiteral("Filters/") + name + QStringLiteral(".xgfilter")
               << QStringLiteral("Filters/") + name + QStringLiteral(".iFilter");
  }
  for (const QString& candidate : candidates)
    if (!candidate.isEmpty() && hasBundledAssetOfTypeWithRelativePath(type, candidate, collectionIndex, itemIndex))
      return true;
  return false;
}

bool ZCKBundledAssetsManager::hasBundledAssetOfTypeWithRelativePath(int type, const QString& relativePath,
                                                                    size_t* collectionIndex, size_t* itemIndex) {
  // "Filters/Classic/Old.iFilter" splits into the folder "Filters/Classic" and the file
  // "Old.iFilter". Without a slash the folder is empty.
  const qsizetype slash = relativePath.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : relativePath.left(slash);
  const QString file = relativePath.mid(slash + 1);
  // "." and ".." have to be refused by name, because they would pass the existence test below.
  if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")) return false;
  const size_t count = countOfCollectionsOfAssetsOfType(type);
  for (size_t c = 0; c < count; ++c) {
    // Subpaths are made of real folder names, so a stored path naming anything else
    // (".." included) matches none and is never looked at on disk.
    if (subpathForAssetsOfType(type, c) != folder) continue;
    const QString full = m_resourcePath + u'/' + folder + u'/' + file;
    // The item list may have been kept from earlier, so the disk is asked as well: a file removed
    // since then is not reported as present.
    if (!QFileInfo::exists(full)) return false;
    const QStringList items = pathsForAssetsOfType(type, c);
    // The match is exact, including case, even where the file system ignores case. For filters the
    // position counts the leading "None", as the other methods expect.
    const qsizetype at = items.indexOf(full);
    if (at < 0) return false;
    // Callers that want just the yes or no may pass null for either index.
    if (collectionIndex) *collectionIndex = c;
    if (itemIndex) *itemIndex = size_t(at);
    return true;
  }
  return false;
}

}  // namespace vg
