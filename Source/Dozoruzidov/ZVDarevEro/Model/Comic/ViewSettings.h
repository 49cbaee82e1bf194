// The per-document view state that travels inside the document: zoom, grid, guides,
// shown panes and a free-form dictionary for any other view setting.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

// Scalar setters pass through setAndNotify under a property name, guide edits pass through the
// private indexed helpers, and settings without a property of their own live in the other
// properties. A new saved property needs its field, an entry in describe, and a line in both
// coding methods.
class ViewSettings : public Object {
  VG_OBJECT(ViewSettings, Object)
 public:
  static void describe(ClassBuilder<ViewSettings>& builder);

  float zoomLevel() const { return m_zoomLevel; }
  // Stores the value as given; the test for a finite, positive zoom is made only while decoding.
  void setZoomLevel(float v) { setAndNotify(m_zoomLevel, v, QStringLiteral("zoomLevel")); }
  bool sglEnabled() const { return m_sglEnabled; }
  void setSglEnabled(bool v) { setAndNotify(m_sglEnabled, v, QStringLiteral("sglEnabled")); }
  bool showAlignmentGuides() const { return m_sglEnabled; }
  // Forwards to the shared field, so the change is announced under the name sglEnabled.
  void setShowAlignmentGuides(bool v) { setSglEnabled(v); }
  float majorGridSpacing() const { return m_majorGridSpacing; }
  void setMajorGridSpacing(float v) { setAndNotify(m_majorGridSpacing, v, QStringLiteral("majorGridSpacing")); }
  int32_t minorGridSteps() const { return m_minorGridSteps; }
  // The number of parts a major interval is divided into: a spacing of 72 with 4 steps puts them
  // 18 apart.
  void setMinorGridSteps(int32_t v) { setAndNotify(m_minorGridSteps, v, QStringLiteral("minorGridSteps")); }
  bool showGrid() const { return m_showGrid; }
  void setShowGrid(bool v) { setAndNotify(m_showGrid, v, QStringLiteral("showGrid")); }
  bool snapToGrid() const { return m_snapToGrid; }
  void setSnapToGrid(bool v) { setAndNotify(m_snapToGrid, v, QStringLiteral("snapToGrid")); }
  bool layoutsAndPhotosShown() const { return m_layoutsAndPhotosShown; }
  void setLayoutsAndPhotosShown(bool v) { setAndNotify(m_layoutsAndPhotosShown, v, QStringLiteral("layoutsAndPhotosShown")); }
  bool pagesAndStylesShown() const { return m_pagesAndStylesShown; }
  void setPagesAndStylesShown(bool v) { setAndNotify(m_pagesAndStylesShown, v, QStringLiteral("pagesAndStylesShown")); }
  bool elementsWellShown() const { return m_elementsWellShown; }
  void setElementsWellShown(bool v) { setAndNotify(m_elementsWellShown, v, QStringLiteral("elementsWellShown")); }
  bool manualGuidesLocked() const { return m_manualGuidesLocked; }
  void setManualGuidesLocked(bool v) { setAndNotify(m_manualGuidesLocked, v, QStringLiteral("manualGuidesLocked")); }
  bool twoPagesPerRowMode() const { return m_twoPagesPerRowMode; }
  void setTwoPagesPerRowMode(bool v) { setAndNotify(m_twoPagesPerRowMode, v, QStringLiteral("twoPagesPerRowMode")); }
  bool comicVisible() const { return m_comicVisible; }
  void setComicVisible(bool v) { setAndNotify(m_comicVisible, v, QStringLiteral("comicVisible")); }
  bool scriptVisible() const { return m_scriptVisible; }
  void setScriptVisible(bool v) { setAndNotify(m_scriptVisible, v, QStringLiteral("scriptVisible")); }
  bool scriptVerticalLayout() const { return m_scriptVerticalLayout; }
  void setScriptVerticalLayout(bool v) { setAndNotify(m_scriptVerticalLayout, v, QStringLiteral("scriptVerticalLayout")); }

