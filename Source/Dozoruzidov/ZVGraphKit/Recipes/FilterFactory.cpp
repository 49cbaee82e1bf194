/*
 * Keeps one process-wide table of filter recipes by name and runs images through them. The recipes
 * are read when one is first needed; after that a call maps the given name to its
 * "Collection/Recipe" key, picks a graph and applies it under the registry lock. Changing the
 * assets manager drops the recipes, so the next use reads them from the new one. Parameter names
 * are copied into a second table at load, which answers queries without touching the graphs.
 */
#include "Dozoruzidov/ZVGraphKit/Recipes/FilterFactory.h"

#include <QFileInfo>
#include <QSet>
#include <mutex>
#include <optional>

#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterGraph.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/FilterImage+ZVImage.h"
#include "Platform/Imaging/FilterImage.h"

namespace vg {

namespace {

constexpr int FilterAssetType = 2;

// Loading and every application of a recipe hold the registry lock, so each shared
// graph is used by one thread at a time. The parameter table has its own lock, so
// that asking about parameters never waits for a recipe run.
struct Registry {
  // Recursive because ensureLoaded() holds it while calling loadFilters(), which takes it again; a
  // plain mutex would deadlock there.
  std::recursive_mutex lock;
  // No value means not read yet. A loaded but empty map is a value too, so a folder without
  // recipes is not read again on each call.
  std::optional<std::map<QString, Ref<ZVCIFilterGraph>>> filters;
  Ref<ZVCIFilterGraph> emptyGraph;
  ZCKBundledAssetsManager* assets = nullptr;

  std::mutex tableLock;
  // While false, the contents of parameters may belong to the previous assets manager and must not
  // be used for an answer.
  bool tableLoaded = false;
  std::map<QString, QSet<QString>> parameters;

