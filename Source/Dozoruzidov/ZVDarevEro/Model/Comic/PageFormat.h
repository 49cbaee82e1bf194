// A named page size with orientation and margins, stored as a property-list
// dictionary; the class keeps the built-in formats ("PageTypes.plist" among the
// resources) and the user's own, which are written to the user page-formats file.
#pragma once
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

enum PageFormatUnits : int32_t { PageFormatInches = 0, PageFormatMillimetres = 1, PageFormatCentimetres = 2, PageFormatPoints = 3 };

class PageFormat : public Object {
  VG_OBJECT(PageFormat, Object)
 public:
  PageFormat();
  static Ref<PageFormat> create() { return make<PageFormat>(); }
  static Ref<PageFormat> createWithDictionary(const Dictionary& dictionary);
  // Paper size, imageable area and orientation of print settings.
  static Ref<PageFormat> createWithPaper(Size paper, const Rect& imageable, bool portrait);
  Ref<Object> copy() const override;
  const Dictionary& dictionary() const { return m_dict; }

  QString name() const;
  void setName(const QString& name);
  // "Group", or the localized "Other" when it is missing.
  QString group() const;
  Size size() const;
  void setSize(Size size);
  float widthInPoints() const { return float(size().width); }
  float heightInPoints() const { return float(size().height); }
  void setWidthInPoints(float w);
  void setHeightInPoints(float h);
  float width() const { return convertFromPoints(widthInPoints()); }
  float height() const { return convertFromPoints(heightInPoints()); }
  void setWidth(float w) { setWidthInPoints(convertToPoints(w)); }
  void setHeight(float h) { setHeightInPoints(convertToPoints(h)); }
  bool portrait() const;
  // 1 portrait, 0 landscape; swaps the sides when they disagree with the orientation.
  void setPortrait(float portrait);
  // Only stores the flag (0: portrait).
  void setOrientation(int orientation);

  // Margins in the current unit, and in points carried through that unit.
  float topMargin() const { return convertFromPoints(floatForKey(TopKey())); }
  float leftMargin() const { return convertFromPoints(floatForKey(LeftKey())); }
  float rightMargin() const { return convertFromPoints(floatForKey(RightKey())); }
  float bottomMargin() const { return convertFromPoints(floatForKey(BottomKey())); }
  void setTopMargin(float v) { setMarginForKey(v, TopKey()); }
  void setLeftMargin(float v) { setMarginForKey(v, LeftKey()); }
  void setRightMargin(float v) { setMarginForKey(v, RightKey()); }
  void setBottomMargin(float v) { setMarginForKey(v, BottomKey()); }
  float topMarginInPoints() const { return convertToPoints(topMargin()); }
  float leftMarginInPoints() const { return convertToPoints(leftMargin()); }
  float rightMarginInPoints() const { return convertToPoints(rightMargin()); }
  float bottomMarginInPoints() const { return convertToPoints(bottomMargin()); }
  void setTopMarginInPoints(float v) { setTopMargin(convertFromPoints(v)); }
  void setLeftMarginInPoints(float v) { setLeftMargin(convertFromPoints(v)); }
  void setRightMarginInPoints(float v) { setRightMargin(convertFromPoints(v)); }
  void setBottomMarginInPoints(float v) { setBottomMargin(convertFromPoints(v)); }
  Size usableSize() const;

  float floatForKey(const QString& key) const;
  void setFloatForKey(float value, const QString& key);
  // Rewrites the user formats when this very object is one of them.
  void saveToDiskIfNeeded();
  QString description() const override;

  // Units.
  static float convertValueFromPointsToUnits(float value, int32_t units);
  static float convertValueToPointsFromUnits(float value, int32_t units);
  static float convertFromPoints(float value) { return convertValueFromPointsToUnits(value, units()); }
  static float convertToPoints(float value) { return convertValueToPointsFromUnits(value, units()); }

  // Class-wide settings and lists.
  static bool prefersUSLetter();
  static int32_t units();
  static void setUnits(int32_t units);
  // Decides US Letter and the unit from a locale's metric flag and country code.
  static void applyLocale(bool metric, const QString& countryCode);
  static QString userPageFormatPath();
  static void setUserPageFormatPath(const QString& path);
  // The user page-formats file in the XDG data folder.
  static QString defaultUserPageFormatPath();
  static void setDelegate(std::function<void()> userPageFormatsDidChange);
  static std::vector<Ref<PageFormat>> stdPageFormats();
  static std::vector<Ref<PageFormat>> userPageFormats();
  static void setUserPageFormats(std::vector<Ref<PageFormat>> formats);
  static void addUserPageFormat(PageFormat* format);
  static bool saveUserPageFormats();
  static PageFormat* pageFormatWithNameInArray(const QString& name, const std::vector<Ref<PageFormat>>& formats);
  // The listed format of that name, else the preferred standard one; never none.
  static Ref<PageFormat> pageFormatWithName(const QString& name);
  static std::vector<Ref<PageFormat>> loadPageFormatsInFolder(const QString& path, bool localize);
  static Dictionary localizePageFormatDictionary(const Dictionary& dictionary);
  // Forgets the loaded lists and settings (tests).
  static void resetClassState();

 private:
  static const QString& TopKey();
  static const QString& LeftKey();
  static const QString& RightKey();
  static const QString& BottomKey();
  void setMarginForKey(float valueInUnits, const QString& key);
  void setSizeQuietly(Size size);
  Dictionary m_dict;
};

}  // namespace vg
