/*
 * Holds the table from element names to archive classes, the one-time installation of the graphics
 * forms, and the number helpers those forms share. Installing runs each form's installer, some of
 * which add entries to the table, and then gives the unarchiver the lookup function. A lock guards
 * the table, so lookups may run side by side while an addition waits for them.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"

#include <tinyxml2.h>

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorPalette.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVShadow.h"
#include "Platform/Graphics/Shadow.h"

namespace vg {

namespace {

struct ElementTable {
  std::shared_mutex mutex;
  std::vector<std::pair<QString, QString>> entries;
};

// The table is made on first use and not deleted, so lookups made while static objects are being
// destroyed still find it.
ElementTable& elementTable() {
  static ElementTable* table = new ElementTable();
  return *table;
}

}  // namespace

void ZVAddGraphicsKitElementClass(const QString& elementName, const QString& archiveClassName) {
  ElementTable& t = elementTable();
  std::unique_lock lock(t.mutex);
  // Duplicates are not refused, but the lookup stops at the first match, so a second entry for a
  // name has no effect.
  t.entries.emplace_back(elementName, archiveClassName);
}

QString realGraphicsKitClassWithName(const QString& elementName) {
  ElementTable& t = elementTable();
  std::shared_lock lock(t.mutex);
  for (const auto& [name, cls] : t.entries)
    if (name == elementName) return cls;
  return {};
}

void ZVInstallGraphicsKitArchiving() {
  static std::once_flag once;
  // A thread that calls while another is installing waits here until the installation is complete.
  std::call_once(once, [] {
    // Classes are registered by name when first used; archives name them first.
    for (const Class* cls : {&ZVShadow::staticClass(), &ZVColorStop::staticClass(), &ZVGradient::staticClass(),
                             &ZVColorPalette::staticClass(), &Color::staticClass(), &Shadow::staticClass()})
      (void)cls;
    zvgraphicsxml::installGeometryForms();
    zvgraphicsxml::installColorForms();
    zvgraphicsxml::installPathForm();
    zvgraphicsxml::installShadowForm();
    zvgraphicsxml::installColorProfileHooks();
    zvgraphicsxml::installTextForms();
    zvgraphicsxml::installAttributedTextForm();
    ZVXMLUnarchiver::setGraphicsKitClassLookup(realGraphicsKitClassWithName);
  });
}

namespace zvgraphicsxml {

bool readDoubleIfPresent(const tinyxml2::XMLElement* element, const char* name, double& out) {
  const char* text = element ? element->Attribute(name) : nullptr;
  double v = 0;
  // A missing or unreadable attribute leaves `out` untouched, so the caller's earlier value
  // stands.
  if (!text || !zvxml::parseDouble(text, v)) return false;
  out = std::isnan(v) ? 0 : v;
  return true;
}

double readDouble(const tinyxml2::XMLElement* element, const char* name) {
  double v = 0;
  readDoubleIfPresent(element, name, v);
  return v;
}

void writeDouble(tinyxml2::XMLElement* element, const char* name, double value) {
  // tinyxml2 copies the text, so the temporary string may go at the end of the statement. The
  // element must not be null here, unlike in the readers.
  element->SetAttribute(name, zvxml::formatDouble(value).c_str());
}

}  // namespace zvgraphicsxml

}  // namespace vg