  std::mutex nameLock;
  std::optional<QString> lastCollectionName;
};

Registry& registry() {
  // Never deleted, so code that runs during static destruction at exit can still reach the locks
  // and tables.
  static Registry* r = new Registry();
  return *r;
}

ZCKBundledAssetsManager& assets() {
  Registry& r = registry();
  return r.assets ? *r.assets : ZCKBundledAssetsManager::sharedBundledAssetsManager();
}

void ensureLoaded() {
  Registry& r = registry();
  std::lock_guard lock(r.lock);
  if (!r.filters) FilterFactory::loadFilters();
  if (!r.emptyGraph) r.emptyGraph = make<ZVCIFilterGraph>();
}

}  // namespace

void FilterFactory::setAssetsManager(ZCKBundledAssetsManager* manager) {
  Registry& r = registry();
  // The assets pointer is read under lock by loadFilters() and under nameLock by
  // filterNameForName(), so changing it takes both.
  std::scoped_lock lock(r.lock, r.nameLock);
  r.assets = manager;
  r.filters.reset();
  r.lastCollectionName.reset();
  std::lock_guard tableLock(r.tableLock);
  r.tableLoaded = false;
}

void FilterFactory::loadFilters() {
  Registry& r = registry();
  std::lock_guard lock(r.lock);
  // Both tables are built aside and moved in at the end, so tableLock is held for the move and not
  // while files are read.
  std::map<QString, Ref<ZVCIFilterGraph>> filters;
  std::map<QString, QSet<QString>> parameters;
  const size_t collections = assets().countOfCollectionsOfAssetsOfType(FilterAssetType);
  for (size_t c = 0; c < collections; ++c) {
    for (const QString& path : assets().pathsForAssetsOfType(FilterAssetType, c)) {
      if (path == QStringLiteral("None")) continue;
      Ref<ZVCIFilterGraph> graph = ZVCIFilterGraph::filterGraphWithContentsOfFile(path);
      const QStringList names = graph->parameters();
      parameters[graph->name()] = QSet<QString>(names.begin(), names.end());
      // When two recipes answer the same name, the later one replaces the earlier in both maps,
      // which keeps the graph and its parameter set in step.
      filters[graph->name()] = graph;
    }
  }
  r.filters = std::move(filters);
  std::lock_guard tableLock(r.tableLock);
  r.parameters = std::move(parameters);
  r.tableLoaded = true;
}

std::map<QString, Ref<ZVCIFilterGraph>> FilterFactory::availableFilters() {
  ensureLoaded();
  Registry& r = registry();
  std::lock_guard lock(r.lock);
  return *r.filters;
}

QString FilterFactory::filterNameForName(const QString& name) {
  if (name == QStringLiteral("None")) return name;
  // "Paper/Old" has two parts and passes unchanged. "Old" has one, so with a last collection
  // "Classic" it becomes "Classic/Old"; empty parts do not count, so "/Old" is a bare name too.
  if (name.split(u'/', Qt::SkipEmptyParts).size() >= 2) return name;
  Registry& r = registry();
  std::lock_guard lock(r.nameLock);
  if (!r.lastCollectionName) {
    const QStringList collections = assets().collectionsOfAssetsOfType(FilterAssetType);
    r.lastCollectionName = collections.isEmpty() ? QString() : QFileInfo(collections.last()).fileName();
  }
  return *r.lastCollectionName + u'/' + name;
}

namespace {

// The graph that applies to the name (the empty graph when the options alone apply),
// none when nothing applies. Called with the registry lock held.
ZVCIFilterGraph* graphForName(const QString& name, const Dictionary* options) {
  Registry& r = registry();
  auto found = r.filters->find(FilterFactory::filterNameForName(name));
  // The raw pointer is good only while the caller holds the registry lock, since the map that owns
  // the graph is replaced under that lock.
  if (found != r.filters->end()) return found->second.get();
  return options && !options->isEmpty() ? r.emptyGraph.get() : nullptr;
}

}  // namespace

Ref<FilterImage> FilterFactory::filterCIImageNamed(const QString& name, const Ref<FilterImage>& image,
                                                   const Dictionary* options) {
  ensureLoaded();
  Registry& r = registry();
  std::lock_guard lock(r.lock);
  ZVCIFilterGraph* graph = graphForName(name, options);
  if (!graph) return image;
  Ref<FilterImage> result = graph->filterCIImage(image, options);
  // Purged before the lock is released, so this cannot overlap another thread's run of the same
  // shared graph.
  graph->purge();
  return result;
}

Ref<ZVImage> FilterFactory::applyFilterNamedToImage(const QString& name, const Ref<ZVImage>& image,
                                                    const Dictionary* options) {
  if (!image) return nullptr;
  ensureLoaded();
  Registry& r = registry();
  std::lock_guard lock(r.lock);
  ZVCIFilterGraph* graph = graphForName(name, options);
  if (!graph) return image;
  Ref<ZVImage> result = graph->filterImage(image.get(), options);
  graph->purge();
  return result;
}

Ref<ZVImage> FilterFactory::applyFilterNamedToCIImage(const QString& name, const Ref<FilterImage>& image,
                                                      const Dictionary* options) {
  Ref<FilterImage> result = filterCIImageNamed(name, image, options);
  return result ? ZVImageOfFilterImage(result) : nullptr;
}

bool FilterFactory::filterNamedHasParameter(const QString& name, const QString& parameter) {
  const QString mapped = filterNameForName(name);
  Registry& r = registry();
  {
    std::lock_guard lock(r.tableLock);
    if (r.tableLoaded) {
      auto found = r.parameters.find(mapped);
      return found != r.parameters.end() && found->second.contains(parameter);
    }
  }
  // tableLock must be free by now: loadFilters() takes it, and it is not recursive. The inner
  // block above ends for that reason.
  ensureLoaded();
  std::lock_guard lock(r.tableLock);
  auto found = r.parameters.find(mapped);
  return found != r.parameters.end() && found->second.contains(parameter);
}

}  // namespace vg
