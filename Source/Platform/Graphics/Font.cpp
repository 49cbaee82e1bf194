/*
 * Finds font files by path, PostScript name or family, and answers questions about names, metrics
 * and glyph outlines through FreeType. A lookup by name tries the registered faces, then
 * fontconfig, and remembers the resulting file; the file then leads to a FreeType face shared by
 * fonts of every size. Faces are read in unscaled font units and each Font applies its own size,
 * so sharing needs no size state in the face. One global lock guards FreeType, and separate locks
 * guard the registered faces, the shared faces and the remembered lookups.
 */
#include "Platform/Graphics/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <QFile>
#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/FontConfiguration.h"

namespace vg {

VG_DEFINE_CLASS(Font)

namespace {

// FreeType objects are not thread-safe; every use goes through this lock.
std::mutex& freeTypeMutex() {
  // Allocated and never freed, so a face released while the process shuts down still finds its
  // lock.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

FT_Library freeTypeLibrary() {
  // Set up once, on first use; null when FreeType cannot start, in which case no face can be
  // opened. Call it with the FreeType lock held.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

}  // namespace

namespace {

// Names and styles the program has registered for font files, in order of registration, with at
// most one entry per path.
struct RegisteredFaces {
  std::mutex mutex;
  std::vector<std::pair<QString, FontFaceDescription>> faces;
};

RegisteredFaces& registeredFaces() {
  static RegisteredFaces* faces = new RegisteredFaces;
  return *faces;
}

std::optional<FontFaceDescription> registeredDescription(const QString& path, int index) {
  // A registration names a file only, so it describes the file's first face and no other.
  if (index != 0) return std::nullopt;
  RegisteredFaces& all = registeredFaces();
  std::lock_guard lock(all.mutex);
  for (const auto& [file, description] : all.faces)
    if (file == path) return description;
  return std::nullopt;
}

}  // namespace

namespace {
// Declared ahead because registration needs it before the class that implements it.
void forgetSharedFaces(const QString& path);
}  // namespace

// Replaces any earlier description of the file. Fonts that already exist keep the face and names
// they were made with; later requests for the path open a new face with the new description.
void registerFontFaceDescription(const QString& path, const FontFaceDescription& description) {
  {
    RegisteredFaces& all = registeredFaces();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.faces, [&](const auto& face) { return face.first == path; });
    all.faces.emplace_back(path, description);
  }
  // Runs after the registry lock is released: faceFor() takes the shared-face lock first and the
  // registry lock inside it, so taking them here in the opposite order could deadlock. Remembered
  // lookups go too, as a name that found nothing may now find this file.
  forgetSharedFaces(path);
  forgetFontLookups();
}

std::vector<std::pair<QString, FontFaceDescription>> registeredFontFaces(const QString& family) {
  RegisteredFaces& all = registeredFaces();
  std::lock_guard lock(all.mutex);
  std::vector<std::pair<QString, FontFaceDescription>> faces;
  for (const auto& face : all.faces)
    if (face.second.family.compare(family, Qt::CaseInsensitive) == 0) faces.push_back(face);
  return faces;
}

// An open FreeType face with the description registered when it was opened. Its destructor takes
// the FreeType lock, so the last reference must never be dropped while that lock is held.
struct Font::Face {
  FT_Face face = nullptr;
  QString path;
  int index = 0;
  std::optional<FontFaceDescription> description;
  ~Face() {
    std::lock_guard lock(freeTypeMutex());
    if (face) FT_Done_Face(face);
  }
};

namespace {

// Every font of one file and face index shares one FreeType face, whatever its size:
// a face is opened (and its file mapped) once while any font uses it. The most recent
// faces stay open a while after their last font goes, for lookups that come and go.
class SharedFaces {
 public:
  // The lock is held while the file is opened, so threads asking for the same face at once open it
  // only once. The FreeType and registry locks are taken inside this one, so a caller must hold
  // neither.
  std::shared_ptr<Font::Face> faceFor(const QString& path, int index) {
    std::lock_guard lock(m_mutex);
    const Key key{path, index};
    // An entry whose fonts are all gone and which has left the recent list no longer locks; the
    // face is then opened again below.
    if (auto found = m_faces.find(key); found != m_faces.end())
      if (std::shared_ptr<Font::Face> face = found->second.lock()) {
        keep(face);
        return face;
      }
    std::shared_ptr<Font::Face> face = open(path, index);
    if (!face) return nullptr;
    // Entries for closed faces are swept out whenever a new face is opened, which keeps the map
    // from growing with dead paths.
    std::erase_if(m_faces, [](const auto& entry) { return entry.second.expired(); });
    m_faces[key] = face;
    keep(face);
    return face;
  }
  // A file whose names were registered anew gets a face of its own from now on.
  void forget(const QString& path) {
    std::lock_guard lock(m_mutex);
    // Only the table's references go. Fonts still holding the old face keep it open until they are
    // destroyed.
    std::erase_if(m_faces, [&](const auto& entry) { return entry.first.first == path; });
    std::erase_if(m_recent, [&](const auto& face) { return face->path == path; });
  }

