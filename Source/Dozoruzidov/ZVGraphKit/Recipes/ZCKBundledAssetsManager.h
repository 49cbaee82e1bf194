// The built-in resources by asset type: "Textures" (0), "Fills" (1) and "Filters" (2),
// each a folder of the resources whose sub-folders are collections.
#pragma once
#include <QStringList>
#include <map>
#include <mutex>

namespace vg {

class ZCKBundledAssetsManager {
 public:
  static ZCKBundledAssetsManager& sharedBundledAssetsManager();
  // A manager over another resource folder (tests).
  explicit ZCKBundledAssetsManager(QString resourcePath);

  // The folder name for a type; empty, with an error log, for an unknown type.
  QString nameForAssetType(int type) const;
  // The paths of the collection folders of the type, sorted; one empty string when none.
  QStringList collectionsOfAssetsOfType(int type) const;
  size_t countOfCollectionsOfAssetsOfType(int type) const;
  // The files of the collection, sorted without regard to case; filters start with
  // the pseudo-path "None". Kept once listed.
  QStringList pathsForAssetsOfType(int type, size_t collectionIndex);

 private:
  QString m_resourcePath;
  std::mutex m_mutex;
  std::map<std::pair<int, size_t>, QStringList> m_paths;
};

}  // namespace vg
