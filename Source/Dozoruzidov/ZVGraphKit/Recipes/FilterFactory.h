// The named filter registry: every recipe of the built-in "Filters" collections, by
// name ("Collection/Recipe"), applied with the picture options.
#pragma once
#include <map>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class FilterImage;
class ZVImage;
class ZVCIFilterGraph;
class ZCKBundledAssetsManager;

class FilterFactory {
 public:
  // (Re)reads every recipe of the collections.
  static void loadFilters();
  // The recipes by name, loaded on first use.
  static std::map<QString, Ref<ZVCIFilterGraph>> availableFilters();
  // "None" and names with a folder unchanged; a bare name gets the last collection's
  // folder in front.
  static QString filterNameForName(const QString& name);
  // The image through the named recipe and the options; a name no recipe has applies
  // the options alone, and without options answers the very image given.
  static Ref<FilterImage> filterCIImageNamed(const QString& name, const Ref<FilterImage>& image,
                                             const Dictionary* options);
  // The same for a picture: rendered back into a ZVImage, none when the recipe gives
  // nothing or the result cannot be rendered; the very picture when nothing applies.
  static Ref<ZVImage> applyFilterNamedToImage(const QString& name, const Ref<ZVImage>& image,
                                              const Dictionary* options);
  // The engine image through the recipe, rendered into a ZVImage (also when nothing applies).
  static Ref<ZVImage> applyFilterNamedToCIImage(const QString& name, const Ref<FilterImage>& image,
                                                const Dictionary* options);
  // Whether the named recipe publishes the parameter. Answers from a table made at
  // load, so it never waits for a recipe being applied.
  static bool filterNamedHasParameter(const QString& name, const QString& parameter);
  // Tests: read the recipes of another assets manager (none restores the shared one).
  static void setAssetsManager(ZCKBundledAssetsManager* manager);
};

}  // namespace vg