 private:
  using Key = std::pair<QString, int>;
  static constexpr size_t RecentFaces = 16;

  static std::shared_ptr<Font::Face> open(const QString& path, int index) {
    // Declared outside the locked block so that an early return releases the lock before the face
    // is destroyed; the other way round, the destructor would wait for a lock its own thread
    // holds.
    auto face = std::make_shared<Font::Face>();
    {
      std::lock_guard lock(freeTypeMutex());
      FT_Library library = freeTypeLibrary();
      if (!library) return nullptr;
      if (FT_New_Face(library, QFile::encodeName(path).constData(), index, &face->face) != 0) {
        // Keeps the destructor from closing a face that was never opened.
        face->face = nullptr;
        return nullptr;
      }
      // Bitmap-only faces have no outlines to scale, and the metrics divide by the units per em,
      // so a zero is refused here once for all of them.
      if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) return nullptr;
    }
    face->path = path;
    face->index = index;
    // Copied once and not changed afterwards, which is why the name methods can read it without a
    // lock.
    face->description = registeredDescription(path, index);
    return face;
  }
  // Moves the face to the front of the recent list. The seventeenth distinct face pushes out the
  // oldest, which closes if no font uses it.
  void keep(const std::shared_ptr<Font::Face>& face) {
    std::erase(m_recent, face);
    m_recent.insert(m_recent.begin(), face);
    if (m_recent.size() > RecentFaces) m_recent.pop_back();
  }

  std::mutex m_mutex;
  // Weak references: the map finds open faces but does not keep them open; the fonts and the
  // recent list do that.
  std::map<Key, std::weak_ptr<Font::Face>> m_faces;
  std::vector<std::shared_ptr<Font::Face>> m_recent;  // most recent first
};

SharedFaces& sharedFaces() {
  static SharedFaces* faces = new SharedFaces;  // lives for the whole run
  return *faces;
}

void forgetSharedFaces(const QString& path) { sharedFaces().forget(path); }

// The file and face index that a lookup by name found (none when it found nothing), so
// that many fonts of one name ask fontconfig once. Bounded: names come from documents.
class FontLookups {
 public:
  using Found = std::optional<std::pair<QString, int>>;
  // The outer optional tells whether the key was looked up before, the inner one whether that
  // lookup found a file. A remembered failure therefore differs from an unknown key.
  std::optional<Found> find(const QString& key) {
    std::lock_guard lock(m_mutex);
    auto found = m_found.find(key);
    if (found == m_found.end()) return std::nullopt;
    return found->second;
  }
  void store(const QString& key, const Found& found) {
    std::lock_guard lock(m_mutex);
    // The whole table is dropped at the limit; this costs only repeated lookups.
    if (m_found.size() >= MaxLookups) m_found.clear();
    m_found[key] = found;
  }
  void clear() {
    std::lock_guard lock(m_mutex);
    m_found.clear();
  }

