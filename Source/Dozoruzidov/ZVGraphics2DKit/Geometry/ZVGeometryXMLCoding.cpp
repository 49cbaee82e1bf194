/*
 * Writes geometry values as elements with numeric attributes and reads them back. The encoder and
 * decoder are private to this unit and reach the archivers only as callbacks, so registration has
 * to run before archiving relies on this format.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryXMLCoding.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"

namespace vg {

namespace {

void setNumber(tinyxml2::XMLElement* e, const char* name, double v) {
  e->SetAttribute(name, zvxml::formatShortestDouble(v).c_str());
}

void encodeGeometry(ZVXMLArchiver& a, const Value& g, const QString& key) {
  tinyxml2::XMLNode* parent = a.element();
  if (!parent) return;
  // The key element becomes the current one so that the typed element appended next lands inside
  // it. Other value types leave it empty.
  a.setElement(a.appendElement(a._addCustomNamespacePrefix(key).toUtf8().constData()));
  switch (g.type()) {
    case Value::Type::Point: {
      auto* e = a.appendElement("zv:point");
      setNumber(e, "zva:x", g.point().x);
      setNumber(e, "zva:y", g.point().y);
      break;
    }
    case Value::Type::Size: {
      auto* e = a.appendElement("zv:size");
      setNumber(e, "zva:w", g.size().width);
      setNumber(e, "zva:h", g.size().height);
      break;
    }
    case Value::Type::Rect: {
      auto* e = a.appendElement("zv:rect");
      Rect r = g.rect();
      setNumber(e, "zva:x", r.origin.x);
      setNumber(e, "zva:y", r.origin.y);
      setNumber(e, "zva:w", r.size.width);
      setNumber(e, "zva:h", r.size.height);
      break;
    }
    default: break;
  }
  // Restores the saved element; otherwise later keys would nest inside this one.
  a.setElement(parent);
}

double number(const tinyxml2::XMLElement* e, const char* name) {
  const char* text = e->Attribute(name);
  // A missing attribute and text that does not start with a number both read as 0.
  return text ? std::strtod(text, nullptr) : 0.0;
}

Value decodeGeometry(ZVXMLUnarchiver& u, Value::Type kind, const QString& key) {
  const tinyxml2::XMLElement* e = u._xmlElementForKey(key);
  // A missing key yields an empty Value, whereas an element of the wrong name yields zero geometry
  // of the requested kind.
  if (!e) return {};
  // A point value of the archiver's plain vocabulary reads as well.
  bool point = std::strcmp(e->Name(), "zv:point") == 0 || std::strcmp(e->Name(), "zv:value") == 0;
  switch (kind) {
    case Value::Type::Point:
      return point ? Value(Point{number(e, "zva:x"), number(e, "zva:y")}) : Value(Point{});
    case Value::Type::Size:
      return std::strcmp(e->Name(), "zv:size") == 0 ? Value(Size{number(e, "zva:w"), number(e, "zva:h")}) : Value(Size{});
    case Value::Type::Rect:
      if (std::strcmp(e->Name(), "zv:rect") != 0) return Value(Rect{});
      return Value(Rect{{number(e, "zva:x"), number(e, "zva:y")}, {number(e, "zva:w"), number(e, "zva:h")}});
    default: return {};
  }
}

}  // namespace

void registerZVGeometryXMLCoding() {
  // The initialiser of a local static runs once, even when threads call concurrently.
  static const bool done = [] {
    ZVXMLArchiver::setGeometryEncoder(encodeGeometry);
    ZVXMLUnarchiver::setGeometryDecoder(decodeGeometry);
    return true;
  }();
  (void)done;
}

}  // namespace vg
