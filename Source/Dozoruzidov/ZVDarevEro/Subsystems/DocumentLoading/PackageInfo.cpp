/*
 * Builds the summary dictionary of a comic and turns the dirty page entry of such a dictionary
 * back into pages. Pages are stored as indexes into the comic's page list, so they name the same
 * pages only while that list keeps its order. Without a comic the summary holds just the model
 * version.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageInfo.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"

namespace vg {

namespace {

// Looks only at the page's direct elements, in their order; panels nested inside other elements
// are not found. A comic without pages gives an empty array, never none, which the caller relies
// on when it dereferences the array.
Value panelsOfFirstPage(const Comic& comic) {
  ValueArray panels;
  if (comic.pages().empty()) return Value(makeArray());
  for (const auto& element : comic.pages().front()->elements()) {
    if (!dynamic_cast<Panel*>(element.get())) continue;
    panels.push_back(Value(makeDictionary({{QStringLiteral("center"), Value(stringFromPoint(element->center()))},
                                           {QStringLiteral("size"), Value(stringFromSize(element->size()))},
                                           {QStringLiteral("angle"), Value(double(element->angle()))}})));
  }
  return Value(makeArray(std::move(panels)));
}

}  // namespace

DictionaryPtr packageInfo(Comic* comic, const std::vector<Ref<Page>>& dirtyPages) {
  auto info = makeDictionary({{PackageInfoModelVersionKey, Value(int64_t(kZVComicLatestModelVersion))}});
  if (!comic) return info;
  const auto& pages = comic->pages();
  ValueArray dirty;
  for (const Ref<Page>& page : dirtyPages) {
    // Pages match by identity, and one that is not in the comic is skipped. With pages A, B, C,
    // the dirty list C, A is stored as 2, 0.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.get() == page.get(); });
    if (it != pages.end()) dirty.push_back(Value(int64_t(it - pages.begin())));
  }
  if (!dirty.empty()) info->set(PackageInfoDirtyPagesKey, Value(makeArray(std::move(dirty))));

  Value panels = panelsOfFirstPage(*comic);
  bool hasPanels = !panels.array()->empty();
  // The flag is written even when false, the panel list only when it has entries.
  info->set(PackageInfoHasPanelsKey, Value(hasPanels));
  if (hasPanels) info->set(PackageInfoPanelsKey, panels);

  StyleDef* style = comic->stylesheet() ? comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Image"))
                                        : nullptr;
  const Value* filterID = style ? style->storedValue(StyleImageFilterID) : nullptr;
  // An absent value and a stored none both mean no filter; the parameter is written only together
  // with a filter ID.
  if (filterID && !filterID->isNone()) {
    info->set(PackageInfoImageFilterIDKey, *filterID);
    if (const Value* parameter = style->storedValue(StyleImageFilterParameter); parameter && !parameter->isNone())
      info->set(PackageInfoImageFilterParameterKey, *parameter);
  }
  return info;
}

std::vector<Ref<Page>> dirtyPagesFromPackageInfo(const Dictionary* info, const Comic& comic) {
  std::vector<Ref<Page>> out;
  ArrayPtr indexes = info ? info->get(PackageInfoDirtyPagesKey).array() : nullptr;
  if (!indexes) return out;
  const auto& pages = comic.pages();
  for (const Value& index : *indexes) {
    if (!index.isNumber()) continue;
    int64_t i = index.toInt64();
    // Drops indexes that do not fit this comic: with 3 pages, both -1 and 3 are skipped.
    if (i < 0 || i >= int64_t(pages.size())) continue;
    Ref<Page> page(pages[size_t(i)].get());
    // A repeated index gives its page once, at its first place: 2, 0, 2 yields pages 2 and 0.
    if (std::none_of(out.begin(), out.end(), [&](const Ref<Page>& p) { return p.get() == page.get(); }))
      out.push_back(page);
  }
  return out;
}

}  // namespace vg