 private:
  static constexpr size_t MaxLookups = 4096;
  std::mutex m_mutex;
  std::map<QString, Found> m_found;
};

FontLookups& fontLookups() {
  static FontLookups* lookups = new FontLookups;  // lives for the whole run
  return *lookups;
}

// The file a lookup under `key` finds, asking `look` only the first time.
FontLookups::Found lookUpFaceFile(const QString& key, const std::function<FontLookups::Found()>& look) {
  // No lookup lock is held while `look` runs, since it may be slow and takes other locks. Two
  // threads may both search for the same key, and the later result is stored.
  if (std::optional<FontLookups::Found> known = fontLookups().find(key)) return *known;
  FontLookups::Found found = look();
  fontLookups().store(key, found);
  return found;
}

}  // namespace

Ref<Font> Font::fontWithFileSize(const QString& path, double size, int faceIndex) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(size > 0) || !std::isfinite(size) || faceIndex < 0 || path.isEmpty()) return nullptr;
  std::shared_ptr<Face> face = sharedFaces().faceFor(path, faceIndex);
  if (!face) return nullptr;
  Ref<Font> font = make<Font>();
  font->m_face = std::move(face);
  font->m_size = size;
  return font;
}

namespace {

using FaceFile = FontLookups::Found;

// The file name belongs to the pattern, so it is decoded into a string of its own before the
// caller destroys the match. A null match gives none, and a missing index counts as 0.
FaceFile faceFileOfMatch(FcPattern* match) {
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  return std::pair{QFile::decodeName(reinterpret_cast<const char*>(file)), index};
}

// The best face fontconfig proposes for a generic family, whatever its name.
FaceFile anyFaceFileFor(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return std::nullopt;
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration's rules and then the defaults must be filled in before matching, or the
  // match would ignore them.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FaceFile file = faceFileOfMatch(match);
  if (match) FcPatternDestroy(match);
  return file;
}

// The installed face of exactly that family and face (the regular one for an empty
// face), through fontconfig.
FaceFile installedFaceFile(const QString& family, const QString& face) {
  FcPattern* pattern = FcPatternCreate();
  QByteArray familyUtf8 = family.toUtf8(), faceUtf8 = face.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.constData()));
  if (!face.isEmpty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(faceUtf8.constData()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  // fontconfig always proposes some font; take it only when the family is the one asked for.
  bool familyMatches = false;
  FcChar8* value = nullptr;
  // A face can list several family names, for example in different languages, so any one of them
  // may match.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(family, Qt::CaseInsensitive) == 0)
      familyMatches = true;
  // With no face asked for, the style fontconfig chose is accepted unchecked.
  bool faceMatches = face.isEmpty();
  for (int i = 0; !faceMatches && FcPatternGetString(match, FC_STYLE, i, &value) == FcResultMatch; ++i)
    if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(face, Qt::CaseInsensitive) == 0)
      faceMatches = true;
  FaceFile file = familyMatches && faceMatches ? faceFileOfMatch(match) : std::nullopt;
  FcPatternDestroy(match);
  return file;
}

// Replaces zero, negative, infinite and NaN sizes by 12, for callers that must return a font
// whatever the size.
double validSize(double size) { return size > 0 && std::isfinite(size) ? size : 12.0; }

}  // namespace

Ref<Font> Font::fontWithNameSize(const QString& name, double size) {
  if (name.isEmpty() || !(size > 0) || !std::isfinite(size)) return nullptr;
  // The prefix keeps this key apart from the family and generic lookups in the same table. Size is
  // left out, so one lookup serves every size.
  const FaceFile file = lookUpFaceFile(QStringLiteral("name:") + name, [&]() -> FaceFile {
    {
      RegisteredFaces& all = registeredFaces();
      QString path;
      {
        std::lock_guard lock(all.mutex);
        // The loop does not stop at a match, so of several files registered under one PostScript
        // name the latest wins.
        for (const auto& [registered, description] : all.faces)
          if (description.postScriptName == name) path = registered;
      }
      // The registry lock has been released by now, as faceFor() may take it. A registered file
      // that does not open leaves the search to fontconfig.
      if (!path.isEmpty() && sharedFaces().faceFor(path, 0)) return std::pair{path, 0};
    }
    const auto faces = scalableFaceFiles(FC_POSTSCRIPT_NAME, name);
    if (faces.empty() || faces.front().first.isEmpty()) return std::nullopt;
    return faces.front();
  });
  return file ? fontWithFileSize(file->first, size, file->second) : nullptr;
}