  // Manual guides, changed through indexed operations that observers see.
  const std::vector<double>& horizontalGuides() const { return m_horizontal; }
  // This is the live list, not a copy: inserting or removing a guide while looping over it can
  // invalidate the iterators.
  const std::vector<double>& verticalGuides() const { return m_vertical; }
  size_t countOfHorizontalGuides() const { return m_horizontal.size(); }
  size_t countOfVerticalGuides() const { return m_vertical.size(); }
  // An index past the end appends the guide.
  void insertObjectInHorizontalGuidesAtIndex(double v, size_t i) { insertGuide(m_horizontal, v, i, false); }
  // An index past the end is ignored, and observers get no notice.
  void removeObjectFromHorizontalGuidesAtIndex(size_t i) { removeGuide(m_horizontal, i, false); }
  void replaceObjectInHorizontalGuidesAtIndex(size_t i, double v) { replaceGuide(m_horizontal, i, v, false); }
  void addHorizontalGuide(double v) { insertObjectInHorizontalGuidesAtIndex(v, m_horizontal.size()); }
  // The index comes first here, but the insert methods take the value first. Both types convert
  // implicitly, so swapped arguments can still compile.
  void setHorizontalGuideAtIndexToValue(size_t i, double v) { replaceObjectInHorizontalGuidesAtIndex(i, v); }
  void removeHorizontalGuideAtIndex(size_t i) { removeObjectFromHorizontalGuidesAtIndex(i); }
  void insertObjectInVerticalGuidesAtIndex(double v, size_t i) { insertGuide(m_vertical, v, i, true); }
  void removeObjectFromVerticalGuidesAtIndex(size_t i) { removeGuide(m_vertical, i, true); }
  void replaceObjectInVerticalGuidesAtIndex(size_t i, double v) { replaceGuide(m_vertical, i, v, true); }
  // Passes the current count as the index, which makes the insertion an append.
  void addVerticalGuide(double v) { insertObjectInVerticalGuidesAtIndex(v, m_vertical.size()); }
  void setVerticalGuideAtIndexToValue(size_t i, double v) { replaceObjectInVerticalGuidesAtIndex(i, v); }
  void removeVerticalGuideAtIndex(size_t i) { removeObjectFromVerticalGuidesAtIndex(i); }
  // Removes both sets of guides whether or not manualGuidesLocked is set.
  void clearManualGuides();

  // Keys that name no property read and write the other properties.
  const Dictionary& otherProperties() const { return m_other; }
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  // True for the registered properties and for the two guide lists, which are handled separately
  // from them.
  static bool isBuiltinProperty(const QString& key);
  Value objectForKeyedSubscript(const QString& key) const;
  // For a key that is not built in, a none value removes the entry.
  void setObjectForKeyedSubscript(const Value& value, const QString& key);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  // Fills this same object and returns a reference to it, replacing its earlier guides and other
  // properties.
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  // The flag only selects the key named in the notices, while the list is passed separately, so
  // the two must agree: m_vertical goes with true.
  void insertGuide(std::vector<double>& guides, double v, size_t i, bool vertical);
  void removeGuide(std::vector<double>& guides, size_t i, bool vertical);
  void replaceGuide(std::vector<double>& guides, size_t i, double v, bool vertical);

  // These initial values serve newly created objects. initWithCoder sets its own fallbacks for
  // zoom, script and comic visibility, so a changed default has to be changed there as well.
  float m_zoomLevel = 1.0f;
  // Backs both sglEnabled and showAlignmentGuides.
  bool m_sglEnabled = true;
  float m_majorGridSpacing = 72;
  int32_t m_minorGridSteps = 4;
  bool m_showGrid = false;
  bool m_snapToGrid = false;
  bool m_layoutsAndPhotosShown = true;
  bool m_pagesAndStylesShown = true;
  bool m_elementsWellShown = true;
  // Guides stay in the order they were inserted and are not sorted by position, so an index says
  // nothing about where a guide lies.
  std::vector<double> m_horizontal;
  std::vector<double> m_vertical;
  bool m_manualGuidesLocked = false;
  bool m_twoPagesPerRowMode = false;
  bool m_comicVisible = true;
  bool m_scriptVisible = true;
  bool m_scriptVerticalLayout = false;
  // Encoded as one dictionary under otherProperties, so a key in here cannot clash with the
  // archive keys of the fields.
  Dictionary m_other;
};

}  // namespace vg
