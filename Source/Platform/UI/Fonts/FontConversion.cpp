/*
 * Builds a QFont from one of our fonts, registering its file with Qt first so that the family can
 * be found by name.
 */
#include "Platform/UI/Fonts/FontConversion.h"

#include <QFontDatabase>
#include <QHash>
#include <cmath>

#include "Platform/Graphics/Font.h"

namespace vg {

namespace {

// The Qt family names of a font file, registering the file once.
QStringList qtFamiliesOfFile(const QString& path) {
  static QHash<QString, QStringList> families;
  auto found = families.find(path);
  if (found != families.end()) return *found;
  // A file that fails to load is remembered with an empty list, so it is not tried again.
  const int id = QFontDatabase::addApplicationFont(path);
  return *families.insert(path, id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList());
}

}  // namespace

QFont qFontFromFont(const Font& font) {
  const QString family = font.familyName();
  QStringList families;
  if (const QString path = font.filePath(); !path.isEmpty()) families = qtFamiliesOfFile(path);
  // Qt may name the file's family differently; then the file's first family is used. Without a
  // file, or if it failed to load, our own name must do.
  QFont result(families.contains(family) || families.isEmpty() ? family : families.first());
  result.setStyleName(font.faceName());
  // Qt needs a pixel size above zero: 12.5 becomes 13, and 0.3 becomes 1.
  result.setPixelSize(std::max(1, int(std::lround(font.pointSize()))));
  return result;
}

}  // namespace vg
