/*
 * Registers application fonts with fontconfig and answers queries for families, members and font
 * conversions. Each registration changes fontconfig under a shared mutex and then has earlier
 * lookups forgotten, so that later queries see the change. The queries build on one another: a
 * family's members are listed and sorted, a font is chosen from them by traits and weight, and the
 * family and trait conversions go through that choice. The manager object has no fields; what
 * changes lives in fontconfig and in the lookup and shaping caches.
 */
#include "Platform/Text/FontManager.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "Platform/Graphics/FontConfiguration.h"
#include "Platform/Text/ParagraphShaper.h"

namespace vg {

namespace {

// Takes the first value of the property; a pattern without it gives an empty string, which callers
// can skip.
QString fcString(FcPattern* pattern, const char* property) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// Guards the direct fontconfig calls of this file, which work on the process-wide current
// configuration. It is not recursive, so a function that holds it must not call another that takes
// it.
std::mutex& fontconfigMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

}  // namespace

// The manager is allocated once and never destroyed, so it stays usable while other static objects
// are torn down at exit.
FontManager& FontManager::shared() {
  static FontManager* manager = new FontManager;
  return *manager;
}

// The null configuration stands for fontconfig's current one. Lookups are forgotten even when the
// folder is refused.
bool FontManager::addApplicationFontDirectory(const QString& path) {
  std::lock_guard lock(fontconfigMutex());
  QByteArray encoded = QFile::encodeName(path);
  const bool added = FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(encoded.constData())) == FcTrue;
  forgetFontLookups();
  return added;
}

namespace {

// fontconfig's weight for one on the 0-15 scale.
int fontconfigWeight(int weight) {
  // Tests run from heaviest to lightest, so each line covers the values up to the one before: 9
  // gives bold, 8 and 7 give demibold, and 3 or less gives extra light.
  if (weight >= 12) return FC_WEIGHT_BLACK;
  if (weight >= 10) return FC_WEIGHT_EXTRABOLD;
  if (weight >= 9) return FC_WEIGHT_BOLD;
  if (weight >= 7) return FC_WEIGHT_DEMIBOLD;
  if (weight >= 6) return FC_WEIGHT_MEDIUM;
  if (weight >= 5) return FC_WEIGHT_REGULAR;
  if (weight >= 4) return FC_WEIGHT_LIGHT;
  return FC_WEIGHT_EXTRALIGHT;
}

// A scan rule that gives the file's face the names of the description, so that Pango's
// matching, which goes through fontconfig, picks the face by its real style.
QByteArray scanRule(const QString& path, const FontFaceDescription& d) {
  // Names and paths may hold characters such as & or <, which would break the XML unless escaped.
  auto text = [](const QString& s) { return s.toHtmlEscaped().toUtf8(); };
  QByteArray rule = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
                    "<match target=\"scan\"><test name=\"file\"><string>" + text(path) + "</string></test>";
  // The assign_replace mode replaces the property's whole list of values, so the names read from
  // the file do not stay beside the given ones.
  auto edit = [&](const char* name, const QByteArray& value) {
    rule += QByteArray("<edit name=\"") + name + "\" mode=\"assign_replace\">" + value + "</edit>";
  };
  edit("family", "<string>" + text(d.family) + "</string>");
  edit("style", "<string>" + text(d.style) + "</string>");
  edit("fullname", "<string>" + text(d.family + u' ' + d.style) + "</string>");
  edit("postscriptname", "<string>" + text(d.postScriptName) + "</string>");
  edit("weight", "<int>" + QByteArray::number(fontconfigWeight(d.weight)) + "</int>");
  edit("slant", "<int>" + QByteArray::number(d.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN) + "</int>");
  rule += "</match></fontconfig>";
  return rule;
}

}  // namespace

// The file is first opened at an arbitrary size, only to learn whether it is a readable font; if
// not, nothing is registered. The description is registered before fontconfig is asked, so it
// stays even when this answers false.
bool FontManager::addApplicationFontFile(const QString& path, const FontFaceDescription& description) {
  if (!Font::fontWithFileSize(path, 12)) return false;
  registerFontFaceDescription(path, description);
  bool added = false;
  {
    std::lock_guard lock(fontconfigMutex());
    FcConfig* config = FcConfigGetCurrent();
    QByteArray rule = scanRule(path, description);
    // The rule must be loaded before the file is added: scan rules apply while fontconfig reads a
    // font file, so a later one would leave this face with its own names.
    if (config) FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.constData()), FcFalse);
    QByteArray encoded = QFile::encodeName(path);
    added = config && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(encoded.constData())) == FcTrue;
  }
  forgetFontLookups();
  // Shaping sees the new face from its next paragraph.
  releaseShapingCaches();
  return added;
}

// The lock covers only the loading; the caches are released after the inner block has let it go.
bool FontManager::addFontConfigurationFile(const QString& path) {
  bool added = false;
  {
    std::lock_guard lock(fontconfigMutex());
    added = vg::addFontConfigurationFile(path);
  }
  forgetFontLookups();
  releaseShapingCaches();
  return added;
}

// Lists scalable faces only and asks fontconfig for the family property alone. Only the first
// family name of each entry is used, and repeated names are dropped before the case-insensitive
// sort.
QStringList FontManager::availableFontFamilies() const {
  std::lock_guard lock(fontconfigMutex());
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  QStringList families;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      QString family = fcString(set->fonts[i], FC_FAMILY);
      if (!family.isEmpty() && !families.contains(family)) families << family;
    }
    FcFontSetDestroy(set);
  }
  families.sort(Qt::CaseInsensitive);
  return families;
}

