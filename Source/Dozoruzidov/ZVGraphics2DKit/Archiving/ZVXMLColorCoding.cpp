// Colours: "zv:calibrated-white-color-type", "zv:calibrated-rgb-color-type" and
// "zv:device-cmyk-color-type" with its "zv:custom-space-color" child, which refers to
// a colour profile stored beside the archive.
#include <tinyxml2.h>

#include <algorithm>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLColorProfiles.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Archiving/ZVXMLGraphicsKitForms.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVColorAdditions.h"

namespace vg::zvgraphicsxml {

namespace {

const QString ColorClassName = QStringLiteral("NSColor");
// More components than any colour space has are not read.
constexpr int MaxStoredComponents = 16;

// Stored values outside the range are pulled to its nearest end: 1.2 reads as 1 and -0.1 as 0.
double readComponent(const tinyxml2::XMLElement* e, const char* name) {
  return std::clamp(readDouble(e, name), 0.0, 1.0);
}

// The custom-space child of a CMYK element; none when the space has no profile.
void _encodeCustomColor(ZVXMLArchiver& archiver, const Color& color) {
  const Ref<ColorSpace>& space = color.colorSpace();
  // Without the child the decoder builds the colour from the c, m, y, k and a attributes alone.
  if (!space || space->iccData().isEmpty()) return;
  tinyxml2::XMLElement* custom = archiver.appendElement("zv:custom-space-color");
  custom->SetAttribute("zva:component-count", int(color.numberOfComponents()));
  for (double component : color.components())
    writeDouble(custom->InsertNewChildElement("zva:components"), "zva:component", component);
  std::vector<Value>& spaces = archiver.colorProfiles();
  // Spaces are compared by content, so many colours in one space add a single entry to the
  // archiver's list.
  auto known = std::find_if(spaces.begin(), spaces.end(), [&](const Value& v) { return space->isEqual(v.object()); });
  if (known == spaces.end()) spaces.push_back(Value(space));
  tinyxml2::XMLElement* profile = custom->InsertNewChildElement("zva:profile-data");
  // This file name is the key by which the decoder looks the space up among the archived profiles.
  profile->SetAttribute("zv:path", colorProfileFileName(*space).toUtf8().constData());
  profile->SetAttribute("zva:version", 1);
}

// Picks the stored form by colour model: grey and CMYK have their own, and everything else is
// written as RGB. A value that is not a colour writes nothing.
void _encodeZVColor(ZVXMLArchiver& archiver, const Value& value) {
  auto* color = value.as<Color>();
  if (!color) return;
  ColorSpaceModel model = color->colorSpaceModel();
  if (model == ColorSpaceModel::Monochrome) {
    Ref<Color> grey = zvCalibratedColor(*color);
    // Opaque white stands if the call below does not fill these in.
    double white = 1, alpha = 1;
    zvGetColorSpaceWhiteAlpha(*grey, &white, &alpha);
    tinyxml2::XMLElement* e = archiver.appendElement("zv:calibrated-white-color-type");
    writeDouble(e, "zva:w", white);
    writeDouble(e, "zva:a", alpha);
    return;
  }
  if (model == ColorSpaceModel::CMYK) {
    // The conversion can give null. The colour's own four components are then written, and no
    // custom-space child is added.
    Ref<Color> cmyk = color->colorUsingColorSpace(ColorSpace::genericCMYK());
    tinyxml2::XMLElement* e = archiver.appendElement("zv:device-cmyk-color-type");
    const char* names[] = {"zva:c", "zva:m", "zva:y", "zva:k"};
    for (size_t i = 0; i < 4; ++i) writeDouble(e, names[i], cmyk ? cmyk->component(i) : color->component(i));
    writeDouble(e, "zva:a", color->alpha());
    if (cmyk) {
      tinyxml2::XMLNode* parent = archiver.element();
      // _encodeCustomColor appends to the archiver's current element, so that has to be the CMYK
      // element for the call and the old parent again afterwards.
      archiver.setElement(e);
      _encodeCustomColor(archiver, *cmyk);
      archiver.setElement(parent);
    }
    return;
  }
  // Only a warning: a colour of another model carries on into the RGB form below.
  if (model != ColorSpaceModel::RGB)
    ZVLogWarn("Unknown colorspace model: %ld/%@ - converting to RGB", long(model), zvColorSpaceName(*color));
  Ref<Color> rgb = zvColorUsingCGColorSpaceName(*color, QLatin1String(ColorSpaceName::GenericRGB));
  // If the converted colour is still not RGB, its first three components would not be red, green
  // and blue, so rgba() of the original is used instead.
  RGBAColor c = rgb->colorSpaceModel() == ColorSpaceModel::RGB
                    ? RGBAColor{rgb->component(0), rgb->component(1), rgb->component(2), rgb->alpha()}
                    : color->rgba();
  tinyxml2::XMLElement* e = archiver.appendElement("zv:calibrated-rgb-color-type");
  writeDouble(e, "zva:r", c.red);
  writeDouble(e, "zva:g", c.green);
  writeDouble(e, "zva:b", c.blue);
  writeDouble(e, "zva:a", c.alpha);
}

// Rebuilds the colour in its archived profile. Null means that the child is absent or unusable,
// and the caller falls back to the plain CMYK attributes.
Ref<Color> _decodeCustomColor(ZVXMLUnarchiver& unarchiver, const tinyxml2::XMLElement* cmykElement) {
  const tinyxml2::XMLElement* custom = cmykElement->FirstChildElement("zv:custom-space-color");
  int64_t count = 0;
  // A count of zero or less must stop here, because the cast to size_t below would turn a negative
  // one into a huge size.
  if (!custom || !zvxml::parseInt64(custom->Attribute("zva:component-count"), count) || count <= 0) return nullptr;
  const tinyxml2::XMLElement* profile = custom->FirstChildElement("zva:profile-data");
  if (!profile) return nullptr;
  // The count sets the size, not the number of children found: a count of 5 with three children
  // leaves the last two at 0, and a count of 40 is cut to 16.
  std::vector<double> components(size_t(std::min<int64_t>(count, MaxStoredComponents)), 0.0);
  size_t i = 0;
  for (auto* c = custom->FirstChildElement("zva:components"); c && i < components.size();
       c = c->NextSiblingElement("zva:components"))
    components[i++] = readComponent(c, "zva:component");
  const QString name = QString::fromUtf8(profile->Attribute("zv:path") ? profile->Attribute("zv:path") : "");
  DictionaryPtr profiles = unarchiver.archivedColorProfiles();
  // A missing path gives an empty name, which skips the lookup and ends in the same warning as a
  // profile that was not found.
  Ref<ColorSpace> space = profiles && !name.isEmpty() ? profiles->get(name).asRef<ColorSpace>() : nullptr;
  if (!space) {
    unarchiver._addWarningTypeDescription(QStringLiteral("Missing colorspace"),
                                          QStringLiteral("The colorspace file: %1 is missing").arg(name));
    ZVLogWarn("colorspace at path: %@ not found", name);
    return nullptr;
  }
  return Color::withColorSpace(space, components);
}

Value _decodeZVColor(ZVXMLUnarchiver& unarchiver) {
  const tinyxml2::XMLElement* e = unarchiver.element();
  // With no element this name matches none of the forms, so readComponent is not reached with a
  // null pointer and the white fallback applies.
  const char* name = e ? e->Name() : "unknown";
  Ref<Color> color;
  if (std::strcmp(name, "zv:calibrated-rgb-color-type") == 0) {
    color = Color::calibratedRGB(readComponent(e, "zva:r"), readComponent(e, "zva:g"), readComponent(e, "zva:b"),
                                 readComponent(e, "zva:a"));
  } else if (std::strcmp(name, "zv:calibrated-white-color-type") == 0) {
    color = Color::calibratedWhite(readComponent(e, "zva:w"), readComponent(e, "zva:a"));
  } else if (std::strcmp(name, "zv:device-cmyk-color-type") == 0) {
    // The profile version is preferred; the device colour from the element's own attributes is
    // used only when that gives none.
    color = _decodeCustomColor(unarchiver, e);
    if (!color)
      color = Color::deviceCMYK(readComponent(e, "zva:c"), readComponent(e, "zva:m"), readComponent(e, "zva:y"),
                                readComponent(e, "zva:k"), readComponent(e, "zva:a"));
  }
  // Decoding goes on with white rather than failing, and the warning is left with the unarchiver.
  if (!color) {
    ZVLogWarn("unable to decode a color - defaulting to white");
    unarchiver._addWarningTypeDescription(QStringLiteral("Invalid Color"),
                                          QStringLiteral("Unknown color type: %1").arg(QString::fromUtf8(name)));
    color = Color::white();
  }
  return Value(color);
}

}  // namespace

void installColorForms() {
  ZVXMLArchiver::setClassNameForClass(ColorClassName, Color::staticClass());
  ZVXMLArchiver::registerEncoder(ColorClassName, _encodeZVColor);
  ZVXMLUnarchiver::registerDecoder(ColorClassName, _decodeZVColor);
  // The three elements share one class name and so one decoder, which tells them apart by element
  // name. A new form needs an entry here and a branch in _decodeZVColor.
  for (const char* element :
       {"zv:calibrated-rgb-color-type", "zv:calibrated-white-color-type", "zv:device-cmyk-color-type"})
    ZVAddGraphicsKitElementClass(QString::fromLatin1(element), ColorClassName);
}

}  // namespace vg::zvgraphicsxml
