/*
 * Gives the view state its behaviour beyond plain fields: announcing guide edits, routing keyed
 * access and moving the state in and out of an archive. Keyed reads and writes go to the guide
 * lists, then to the properties registered in describe, and otherwise to the free-form dictionary.
 * Indexed guide edits end in three helpers that wrap the change in a will/did pair. Encoding and
 * decoding share literal key names, so a key changed on one side must change on the other.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"

#include <cmath>

#include "Platform/Foundation/Coder.h"

namespace vg {

VG_DEFINE_CLASS(ViewSettings)

namespace {
const QString HorizontalGuides = QStringLiteral("horizontalGuides"), VerticalGuides = QStringLiteral("verticalGuides"),
              OtherProperties = QStringLiteral("otherProperties"), GridInterval = QStringLiteral("gridInterval");

// Keeps only finite numbers and skips the rest, so [10, "x", 20] gives {10, 20} and later entries
// move down. A value that is no array gives an empty list.
std::vector<double> guidesFrom(const Value& v) {
  std::vector<double> out;
  if (ArrayPtr list = v.array())
    for (const Value& n : *list)
      if (n.isNumber() && std::isfinite(n.toDouble())) out.push_back(n.toDouble());
  return out;
}

// Builds a new array on each call, so a caller that changes the result does not touch the stored
// guides.
ArrayPtr guidesArray(const std::vector<double>& guides) {
  auto list = makeArray();
  for (double g : guides) list->push_back(Value(g));
  return list;
}
}  // namespace

// A name registered here counts as built in for isBuiltinProperty; keyed access to an unregistered
// one ends in the other properties. sglEnabled and showAlignmentGuides are two names for one
// field.
void ViewSettings::describe(ClassBuilder<ViewSettings>& b) {
  b.property("zoomLevel", &ViewSettings::zoomLevel, &ViewSettings::setZoomLevel)
      .property("sglEnabled", &ViewSettings::sglEnabled, &ViewSettings::setSglEnabled)
      .property("showAlignmentGuides", &ViewSettings::showAlignmentGuides, &ViewSettings::setShowAlignmentGuides)
      .property("majorGridSpacing", &ViewSettings::majorGridSpacing, &ViewSettings::setMajorGridSpacing)
      .property("minorGridSteps", &ViewSettings::minorGridSteps, &ViewSettings::setMinorGridSteps)
      .property("showGrid", &ViewSettings::showGrid, &ViewSettings::setShowGrid)
      .property("snapToGrid", &ViewSettings::snapToGrid, &ViewSettings::setSnapToGrid)
      .property("layoutsAndPhotosShown", &ViewSettings::layoutsAndPhotosShown, &ViewSettings::setLayoutsAndPhotosShown)
      .property("pagesAndStylesShown", &ViewSettings::pagesAndStylesShown, &ViewSettings::setPagesAndStylesShown)
      .property("elementsWellShown", &ViewSettings::elementsWellShown, &ViewSettings::setElementsWellShown)
      .property("manualGuidesLocked", &ViewSettings::manualGuidesLocked, &ViewSettings::setManualGuidesLocked)
      .property("twoPagesPerRowMode", &ViewSettings::twoPagesPerRowMode, &ViewSettings::setTwoPagesPerRowMode)
      .property("comicVisible", &ViewSettings::comicVisible, &ViewSettings::setComicVisible)
      .property("scriptVisible", &ViewSettings::scriptVisible, &ViewSettings::setScriptVisible)
      .property("scriptVerticalLayout", &ViewSettings::scriptVerticalLayout, &ViewSettings::setScriptVerticalLayout);
}

void ViewSettings::insertGuide(std::vector<double>& guides, double v, size_t i, bool vertical) {
  // Clamped before the first notice, so that both notices carry the index really used: index 9 in
  // a list of two becomes 2, an append.
  i = std::min(i, guides.size());
  const QString& key = vertical ? VerticalGuides : HorizontalGuides;
  willChangeAtIndexesForKey(ChangeKind::Insertion, {i}, key);
  guides.insert(guides.begin() + i, v);
  didChangeAtIndexesForKey(ChangeKind::Insertion, {i}, key);
}

void ViewSettings::removeGuide(std::vector<double>& guides, size_t i, bool vertical) {
  // Returns before any notice, so observers do not hear of a removal that did not happen.
  if (i >= guides.size()) return;
  const QString& key = vertical ? VerticalGuides : HorizontalGuides;
  willChangeAtIndexesForKey(ChangeKind::Removal, {i}, key);
  guides.erase(guides.begin() + i);
  didChangeAtIndexesForKey(ChangeKind::Removal, {i}, key);
}

void ViewSettings::replaceGuide(std::vector<double>& guides, size_t i, double v, bool vertical) {
  if (i >= guides.size()) return;
  const QString& key = vertical ? VerticalGuides : HorizontalGuides;
  willChangeAtIndexesForKey(ChangeKind::Replacement, {i}, key);
  guides[i] = v;
  didChangeAtIndexesForKey(ChangeKind::Replacement, {i}, key);
}

// Empties the lists one guide at a time through the indexed removal, so two guides give observers
// two removals, both at index 0.
void ViewSettings::clearManualGuides() {
  while (!m_horizontal.empty()) removeHorizontalGuideAtIndex(0);
  while (!m_vertical.empty()) removeVerticalGuideAtIndex(0);
}

Value ViewSettings::valueForUndefinedKey(const QString& key) const { return m_other.get(key); }

void ViewSettings::setValueForUndefinedKey(const Value& value, const QString& key) {
  // Setting none deletes the entry instead of storing an empty value.
  if (value.isNone()) m_other.remove(key);
  else m_other.set(key, value);
}

bool ViewSettings::isBuiltinProperty(const QString& key) {
  // The guide lists are named apart because describe does not register them.
  return staticClass().property(key) != nullptr || key == HorizontalGuides || key == VerticalGuides;
}

Value ViewSettings::objectForKeyedSubscript(const QString& key) const {
  // The guides are answered first: they count as built in but have no registered accessor for
  // valueForKey to use.
  if (key == HorizontalGuides) return Value(guidesArray(m_horizontal));
  if (key == VerticalGuides) return Value(guidesArray(m_vertical));
  return isBuiltinProperty(key) ? valueForKey(key) : valueForUndefinedKey(key);
}

void ViewSettings::setObjectForKeyedSubscript(const Value& value, const QString& key) {
  // Replaces the whole list with what guidesFrom accepts, so a value that is no array empties it.
  if (key == HorizontalGuides || key == VerticalGuides) {
    (key == HorizontalGuides ? m_horizontal : m_vertical) = guidesFrom(value);
    return;
  }
  if (isBuiltinProperty(key)) setValueForKey(value, key);
  else setValueForUndefinedKey(value, key);
}

// Some archive keys differ from the property names: sglEnabled is stored as showAlignmentGuides,
// and layoutsAndPhotosShown as showLayoutsAndPhotos.
void ViewSettings::encodeWithCoder(Coder& coder) const {
  coder.encodeFloatForKey(m_zoomLevel, QStringLiteral("zoomLevel"));
  coder.encodeBoolForKey(m_sglEnabled, QStringLiteral("showAlignmentGuides"));
  coder.encodeFloatForKey(m_majorGridSpacing, QStringLiteral("majorGridSpacing"));
  coder.encodeIntegerForKey(m_minorGridSteps, QStringLiteral("minorGridSteps"));
  coder.encodeBoolForKey(m_showGrid, QStringLiteral("showGrid"));
  coder.encodeBoolForKey(m_snapToGrid, QStringLiteral("snapToGrid"));
  coder.encodeBoolForKey(m_layoutsAndPhotosShown, QStringLiteral("showLayoutsAndPhotos"));
  coder.encodeBoolForKey(m_pagesAndStylesShown, QStringLiteral("showPagesAndStyles"));
  coder.encodeBoolForKey(m_elementsWellShown, QStringLiteral("showElementsWell"));
  // Written even when empty, because the decoder takes the presence of horizontalGuides as the
  // sign that the vertical guides and the lock can be read too.
  coder.encodeObjectForKey(Value(guidesArray(m_horizontal)), HorizontalGuides);
  coder.encodeObjectForKey(Value(guidesArray(m_vertical)), VerticalGuides);
  coder.encodeBoolForKey(m_manualGuidesLocked, QStringLiteral("manualGuidesLocked"));
  coder.encodeBoolForKey(m_twoPagesPerRowMode, QStringLiteral("twoPagesPerRowMode"));
  coder.encodeBoolForKey(m_comicVisible, QStringLiteral("comicVisible"));
  coder.encodeBoolForKey(m_scriptVisible, QStringLiteral("scriptVisible"));
  coder.encodeBoolForKey(m_scriptVerticalLayout, QStringLiteral("scriptVerticalLayout"));
  coder.encodeObjectForKey(Value(std::make_shared<Dictionary>(m_other)), OtherProperties);
}

Ref<Object> ViewSettings::initWithCoder(Coder& c) {
  auto has = [&](const char* key) { return c.containsValueForKey(QString::fromUtf8(key)); };
  auto flag = [&](const char* key) { return c.decodeBoolForKey(QString::fromUtf8(key)); };
  // These four are set first because their keys are optional; the reads below replace them only
  // when the archive has the key.
  m_zoomLevel = 1.0f;
  m_scriptVerticalLayout = false;
  m_scriptVisible = true;
  m_comicVisible = true;
  if (has("zoomLevel")) {
    float z = c.decodeFloatForKey(QStringLiteral("zoomLevel"));
    // A zero, negative or non-finite zoom falls back to 1, while 1.5 is kept.
    m_zoomLevel = std::isfinite(z) && z > 0 ? z : 1.0f;
  }
  m_sglEnabled = flag("showAlignmentGuides");
  // gridInterval wins over the two newer-style keys when present. It holds the distance of one
  // minor step, so 18 becomes a major spacing of 72 in 4 steps, which again puts the steps 18
  // apart.
  if (has("gridInterval")) {
    m_majorGridSpacing = 4.0f * float(c.decodeIntegerForKey(GridInterval));
    m_minorGridSteps = 4;
  } else {
    m_majorGridSpacing = c.decodeFloatForKey(QStringLiteral("majorGridSpacing"));
    m_minorGridSteps = int32_t(c.decodeIntegerForKey(QStringLiteral("minorGridSteps")));
  }
  m_showGrid = flag("showGrid");
  m_snapToGrid = flag("snapToGrid");
  m_twoPagesPerRowMode = flag("twoPagesPerRowMode");
  m_layoutsAndPhotosShown = flag("showLayoutsAndPhotos");
  m_pagesAndStylesShown = flag("showPagesAndStyles");
  // A missing key means shown, so it is tested for instead of relying on what the decoder returns.
  m_elementsWellShown = has("showElementsWell") ? flag("showElementsWell") : true;
  // Cleared first so that guides already in this object do not survive when the archive has none.
  m_horizontal.clear();
  m_vertical.clear();
  m_manualGuidesLocked = false;
  if (has("horizontalGuides")) {
    m_horizontal = guidesFrom(c.decodeObjectForKey(HorizontalGuides));
    m_vertical = guidesFrom(c.decodeObjectForKey(VerticalGuides));
    m_manualGuidesLocked = flag("manualGuidesLocked");
  }
  if (has("scriptVerticalLayout")) m_scriptVerticalLayout = flag("scriptVerticalLayout");
  if (has("scriptVisible")) m_scriptVisible = flag("scriptVisible");
  if (has("comicVisible")) m_comicVisible = flag("comicVisible");
  m_other.clear();
  // The dictionary stays empty when the stored value is missing or is no dictionary.
  if (DictionaryPtr other = c.decodeObjectForKey(OtherProperties).dictionary()) m_other = *other;
  return Ref<Object>(this);
}

}  // namespace vg
