// "zv:path": a path in its text form with 5 decimals.
#include <tinyxml2.h>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

namespace vg::zvgraphicsxml {

namespace {

// Writes one element under the archiver's current one, with the whole path in a single attribute.
// A value that is not a ZVBezierPath writes nothing.
void _encodeZVBezierPath(ZVXMLArchiver& archiver, const Value& value) {
  auto* path = value.as<ZVBezierPath>();
  if (!path) return;
  archiver.appendElement("zv:path")->SetAttribute("zva:path", NSStringFromZVBezierPath(path).toUtf8().constData());
}

// A path element without its text reads as an empty path.
Value _decodeZVBezierPath(ZVXMLUnarchiver& unarchiver) {
  const char* text = unarchiver.element() ? unarchiver.element()->Attribute("zva:path") : nullptr;
  return Value(text ? ZVBezierPathFromString(QString::fromUtf8(text)) : ZVBezierPath::bezierPath());
}

}  // namespace

// Encoder, decoder and element table must share one class name: the table turns "zv:path" into the
// name under which the decoder is registered. The name is asked of the class itself, so the three
// cannot drift apart.
void installPathForm() {
  const QString name = ZVBezierPath::staticClass().name();
  ZVXMLArchiver::registerEncoder(name, _encodeZVBezierPath);
  ZVXMLUnarchiver::registerDecoder(name, _decodeZVBezierPath);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:path"), name);
}

}  // namespace vg::zvgraphicsxml
