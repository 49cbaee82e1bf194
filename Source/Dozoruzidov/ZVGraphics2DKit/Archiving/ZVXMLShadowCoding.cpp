// "zv:shadow": offset and blur radius, the colour under the key element "zv:color".
#include <tinyxml2.h>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Platform/Graphics/Shadow.h"

namespace vg::zvgraphicsxml {

namespace {

const QString ShadowClassName = QStringLiteral("NSShadow");

// The element is built detached, filled in, and put under the parent at the end.
void _encodeNSShadow(ZVXMLArchiver& archiver, const Value& value) {
  auto* shadow = value.as<Shadow>();
  if (!shadow) return;
  tinyxml2::XMLNode* parent = archiver.element();
  tinyxml2::XMLElement* e = archiver.document()->NewElement("zv:shadow");
  writeDouble(e, "zva:x-offset", shadow->shadowOffset().width);
  writeDouble(e, "zva:y-offset", shadow->shadowOffset().height);
  writeDouble(e, "zva:blur-radius", shadow->shadowBlurRadius());
  // Makes the shadow element current, so that the colour's key element is written inside it.
  archiver.setElement(e);
  archiver.encodeObjectForKey(Value(shadow->shadowColor()), QStringLiteral("zv:color"));
  // The parent must be current again before returning, or later siblings would go into the shadow.
  archiver.setElement(parent);
  parent->InsertEndChild(e);
}

Value _decodeNSShadow(ZVXMLUnarchiver& unarchiver) {
  tinyxml2::XMLElement* e = unarchiver.element();
  Ref<Shadow> shadow = Shadow::shadow();
  // Missing attributes read as 0 and are set all the same, so they replace the new shadow's own
  // offset and radius.
  shadow->setShadowOffset({readDouble(e, "zva:x-offset"), readDouble(e, "zva:y-offset")});
  shadow->setShadowBlurRadius(readDouble(e, "zva:blur-radius"));
  // The colour sits two levels down: the key element first, then its first child, which is the
  // encoded object.
  tinyxml2::XMLElement* colorKey = e ? e->FirstChildElement("zv:color") : nullptr;
  if (tinyxml2::XMLElement* colorElement = colorKey ? colorKey->FirstChildElement() : nullptr) {
    unarchiver.setElement(colorElement);
    // If the value is not a Color, the new shadow keeps the colour it was created with.
    if (Ref<Color> color = unarchiver._decodeObject().asRef<Color>()) shadow->setShadowColor(color);
    // _decodeObject works on the current element, so the shadow element is put back afterwards.
    unarchiver.setElement(e);
  }
  return Value(shadow);
}

}  // namespace

void installShadowForm() {
  ZVXMLArchiver::setClassNameForClass(ShadowClassName, Shadow::staticClass());
  ZVXMLArchiver::registerEncoder(ShadowClassName, _encodeNSShadow);
  ZVXMLUnarchiver::registerDecoder(ShadowClassName, _decodeNSShadow);
  ZVAddGraphicsKitElementClass(QStringLiteral("zv:shadow"), ShadowClassName);
}

}  // namespace vg::zvgraphicsxml