// Tries DejaVu Sans, then whatever fontconfig offers for sans-serif, and last a font without a
// face, so callers get a font even when no file can be opened. An unusable size becomes 12.
Ref<Font> Font::userFontOfSize(double size) {
  size = validSize(size);
  if (Ref<Font> font = fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QString(), size)) return font;
  const FaceFile file = lookUpFaceFile(QStringLiteral("any:sans-serif"), [] { return anyFaceFileFor("sans-serif"); });
  if (file)
    if (Ref<Font> font = fontWithFileSize(file->first, size, file->second)) return font;
  // No face can be opened at all: a font without one, which measures and draws nothing
  // but lets text be laid out.
  Ref<Font> font = make<Font>();
  // The face stays null, which the other methods test for before they touch FreeType.
  font->m_size = size;
  return font;
}

Ref<Font> Font::systemFontOfSize(double size) { return userFontOfSize(size); }

// Shares the open face, so changing the size neither searches nor reads a file. A font without a
// face yields another without one.
Ref<Font> Font::fontWithSize(double size) const {
  Ref<Font> font = make<Font>();
  font->m_face = m_face;
  font->m_size = validSize(size);
  return font;
}

namespace {

// The face of exactly that family: a shipped one by its registered style, else an
// installed one.
Ref<Font> shippedOrInstalledFont(const QString& family, const QString& face, double size) {
  // An empty face means "Regular" among the registered styles. A registered family that lacks the
  // requested style still goes on to the installed fonts.
  const auto shipped = registeredFontFaces(family);
  if (!shipped.empty()) {
    QString style = face.isEmpty() ? QStringLiteral("Regular") : face;
    for (const auto& [file, description] : shipped)
      if (description.style.compare(style, Qt::CaseInsensitive) == 0) return Font::fontWithFileSize(file, size);
  }
  // The null character separates the two parts: without it family "AB" with face "C" and family
  // "A" with face "BC" would share a key.
  const FaceFile file = lookUpFaceFile(QStringLiteral("family:") + family + QChar(0) + face,
                                       [&] { return installedFaceFile(family, face); });
  return file ? Font::fontWithFileSize(file->first, size, file->second) : nullptr;
}

}  // namespace

Ref<Font> Font::fontWithFamilyFaceSize(const QString& family, const QString& face, double size) {
  if (family.isEmpty()) return nullptr;
  if (Ref<Font> font = shippedOrInstalledFont(family, face, size)) return font;
  // A family the program's font configuration puts another in place of.
  const std::optional<FontStandIn> standIn = fontStandIn(family);
  if (!standIn) return nullptr;
  return shippedOrInstalledFont(standIn->family, face.isEmpty() ? standIn->style : face, size);
}

void forgetFontLookups() { fontLookups().clear(); }

// A registered family name takes precedence over the one in the file; faceName() and fontName()
// follow the same rule.
QString Font::familyName() const {
  if (!m_face) return {};
  if (m_face->description) return m_face->description->family;
  std::lock_guard lock(freeTypeMutex());
  return QString::fromUtf8(m_face->face->family_name ? m_face->face->family_name : "");
}

QString Font::faceName() const {
  if (!m_face) return {};
  if (m_face->description) return m_face->description->style;
  std::lock_guard lock(freeTypeMutex());
  return QString::fromUtf8(m_face->face->style_name ? m_face->face->style_name : "");
}

