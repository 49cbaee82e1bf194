// "zv:point", "zv:size" and "zv:rect" under a key element.
#include <tinyxml2.h>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"

namespace vg::zvgraphicsxml {

namespace {

// The shape goes one level below the key element: Point{3, 4} under key "k" gives an element for k
// holding a "zv:point" with x 3 and y 4.
void encodeGeometry(ZVXMLArchiver& archiver, const Value& geometry, const QString& key) {
  tinyxml2::XMLNode* parent = archiver.element();
  // Without a current element there is nowhere to append, so nothing is written.
  if (!parent) return;
  tinyxml2::XMLElement* keyElement = archiver.appendElement(archiver._addCustomNamespacePrefix(key).toUtf8().constData());
  // The key element becomes current so that the shape appended next lands inside it.
  archiver.setElement(keyElement);
  switch (geometry.type()) {
    case Value::Type::Point: {
      tinyxml2::XMLElement* e = archiver.appendElement("zv:point");
      writeDouble(e, "zva:x", geometry.point().x);
      writeDouble(e, "zva:y", geometry.point().y);
      break;
    }
    case Value::Type::Size: {
      tinyxml2::XMLElement* e = archiver.appendElement("zv:size");
      writeDouble(e, "zva:w", geometry.size().width);
      writeDouble(e, "zva:h", geometry.size().height);
      break;
    }
    case Value::Type::Rect: {
      const Rect r = geometry.rect();
      tinyxml2::XMLElement* e = archiver.appendElement("zv:rect");
      writeDouble(e, "zva:x", r.origin.x);
      writeDouble(e, "zva:y", r.origin.y);
      writeDouble(e, "zva:w", r.size.width);
      writeDouble(e, "zva:h", r.size.height);
      break;
    }
    // Other value types leave the key element empty.
    default: break;
  }
  // Without this, whatever is encoded next would nest inside this key element.
  archiver.setElement(parent);
}

// The first child element of the key element, whatever its name; zeros when missing.
Value decodeGeometry(ZVXMLUnarchiver& unarchiver, Value::Type kind, const QString& key) {
  const tinyxml2::XMLElement* e = unarchiver._xmlElementForKey(key);
  // The kind the caller asks for decides which attributes are read, not the element found: a
  // "zv:rect" asked for as a point yields its x and y. Kinds other than these three give a nil
  // value.
  switch (kind) {
    case Value::Type::Point: return Value(Point{readDouble(e, "zva:x"), readDouble(e, "zva:y")});
    case Value::Type::Size: return Value(Size{readDouble(e, "zva:w"), readDouble(e, "zva:h")});
    case Value::Type::Rect:
      return Value(makeRect(readDouble(e, "zva:x"), readDouble(e, "zva:y"), readDouble(e, "zva:w"), readDouble(e, "zva:h")));
    default: return {};
  }
}

}  // namespace

void installGeometryForms() {
  ZVXMLArchiver::setGeometryEncoder(encodeGeometry);
  ZVXMLUnarchiver::setGeometryDecoder(decodeGeometry);
}

}  // namespace vg::zvgraphicsxml
