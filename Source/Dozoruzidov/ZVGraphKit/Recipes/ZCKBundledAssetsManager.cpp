#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"

#include <QDir>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

ZCKBundledAssetsManager& ZCKBundledAssetsManager::sharedBundledAssetsManager() {
  static ZCKBundledAssetsManager* manager = new ZCKBundledAssetsManager(Bundle::resourcePath());
  return *manager;
}

ZCKBundledAssetsManager::ZCKBundledAssetsManager(QString resourcePath) : m_resourcePath(std::move(resourcePath)) {}

QString ZCKBundledAssetsManager::nameForAssetType(int type) const {
  switch (type) {
    case 0: return QStringLiteral("Textures");
    case 1: return QStringLiteral("Fills");
    case 2: return QStringLiteral("Filters");
    default: ZVLogError("Unknown asset type : %d", type); return {};
  }
}

QStringList ZCKBundledAssetsManager::collectionsOfAssetsOfType(int type) const {
  QStringList collections;
  const QString name = nameForAssetType(type);
  if (!name.isEmpty()) {
    const QDir folder(m_resourcePath + u'/' + name);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      collections << folder.filePath(entry);
  }
  if (collections.isEmpty()) collections << QString();
  return collections;
}

size_t ZCKBundledAssetsManager::countOfCollectionsOfAssetsOfType(int type) const {
  return size_t(collectionsOfAssetsOfType(type).size());
}

QStringList ZCKBundledAssetsManager::pathsForAssetsOfType(int type, size_t collectionIndex) {
  std::lock_guard lock(m_mutex);
  auto found = m_paths.find({type, collectionIndex});
  if (found != m_paths.end()) return found->second;
  QStringList paths;
  if (type == 2) paths << QStringLiteral("None");
  const QStringList collections = collectionsOfAssetsOfType(type);
  if (collectionIndex < size_t(collections.size()) && !collections[qsizetype(collectionIndex)].isEmpty()) {
    const QDir folder(collections[qsizetype(collectionIndex)]);
    for (const QString& entry : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) paths << folder.filePath(entry);
  }
  m_paths[{type, collectionIndex}] = paths;
  return paths;
}

}  // namespace vg
