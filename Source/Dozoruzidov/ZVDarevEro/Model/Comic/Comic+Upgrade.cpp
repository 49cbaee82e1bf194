// Brings a comic decoded from an older model to the current one. The version read
// stays as it was; the comic writes the current version when saved.
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

// Holds a reference to the comic for one run and, as a friend of Comic, works directly on its
// private page, element and version fields. The comic must outlive it.
class ComicUpgrade {
 public:
  explicit ComicUpgrade(Comic& comic) : c(comic) {}

  uint64_t modelVersion() {
    ZVLogInfo("Model is starting at version: %lu", Value(c.m_modelVersion));
    return c.m_modelVersion;
  }

  void run() {
    // The steps build on each other, so an older comic takes every later step too: version 60 runs
    // to100, to300 and markPictures, while version 150 starts at to300. A version above the latest
    // matches no branch and is left alone.
    uint64_t v = modelVersion();
    if (v <= 99) {
      to100();
      to300();
      markPictures();
    } else if (v <= 299) {
      to300();
      markPictures();
    } else if (v <= 399) {
      // The step to the current model changes nothing.
    } else if (v == kZVComicLatestModelVersion) {
      ZVLogInfo("Comic model is up to date");
    }
  }

 private:
  void markPictures() {
    if (ImageManager* m = c.imageManager()) m->markAllImagesAsIgnoringRotation();
  }

  // Only the top-level elements of each page move: a group or panel carries its members,
  // which would otherwise move twice.
  void moveTopLevel(Page* page, Point offset) {
    if (!page) return;
    // Walks a copy of the page's list, so the loop stays valid even if moving an element changes
    // the original.
    for (const auto& e : ElementList(page->elements()))
      if (e->isMainElement() && !e->panel()) e->moveToPoint({e->center().x + offset.x, e->center().y + offset.y});
  }

  void to100() {
    ZVLogInfo("upgrading model to version: %lu", Value(100));
    // Needs the margin offset that pageFormatChanged caches, so the page format must be in place
    // first. With an offset of (18, 18), a centre at (100, 50) moves to (118, 68).
    Point offset = c.marginOffset();
    moveTopLevel(c.m_masterPage.get(), offset);
    for (const auto& p : c.m_pages) moveTopLevel(p.get(), offset);
    for (const auto& p : c.m_templatePages) moveTopLevel(p.get(), offset);
    // Comes after the moves and assigns the field directly, so the new blank master is neither
    // shifted nor announced as a change.
    if (!c.m_masterPage) {
      auto master = make<Page>();
      master->initWithSizeStyle(c.m_pages.empty() ? Size{} : c.m_pages.front()->size(), nullptr);
      master->setComic(&c);
      c.m_masterPage = master;
    }
  }

  void to300() {
    ZVLogInfo("upgrading model to version: %lu", Value(300));
    // Must precede the oldest conversion, which multiplies the already halved widths. For a
    // version 40 balloon style with two outlines, width 4 becomes 2 and then 20.
    halveBalloonStrokeWidths();
    // Tests the version that was read, which to100 leaves unchanged, so a comic from version 49 or
    // below is still recognised here.
    if (c.m_modelVersion <= 49) convertOldestStrokeOutlines();
  }

  static bool isBalloon(const Element& e) {
    // Looks the class up by name at run time; if no such class is registered, nothing counts as a
    // balloon.
    const Class* balloon = Class::named(QStringLiteral("Balloon"));
    return balloon && e.isKindOfClass(*balloon);
  }

  void halveBalloonStrokeWidths() {
    if (Stylesheet* sheet = c.stylesheet())
      if (ArrayPtr styles = sheet->stylesForType(QStringLiteral("Balloon")))
        for (const Value& v : *styles)
          if (auto* style = v.as<StyleDef>(); style && style->includesFragmentNamed(StyleFragmentStroke)) {
            double w = style->valueForKey(StyleStrokeWidth).toDouble();
            // A zero width is skipped because halving would not change it and would only write the
            // key again.
            if (w != 0) style->setValueForKey(Value(float(w / 2)), StyleStrokeWidth);
          }
    for (const auto& e : c.m_elements)
      if (isBalloon(*e) && e->hasOverrideForKey(StyleStrokeWidth)) {
        // Only an element's own override is halved. Writing to an element without one would give
        // it an override on top of the style handled above.
        double w = e->valueForKey(StyleStrokeWidth).toDouble();
        if (w != 0) e->setValueForKey(Value(float(w / 2)), StyleStrokeWidth);
      }
  }

  void convertOldestStrokeOutlines() {
    if (Stylesheet* sheet = c.stylesheet())
      for (const auto& [type, list] : sheet->styles())
        if (ArrayPtr styles = list.array())
          for (const Value& v : *styles) {
            auto* style = v.as<StyleDef>();
            if (!style || !style->includesFragmentNamed(StyleFragmentStroke)) continue;
            style->setValueForKey(Value(true), StyleStrokeOutlineCompact);
            if (style->valueForKey(StyleStrokeOutlineCount).toInt() >= 2) {
              // The factors 5 here and 2 below make 10 in total, the same as for the element
              // overrides further down: width 1.5 becomes 15.
              double w = style->valueForKey(StyleStrokeWidth).toDouble() * 5;
              style->setValueForKey(Value(float(w * 2)), StyleStrokeWidth);
            }
          }
    for (const auto& e : c.m_elements)
      if (e->hasOverrideForKey(StyleStrokeWidth) && e->valueForKey(StyleStrokeOutlineCount).toInt() >= 2)
        e->setValueForKey(Value(float(e->valueForKey(StyleStrokeWidth).toDouble() * 10)), StyleStrokeWidth);
  }

  Comic& c;
};

void Comic::upgradeModel() { ComicUpgrade(*this).run(); }

}  // namespace vg