QString Font::fontName() const {
  if (!m_face) return {};
  if (m_face->description) return m_face->description->postScriptName;
  std::lock_guard lock(freeTypeMutex());
  const char* name = FT_Get_Postscript_Name(m_face->face);
  if (name) return QString::fromLatin1(name);
  // A face without a PostScript name gets one built from family and style with the spaces removed:
  // "Foo Sans" and "Bold" give "FooSans-Bold".
  QString family = QString::fromUtf8(m_face->face->family_name ? m_face->face->family_name : "");
  QString style = QString::fromUtf8(m_face->face->style_name ? m_face->face->style_name : "");
  QString joined = family + u'-' + style;
  return joined.remove(u' ');
}

QString Font::displayName() const {
  // faceName() and familyName() each take the FreeType lock themselves, so it must not be held
  // here.
  QString face = faceName();
  if (face.isEmpty() || face == u"Regular") return familyName();
  return familyName() + u' ' + face;
}

int Font::faceIndex() const { return m_face ? m_face->index : 0; }

unsigned Font::traits() const {
  if (!m_face) return 0;
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  unsigned traits = 0;
  if (face->style_flags & FT_STYLE_FLAG_ITALIC) traits |= ItalicFontMask;
  if (face->style_flags & FT_STYLE_FLAG_BOLD) traits |= BoldFontMask;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType sets version 0xFFFF when the file has no OS/2 table; its fields then mean nothing.
  if (os2 && os2->version != 0xFFFF) {
    // These add to the style flags and do not clear them. Width class 5 is normal, so 3 counts as
    // condensed and 7 as expanded, while 0 is taken as unset.
    if (os2->usWeightClass >= 600) traits |= BoldFontMask;
    if (os2->fsSelection & 1) traits |= ItalicFontMask;
    if (os2->usWidthClass != 0 && os2->usWidthClass < 5) traits |= CondensedFontMask;
    if (os2->usWidthClass > 5) traits |= ExpandedFontMask;
  }
  if (FT_IS_FIXED_WIDTH(face)) traits |= FixedPitchFontMask;
  // A registered description decides italic and bold alone, whatever the file says; width and
  // fixed pitch still come from the file. Its weight 8 is what weight() gives for a CSS weight of
  // 600, so both routes to bold share one threshold.
  if (const auto& description = m_face->description) {
    traits &= ~unsigned(ItalicFontMask | BoldFontMask);
    if (description->italic) traits |= ItalicFontMask;
    if (description->weight >= 8) traits |= BoldFontMask;
  }
  return traits;
}

int Font::weight() const {
  if (!m_face) return RegularFontWeight;
  if (m_face->description) return m_face->description->weight;
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // Without a usable weight class only the bold flag is left to go by.
  if (!os2 || os2->version == 0xFFFF || os2->usWeightClass == 0)
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? BoldFontWeight : RegularFontWeight;
  // CSS weights 100..900 onto the 0-15 scale: 400 is 5, 700 is 9.
  static const int scale[] = {2, 3, 4, 5, 6, 8, 9, 10, 12};
  // Rounds to the nearest hundred and stays within the table: 350 becomes step 4 and weight 5, 950
  // is held at step 9 and weight 12.
  int step = std::clamp(int(std::lround(os2->usWeightClass / 100.0)), 1, 9);
  return scale[step - 1];
}

double Font::italicAngle() const {
  if (!m_face) return 0;
  std::lock_guard lock(freeTypeMutex());
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(m_face->face, FT_SFNT_POST));
  // The angle is stored as 16.16 fixed point: -786432 is -12 degrees, a lean to the right.
  return post ? post->italicAngle / 65536.0 : 0;
}

