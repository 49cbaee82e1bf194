// The comic's style operations: replacing the stylesheet, overrides, bringing
// elements of another document into this stylesheet, importing the styles of
// another comic, and deleting a style.
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

// Keeps the elements and the stylesheet of a comic consistent when the sheet is replaced, when
// elements or styles arrive from another comic, and when a style is deleted. Arriving styles are
// matched by name and type: an equal one is reused, and a clash is settled by renaming a copy, so
// neither side's definition is overwritten. Importing passes from the whole sheet to a type to a
// single style and stops at the first failure. On replacement the old sheet is cleaned and loses
// its link to the comic before the new one is linked.
void Comic::replaceStylesheet(Stylesheet* stylesheet) {
  if (Stylesheet* old = this->stylesheet()) {
    old->clean();
    old->setComic(nullptr);
  }
  setStylesheet(stylesheet);
  if (stylesheet) stylesheet->setComic(this);
}

bool Comic::hasStyleOverrides() const {
  if (masterPage() && masterPage()->hasStyleOverrides()) return true;
  for (const Ref<Page>& page : pages())
    if (page->hasStyleOverrides()) return true;
  // The registry is flat, so elements nested in assemblies are covered without recursion.
  for (const Ref<Element>& e : elements())
    if (e->hasStyleOverrides()) return true;
  return false;
}

void Comic::updateAllStyles() {
  for (const Ref<Element>& e : elements()) e->updateStyleFromOverrides();
  for (const Ref<Page>& page : pages()) page->updateStyleFromOverrides();
  if (masterPage()) masterPage()->updateStyleFromOverrides();
}

// Makes each element use a style held by this comic's sheet, going down into groups and other
// assemblies. Null entries and elements that are not main elements are skipped, also during the
// recursion.
void Comic::updateStylesForElements(const std::vector<Element*>& list) {
  Stylesheet* sheet = stylesheet();
  if (!sheet) return;
  for (Element* e : list) {
    if (!e || !e->isMainElement()) continue;
    // A group's own style is not looked at, only those of its members.
    if (auto* group = dynamic_cast<GroupElement*>(e)) {
      std::vector<Element*> members;
      for (const Ref<Element>& m : group->elements()) members.push_back(m.get());
      updateStylesForElements(members);
      continue;
    }
    QString type = e->styleType();
    StyleDef* style = e->styleDef();
    if (style) {
      // Four outcomes: the style is already ours, its name is free and it is added as it is, an
      // equal one exists and is used instead, or the name is taken by a different style and a
      // renamed copy is needed.
      StyleDef* found = sheet->styleWithNameType(style->name(), type);
      if (found == style) {
        // Already this comic's style.
      } else if (!found) {
        sheet->addStyleType(style, type);
      } else if (style->isEqualToStyleDef(found)) {
        e->switchToStyle(found);
      } else if (Ref<StyleDef> copy = dynamicCast<StyleDef>(style->copy())) {
        // A copy takes the free name: the element's own style may be another comic's.
        if (copy->name() == StyleNameDefault) copy->setName(Bundle::localizedString(QStringLiteral("New Style")));
        StyleDef* chosen = copy.get();
        // Ends at a free name or at a held style equal to the copy, which is then reused. Bringing
        // in the same foreign style twice can therefore settle on the copy made the first time.
        while (StyleDef* held = sheet->styleWithNameType(copy->name(), type)) {
          if (held->isEqualToStyleDef(copy.get())) {
            chosen = held;
            break;
          }
          copy->setName(nextString(copy->name()));
        }
        if (chosen == copy.get()) sheet->addStyleType(copy.get(), type);
        e->switchToStyle(chosen);
      }
    }
    if (e->isAssembly())
      if (const ElementList* subs = e->subElements()) {
        std::vector<Element*> members;
        for (const Ref<Element>& m : *subs) members.push_back(m.get());
        updateStylesForElements(members);
      }
  }
}

bool Comic::importStylesFromComic(Comic* other, Ref<Error>* error) {
  Stylesheet* sheet = stylesheet();
  if (!sheet || !other) return true;
  // Only types this sheet already has are imported. After a failure, styles brought in earlier
  // stay.
  for (const QString& type : sheet->styles().keys())
    if (!importStylesOfTypeFromComic(type, other, error)) return false;
  return true;
}

bool Comic::importStylesOfTypeFromComic(const QString& type, Comic* other, Ref<Error>* error) {
  Stylesheet* sheet = stylesheet();
  Stylesheet* theirs = other ? other->stylesheet() : nullptr;
  if (!sheet || !theirs) return true;
  ArrayPtr incoming = theirs->stylesForType(type);
  if (!incoming) return true;
  for (const Value& v : *incoming) {
    auto* original = v.as<StyleDef>();
    if (!original) continue;
    // The other document is never changed: the copy is renamed and rehandled.
    Ref<StyleDef> style = dynamicCast<StyleDef>(original->copy());
    if (!style) continue;
    bool equal = false;
    if (ArrayPtr held = sheet->stylesForType(type))
      for (const Value& h : *held) {
        auto* mine = h.as<StyleDef>();
        if (!mine) continue;
        equal = style->isEqualToStyleDef(mine);
        // A name held here is never taken over: the copy gets a new user-defined name. The
        // comparison on the line above runs first, on the name the copy had until then.
        if (style->name() == mine->name()) style->setName(sheet->newUserDefinedStyleForType(type)->name());
        if (equal) break;
      }
    if (equal) continue;
    if (!importStyleOfTypeFromComic(style.get(), type, other, error)) return false;
  }
  return true;
}

bool Comic::importStyleOfTypeFromComic(StyleDef* style, const QString& type, Comic*, Ref<Error>* error) {
  Stylesheet* sheet = stylesheet();
  if (!sheet || !style) return false;
  // Fill and texture pictures belong to the other comic's image manager, so each is tracked by
  // ours from its path and the handle replaced. If that fails, the style is not added to the
  // sheet.
  for (const QString* key : {&StyleFillImageHandle, &StyleTextureImageHandle}) {
    auto* handle = style->valueForKey(*key).as<ImageHandle>();
    if (!handle) continue;
    Ref<ImageHandle> own = imageManager() ? imageManager()->trackImageAtLocation(handle->path(), error) : nullptr;
    if (!own) return false;
    style->setValueForKey(Value(own), *key);
  }
  Ref<StyleDef> copy = dynamicCast<StyleDef>(style->copy());
  // The sheet receives a fresh copy, or the style itself if copying yields nothing.
  sheet->addStyleType(copy ? copy.get() : style, type);
  return true;
}

void Comic::deleteStyleOfType(StyleDef* style, const QString& type) {
  Stylesheet* sheet = stylesheet();
  if (!sheet || !style) return;
  StyleDef* fallback = sheet->styleWithNameType(StyleNameDefault, type);
  // The default style is what users of a deleted style fall back to, so it cannot be deleted
  // itself.
  if (style == fallback) {
    ZVLogDebug("attempted to delete the default style!");
    return;
  }
  // The sheet may hold the last reference, and the style is still compared and passed on below.
  Ref<StyleDef> keep(style);
  // Pages are not in the element registry and need their own loop. Users are moved to the default
  // before the style leaves the sheet, so none is left with a removed style.
  if (type == Page::staticClass().name()) {
    for (const Ref<Page>& page : pages())
      if (page->styleDef() == style) page->applyNewStyle(fallback);
  } else {
    for (const Ref<Element>& e : elements())
      if (e->styleType() == type && e->styleDef() == style) e->applyNewStyle(fallback);
  }
  sheet->removeStyleType(style, type);
}

}  // namespace vg