std::vector<FontMember> FontManager::availableMembersOfFontFamily(const QString& family) const {
  std::vector<FontMember> members;
  if (family.isEmpty()) return members;
  std::vector<std::pair<QString, int>> files;
  // A family the application ships is its own files alone.
  for (const auto& face : registeredFontFaces(family)) files.emplace_back(face.first, 0);
  if (files.empty()) {
    std::lock_guard lock(fontconfigMutex());
    files = scalableFaceFiles(FC_FAMILY, family);
  }
  // Sorting by path and index first makes the result independent of the order in which the files
  // were found. When two files hold the same PostScript name, the one with the lower path is kept.
  std::sort(files.begin(), files.end());
  for (const auto& [file, index] : files) {
    Ref<Font> font = Font::fontWithFileSize(file, 12, index);
    if (!font) continue;
    FontMember member{font->fontName(), font->faceName(), font->weight(), font->traits(), file, index};
    if (std::find_if(members.begin(), members.end(), [&](const FontMember& m) {
          return m.postScriptName == member.postScriptName;
        }) == members.end())
      members.push_back(member);
  }
  // The stable sort keeps path order among members of equal weight and slant, so callers get the
  // same order on each call.
  std::stable_sort(members.begin(), members.end(), [](const FontMember& a, const FontMember& b) {
    if (a.weight != b.weight) return a.weight < b.weight;
    return (a.traits & ItalicFontMask) < (b.traits & ItalicFontMask);
  });
  return members;
}

// Italic and bold must match exactly; weight only ranks the members that pass. On a tie the
// earlier, lighter member stays: for weight 6 with members of 5 and 7, both are 1 away and 5 is
// chosen.
Ref<Font> FontManager::fontWithFamily(const QString& family, unsigned traits, int weight, double size) const {
  const unsigned shape = ItalicFontMask | BoldFontMask;
  const FontMember* best = nullptr;
  int bestDistance = 0;
  std::vector<FontMember> members = availableMembersOfFontFamily(family);
  for (const FontMember& member : members) {
    if ((member.traits & shape) != (traits & shape)) continue;
    int distance = std::abs(member.weight - weight);
    if (!best || distance < bestDistance) {
      best = &member;
      bestDistance = distance;
    }
  }
  return best ? Font::fontWithFileSize(best->filePath, size, best->faceIndex) : nullptr;
}

// Gives up traits step by step: first the same italic and bold, then bold without italic, then the
// plain face at regular weight. A null font comes back as null.
Ref<Font> FontManager::convertFontToFamily(const Ref<Font>& font, const QString& family) const {
  if (!font) return font;
  unsigned traits = font->traits() & (ItalicFontMask | BoldFontMask);
  Ref<Font> converted = fontWithFamily(family, traits, font->weight(), font->pointSize());
  if (!converted) converted = fontWithFamily(family, traits & BoldFontMask, font->weight(), font->pointSize());
  if (!converted) converted = fontWithFamily(family, 0, RegularFontWeight, font->pointSize());
  return converted ? converted : font;
}

Ref<Font> FontManager::convertFontToFace(const Ref<Font>& font, const QString& postScriptName) const {
  if (!font) return font;
  Ref<Font> converted = Font::fontWithNameSize(postScriptName, font->pointSize());
  return converted ? converted : font;
}

Ref<Font> FontManager::convertFontToSize(const Ref<Font>& font, double size) const {
  // The negated comparison also turns away NaN, for which size > 0 is false; infinity needs the
  // second test.
  if (!font || !(size > 0) || !std::isfinite(size)) return font;
  return font->fontWithSize(size);
}

// Adds the trait bits, then lets the unbold and unitalic masks remove theirs, so removal wins when
// both are asked for. If italic and bold end up as they were, the font is returned without a
// lookup.
Ref<Font> FontManager::convertFontToHaveTrait(const Ref<Font>& font, unsigned trait) const {
  if (!font) return font;
  unsigned traits = (font->traits() | trait) & (ItalicFontMask | BoldFontMask);
  if (trait & UnboldFontMask) traits &= ~unsigned(BoldFontMask);
  if (trait & UnitalicFontMask) traits &= ~unsigned(ItalicFontMask);
  if (traits == (font->traits() & (ItalicFontMask | BoldFontMask))) return font;
  // The weight aimed at is the standard bold or regular one, not the font's own, so adding italic
  // to a light face looks for the italic nearest to regular weight.
  int weight = (traits & BoldFontMask) ? BoldFontWeight : RegularFontWeight;
  Ref<Font> converted = fontWithFamily(font->familyName(), traits, weight, font->pointSize());
  return converted ? converted : font;
}

Ref<Font> FontManager::convertFontToNotHaveTrait(const Ref<Font>& font, unsigned trait) const {
  if (!font) return font;
  // Only italic and bold can be taken away; other bits in the mask change nothing, and the font is
  // then returned as it is.
  unsigned traits = font->traits() & (ItalicFontMask | BoldFontMask) & ~trait;
  if (traits == (font->traits() & (ItalicFontMask | BoldFontMask))) return font;
  int weight = (traits & BoldFontMask) ? BoldFontWeight : RegularFontWeight;
  Ref<Font> converted = fontWithFamily(font->familyName(), traits, weight, font->pointSize());
  return converted ? converted : font;
}

}  // namespace vg