namespace {

// Vertical metrics in font units: the OS/2 typographic values when the face asks for
// them, else the horizontal header's.
struct UnitMetrics {
  double ascender, descender, lineGap, capHeight, xHeight, underlinePosition, underlineThickness, unitsPerEm;
  Rect box;
};

// The caller must hold the FreeType lock. Values are in font units, and descenders are normally
// negative.
UnitMetrics unitMetrics(FT_Face face) {
  UnitMetrics m{};
  m.unitsPerEm = face->units_per_EM;
  m.ascender = face->ascender;
  m.descender = face->descender;
  // The descender is added because it is negative: height 2500, ascender 1900 and descender -500
  // leave a gap of 100.
  m.lineGap = std::max(0, face->height - face->ascender + face->descender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    if (os2->fsSelection & (1 << 7)) {  // USE_TYPO_METRICS
      m.ascender = os2->sTypoAscender;
      m.descender = os2->sTypoDescender;
      m.lineGap = std::max<int>(0, os2->sTypoLineGap);
    }
    // Cap height and x-height exist only from version 2 of the table; before that they stay 0 and
    // the estimates below apply.
    if (os2->version >= 2) {
      m.capHeight = os2->sCapHeight;
      m.xHeight = os2->sxHeight;
    }
  }
  // Estimates from the ascender: 2000 units give a cap height of 1400 and an x-height of 1000.
  if (m.capHeight <= 0) m.capHeight = m.ascender * 0.7;
  if (m.xHeight <= 0) m.xHeight = m.ascender * 0.5;
  m.underlinePosition = face->underline_position;
  m.underlineThickness = face->underline_thickness > 0 ? face->underline_thickness : m.unitsPerEm / 20.0;
  m.box = {{double(face->bbox.xMin), double(face->bbox.yMin)},
           {double(face->bbox.xMax - face->bbox.xMin), double(face->bbox.yMax - face->bbox.yMin)}};
  return m;
}

}  // namespace

// Defines one accessor per metric, scaled from font units to the font's size: an ascender of 1900
// at 2000 units per em and size 12 gives 11.4. Without a face the result is 0.
#define VG_FONT_METRIC(name, field)                               \
  double Font::name() const {                                     \
    if (!m_face) return 0;                                        \
    std::lock_guard lock(freeTypeMutex());                        \
    UnitMetrics m = unitMetrics(m_face->face);                    \
    return m.field * m_size / m.unitsPerEm;                       \
  }
VG_FONT_METRIC(ascender, ascender)
VG_FONT_METRIC(descender, descender)
VG_FONT_METRIC(leading, lineGap)
VG_FONT_METRIC(capHeight, capHeight)
VG_FONT_METRIC(xHeight, xHeight)
VG_FONT_METRIC(underlinePosition, underlinePosition)
VG_FONT_METRIC(underlineThickness, underlineThickness)
#undef VG_FONT_METRIC

Rect Font::boundingRectForFont() const {
  if (!m_face) return {};
  std::lock_guard lock(freeTypeMutex());
  UnitMetrics m = unitMetrics(m_face->face);
  // Cannot divide by zero, since faces with no units per em are refused when opened.
  double scale = m_size / m.unitsPerEm;
  return {{m.box.origin.x * scale, m.box.origin.y * scale}, {m.box.size.width * scale, m.box.size.height * scale}};
}

size_t Font::numberOfGlyphs() const {
  if (!m_face) return 0;
  std::lock_guard lock(freeTypeMutex());
  return size_t(m_face->face->num_glyphs);
}

QString Font::filePath() const { return m_face ? m_face->path : QString(); }

Glyph Font::glyphForCharacter(char32_t character) const {
  if (!m_face) return 0;
  std::lock_guard lock(freeTypeMutex());
  FT_UInt index = FT_Get_Char_Index(m_face->face, FT_ULong(character));
  // Glyph 0 is the missing glyph; it also stands for an index beyond 16 bits.
  return index <= 0xFFFF ? Glyph(index) : 0;
}

Size Font::advanceForGlyph(Glyph glyph) const {
  if (!m_face) return {};
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  if (glyph >= face->num_glyphs) return {};
  // Loaded unscaled and unhinted, so the advance is proportional to the size: 1024 units of 2048
  // at size 10 give 5. The load overwrites the shared face's glyph slot, so the result must be
  // read before the lock is released.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
  double scale = m_size / face->units_per_EM;
  return {face->glyph->advance.x * scale, face->glyph->advance.y * scale};
}

namespace {

// Carries the target path and the mapping through FreeType's callbacks; `open` tells whether a
// contour has been started and still needs closing.
struct OutlineSink {
  GraphicsPath* path;
  Point origin;
  double scale;
  bool open = false;
  // The y axis keeps pointing up, as in the font. With origin 100, 50 and scale 0.005, the font
  // point 400, 1000 lands on 102, 55.
  Point map(const FT_Vector* v) const { return {origin.x + v->x * scale, origin.y + v->y * scale}; }
};

int outlineMoveTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  // FreeType announces the start of a contour but not its end, so each start closes the contour
  // before it.
  if (sink->open) sink->path->closeSubpath();
  sink->path->moveToPoint(sink->map(to));
  sink->open = true;
  // Zero tells FreeType to go on; any other value would stop the decomposition.
  return 0;
}

int outlineLineTo(const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addLineToPoint(sink->map(to));
  return 0;
}

int outlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addQuadCurveToPoint(sink->map(control), sink->map(to));
  return 0;
}

int outlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* sink = static_cast<OutlineSink*>(user);
  sink->path->addCurveToPoint(sink->map(control1), sink->map(control2), sink->map(to));
  return 0;
}

}  // namespace

// Adds the glyph to whatever the path already holds. A blank glyph such as a space succeeds and
// adds nothing; if decomposition fails midway, the contours added so far remain in the path.
bool Font::appendGlyphOutline(GraphicsPath& path, Glyph glyph, Point origin) const {
  if (!m_face) return false;
  std::lock_guard lock(freeTypeMutex());
  FT_Face face = m_face->face;
  if (glyph >= face->num_glyphs) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  // A scalable face may still hold glyphs in other forms, which have no contours to walk.
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = outlineMoveTo;
  funcs.line_to = outlineLineTo;
  funcs.conic_to = outlineConicTo;
  funcs.cubic_to = outlineCubicTo;
  OutlineSink sink{&path, origin, m_size / face->units_per_EM};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0) return false;
  // The last contour has no successor to close it.
  if (sink.open) path.closeSubpath();
  return true;
}

bool Font::isEqual(const Object* other) const {
  auto* font = dynamic_cast<const Font*>(other);
  if (!font) return false;
  if (font == this) return true;
  // A font without a face equals only itself.
  if (!font->m_face || !m_face) return false;
  // Compares path and index, not the face objects, because one file can have two faces after its
  // names are registered anew.
  return (font->m_face->path == m_face->path && font->m_face->index == m_face->index &&
                          font->m_size == m_size);
}

size_t Font::hash() const {
  if (!m_face) return 0;
  // Built from the same three values isEqual() compares, so equal fonts hash alike.
  return qHash(m_face->path) ^ std::hash<double>()(m_size) ^ size_t(m_face->index);
}

QString Font::description() const {
  return stringWithFormat("%@ %@ %g pt", familyName(), faceName(), m_size);
}

Ref<Object> Font::copy() const {
  Ref<Font> font = make<Font>();
  font->m_face = m_face;
  font->m_size = m_size;
  return font;
}

// Lists the installed scalable faces whose property has this value. Unlike a match, a listing
// substitutes nothing, so an unknown value gives an empty result and not a similar font.
std::vector<std::pair<QString, int>> scalableFaceFiles(const char* property, const QString& value) {
  std::vector<std::pair<QString, int>> files;
  QByteArray utf8 = value.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(utf8.constData()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Limits the listing to the two properties read below; the null ends the argument list.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return files;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    // The name is copied out here because destroying the set frees its strings.
    files.emplace_back(QFile::decodeName(reinterpret_cast<const char*>(file)), index);
  }
  FcFontSetDestroy(set);
  return files;
}

}  // namespace vg
