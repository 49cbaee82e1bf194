/*
 * Represents a paper format as a property-list dictionary holding a name, group, size string,
 * orientation flag and margins in points, and manages the standard and user lists of such formats.
 * Both lists load on first use and stay in one process-wide state, together with the measuring
 * units, the paper preference and the user file's path. That path has to be set before the user's
 * list can be read or saved. Changing a format through most of its setters rewrites the user's
 * file, but only if that very object is in the loaded user list.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(PageFormat)

namespace {
const QString NameKey = QStringLiteral("Name"), GroupKey = QStringLiteral("Group"), SizeKey = QStringLiteral("Size"),
              PortraitKey = QStringLiteral("Portrait"), PageTypesKey = QStringLiteral("Page Types");
// Shifting 8 left by 20 bits gives 8388608 bytes, or 8 MiB.
constexpr qint64 MaximumPageFormatListBytes = qint64(8) << 20;

// The two optional lists tell "not loaded yet" from "loaded but empty", so an empty list is not
// read again on each call.
struct ClassState {
  bool localeDecided = false;
  bool prefersUSLetter = true;
  int32_t units = PageFormatInches;
  std::optional<std::vector<Ref<PageFormat>>> std;
  std::optional<std::vector<Ref<PageFormat>>> user;
  QString userPath;
  std::function<void()> delegate;
};

ClassState& state() {
  // Built on first call, so it is ready even for code that runs during static initialization.
  static ClassState s;
  return s;
}

void decideLocaleOnce() {
  // An earlier applyLocale call also sets this flag, so an explicitly chosen locale is not
  // overwritten by the system's.
  if (state().localeDecided) return;
  state().localeDecided = true;
  QLocale locale = QLocale::system();
  QString country = QLocale::territoryToCode(locale.territory());
  PageFormat::applyLocale(locale.measurementSystem() == QLocale::MetricSystem, country);
}

QString expandTilde(const QString& path) {
  if (path == QStringLiteral("~")) return QDir::homePath();
  // Dropping only the tilde keeps the slash: "~/a.plist" becomes the home path followed by
  // "/a.plist". Forms such as "~name/a" are returned unchanged.
  if (path.startsWith(QStringLiteral("~/"))) return QDir::homePath() + path.mid(1);
  return path;
}
}  // namespace

const QString& PageFormat::TopKey() { static const QString k = QStringLiteral("TopMargin"); return k; }
const QString& PageFormat::LeftKey() { static const QString k = QStringLiteral("LeftMargin"); return k; }
const QString& PageFormat::RightKey() { static const QString k = QStringLiteral("RightMargin"); return k; }
const QString& PageFormat::BottomKey() { static const QString k = QStringLiteral("BottomMargin"); return k; }

PageFormat::PageFormat() {
  m_dict.set(NameKey, Value(QStringLiteral("New Format")));
  m_dict.set(SizeKey, Value(stringFromSize({600, 600})));
  m_dict.set(PortraitKey, Value(true));
  // Margins of 18 points on the 600 by 600 sheet leave a usable area of 564 by 564.
  for (const QString* key : {&TopKey(), &LeftKey(), &RightKey(), &BottomKey()}) m_dict.set(*key, Value(18.0f));
}

Ref<PageFormat> PageFormat::createWithDictionary(const Dictionary& dictionary) {
  auto f = make<PageFormat>();
  // The given dictionary replaces the constructor's defaults as a whole; missing keys are not
  // filled in.
  f->m_dict = dictionary;
  return f;
}

Ref<PageFormat> PageFormat::createWithPaper(Size paper, const Rect& imageable, bool portrait) {
  auto f = make<PageFormat>();
  f->m_dict.set(PortraitKey, Value(portrait));
  f->m_dict.set(SizeKey, Value(stringFromSize(paper)));
  f->m_dict.set(LeftKey(), Value(float(imageable.origin.x)));
  f->m_dict.set(TopKey(), Value(float(imageable.origin.y)));
  // The right and bottom margins are what remains beyond the printable area, whose origin counts
  // from the top left. Paper of 612 by 792 with an area of 576 by 720 at (18, 36) gives left 18,
  // top 36, right 612 - 594 = 18 and bottom 792 - 756 = 36.
  f->m_dict.set(RightKey(), Value(float(paper.width - (imageable.origin.x + imageable.size.width))));
  f->m_dict.set(BottomKey(), Value(float(paper.height - (imageable.origin.y + imageable.size.height))));
  f->m_dict.set(NameKey, Value(QString()));
  return f;
}

// The copy is a new object outside the user list, so changing it does not touch the file until it
// is added there.
Ref<Object> PageFormat::copy() const { return createWithDictionary(Dictionary(m_dict)); }

QString PageFormat::name() const { return m_dict.get(NameKey).string(); }

void PageFormat::setName(const QString& name) {
  m_dict.set(NameKey, Value(name));
  saveToDiskIfNeeded();
}

QString PageFormat::group() const {
  if (const Value* g = m_dict.find(GroupKey); g && g->isString()) return g->string();
  return Bundle::localizedString(QStringLiteral("Other"));
}

Size PageFormat::size() const {
  Size s;
  // A missing or malformed size string yields a zero size.
  if (!sizeFromString(m_dict.get(SizeKey).string(), &s)) return {};
  return s;
}

// Leaves out the save, so that setPortrait can change flag and size and write the file once.
void PageFormat::setSizeQuietly(Size s) { m_dict.set(SizeKey, Value(stringFromSize(s))); }

void PageFormat::setSize(Size s) {
  setSizeQuietly(s);
  saveToDiskIfNeeded();
}

void PageFormat::setWidthInPoints(float w) { setSize({double(w), size().height}); }
void PageFormat::setHeightInPoints(float h) { setSize({size().width, double(h)}); }

bool PageFormat::portrait() const { return m_dict.get(PortraitKey).toBool(); }

void PageFormat::setPortrait(float value) {
  m_dict.set(PortraitKey, Value(value != 0));
  Size s = size();
  // The sides swap only when they contradict the requested orientation: 792 by 612 with value 1
  // becomes 612 by 792, and a square stays as it is. Other non-zero values set the flag without
  // swapping.
  if ((value == 1 && s.width > s.height) || (value == 0 && s.width < s.height)) {
    float w = convertToPoints(convertFromPoints(float(s.height)));
    float h = convertToPoints(convertFromPoints(float(s.width)));
    setSizeQuietly({double(w), double(h)});
  }
  saveToDiskIfNeeded();
}

// Zero means portrait here, the reverse of setPortrait. Only the flag changes; the size stays and
// nothing is saved.
void PageFormat::setOrientation(int orientation) { m_dict.set(PortraitKey, Value(orientation == 0)); }

void PageFormat::setMarginForKey(float valueInUnits, const QString& key) {
  // The value arrives in the current units but is stored in points, so changing the units later
  // does not alter stored margins.
  m_dict.set(key, Value(convertToPoints(valueInUnits)));
  saveToDiskIfNeeded();
}

Size PageFormat::usableSize() const {
  Size s = size();
  return {s.width - (leftMarginInPoints() + rightMarginInPoints()), s.height - (topMarginInPoints() + bottomMarginInPoints())};
}

float PageFormat::floatForKey(const QString& key) const { return m_dict.get(key).toFloat(); }
void PageFormat::setFloatForKey(float value, const QString& key) { m_dict.set(key, Value(value)); }

void PageFormat::saveToDiskIfNeeded() {
  // An unloaded list is not loaded just for this check. The search compares object identity, so an
  // equal copy or a standard format triggers no write.
  if (!state().user) return;
  for (const auto& f : *state().user)
    if (f.get() == this) {
      saveUserPageFormats();
      return;
    }
}

QString PageFormat::description() const {
  return stringWithFormat("%@ name: '%@' size: %@ usableSize: %@", Object::description(), name(),
                          stringFromSize(size()), stringFromSize(usableSize()));
}

// Units.

float PageFormat::convertValueFromPointsToUnits(float v, int32_t units) {
  // An inch has 72 points, so 36 points give 0.5 inches, 12.7008 millimetres or 1.27008
  // centimetres. Unknown units pass the value through as points.
  switch (units) {
    case PageFormatInches: return v / 72.0f;
    case PageFormatMillimetres: return float(double(v) * 0.3528);
    case PageFormatCentimetres: return float(double(v) * 0.03528);
    default: return v;
  }
}

float PageFormat::convertValueToPointsFromUnits(float v, int32_t units) {
  // Divides by the same constants its counterpart multiplies by, so a value survives the round
  // trip up to float rounding: 12.7008 millimetres come back as 36 points.
  switch (units) {
    case PageFormatInches: return v * 72.0f;
    case PageFormatMillimetres: return float(double(v) / 0.3528);
    case PageFormatCentimetres: return float(double(v) / 0.03528);
    default: return v;
  }
}

// Class-wide settings.

bool PageFormat::prefersUSLetter() {
  decideLocaleOnce();
  return state().prefersUSLetter;
}

int32_t PageFormat::units() {
  decideLocaleOnce();
  return state().units;
}

void PageFormat::setUnits(int32_t units) {
  // Settles the locale first; otherwise the first later read would do so and overwrite the units
  // set here.
  decideLocaleOnce();
  state().units = units;
}

void PageFormat::applyLocale(bool metric, const QString& countryCode) {
  state().localeDecided = true;
  state().prefersUSLetter = !metric;
  // Units follow the measurement system alone and are chosen before the country check below. A
  // metric locale with code "CA" therefore gets centimetres together with US Letter.
  state().units = state().prefersUSLetter ? PageFormatInches : PageFormatCentimetres;
  static const QSet<QString> letterCountries{QStringLiteral("ca"), QStringLiteral("mx"), QStringLiteral("bo"), QStringLiteral("co"),
                                             QStringLiteral("ve"), QStringLiteral("ph"), QStringLiteral("cl")};
  if (letterCountries.contains(countryCode.toLower())) state().prefersUSLetter = true;
}

QString PageFormat::userPageFormatPath() { return state().userPath; }
void PageFormat::setUserPageFormatPath(const QString& path) { state().userPath = path; }

QString PageFormat::defaultUserPageFormatPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/Zevrant/Vignora/PageFormats.plist");
}

void PageFormat::setDelegate(std::function<void()> didChange) { state().delegate = std::move(didChange); }

std::vector<Ref<PageFormat>> PageFormat::stdPageFormats() {
  if (!state().std)
    state().std = loadPageFormatsInFolder(Bundle::resourcePath() + QStringLiteral("/PageTypes.plist"), true);
  // The returned vector is a copy, but its entries are the shared format objects, so copy a format
  // before changing it.
  return *state().std;
}

std::vector<Ref<PageFormat>> PageFormat::userPageFormats() {
  if (!state().user) {
    if (state().userPath.isEmpty()) {
      ZVLogWarn("trying to load user formats but path is not set");
      // Returns without filling the cache, so a call made after the path is set still loads the
      // file.
      return {};
    }
    state().user = loadPageFormatsInFolder(expandTilde(state().userPath), false);
  }
  return *state().user;
}

void PageFormat::setUserPageFormats(std::vector<Ref<PageFormat>> formats) {
  state().user = std::move(formats);
  saveUserPageFormats();
}

void PageFormat::addUserPageFormat(PageFormat* format) {
  if (!format) return;
  // Fetches the existing list first, so the new format joins the entries on disk instead of
  // replacing them.
  auto list = userPageFormats();
  list.emplace_back(format);
  setUserPageFormats(std::move(list));
}

bool PageFormat::saveUserPageFormats() {
  if (state().userPath.isEmpty()) return false;
  auto list = makeArray();
  // Load or set the user list before saving, because an unloaded one is written as an empty list.
  if (state().user)
    for (const auto& f : *state().user) list->push_back(Value(std::make_shared<Dictionary>(f->m_dict)));
  auto root = makeDictionary({{PageTypesKey, Value(list)}});
  QString path = expandTilde(state().userPath);
  Ref<Error> error;
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(root), PropertyListFormat::XML, &error);
  // Written through a temporary file, so a failed write leaves the previous list whole.
  bool ok = !data.isNull() && FileManager::createDirectory(QFileInfo(path).absolutePath(), true) &&
            FileManager::writeFileAtomically(path, data, &error);
  if (!ok) ZVLogError("unable to save user page formats");
  // Runs after failed writes as well as successful ones, but not when the path is unset, since
  // that returns earlier.
  if (state().delegate) state().delegate();
  return ok;
}

PageFormat* PageFormat::pageFormatWithNameInArray(const QString& name, const std::vector<Ref<PageFormat>>& formats) {
  for (const auto& f : formats)
    if (f->name() == name) return f.get();
  return nullptr;
}

Ref<PageFormat> PageFormat::pageFormatWithName(const QString& name) {
  if (!name.isEmpty()) {
    // User formats are searched first, so one of them hides a standard format of the same name.
    // The path check avoids a needless warning when no user file is configured, and the cached
    // list keeps the found object alive once the temporary vector is gone.
    if (PageFormat* f = pageFormatWithNameInArray(name, state().userPath.isEmpty() ? std::vector<Ref<PageFormat>>{} : userPageFormats()))
      return Ref<PageFormat>(f);
    if (PageFormat* f = pageFormatWithNameInArray(name, stdPageFormats())) return Ref<PageFormat>(f);
  }
  // An empty name comes straight here without a warning. If even the fallback is absent from the
  // standard list, a default-built format is returned, so the result is not null.
  QString fallback = Bundle::localizedString(prefersUSLetter() ? QStringLiteral("US Letter") : QStringLiteral("A4"));
  if (!name.isEmpty()) ZVLogWarn("Unable to find '%@', using standard format: '%@'", name, fallback);
  if (PageFormat* f = pageFormatWithNameInArray(fallback, stdPageFormats())) return Ref<PageFormat>(f);
  ZVLogWarn("unable to find '%@', using default", fallback);
  return make<PageFormat>();
}

std::vector<Ref<PageFormat>> PageFormat::loadPageFormatsInFolder(const QString& path, bool localize) {
  std::vector<Ref<PageFormat>> out;
  // The user's list is a settings file: only a regular file of bounded size is read.
  std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(path), MaximumPageFormatListBytes, FinalLink::Follow);
  // The path names a single property-list file. A file that cannot be read, or has no list under
  // the expected key, gives an empty result, and entries that are not dictionaries are skipped.
  if (!data) return out;
  DictionaryPtr root = PropertyListSerialization::propertyListWithData(*data).dictionary();
  ArrayPtr list = root ? root->get(PageTypesKey).array() : nullptr;
  if (!list) return out;
  for (const Value& v : *list) {
    DictionaryPtr d = v.dictionary();
    if (!d) continue;
    out.push_back(createWithDictionary(localize ? localizePageFormatDictionary(*d) : *d));
  }
  return out;
}

Dictionary PageFormat::localizePageFormatDictionary(const Dictionary& dictionary) {
  Dictionary d(dictionary);
  for (const QString* key : {&GroupKey, &NameKey}) {
    const Value* v = dictionary.find(*key);
    // Only the group and name are translated, and a missing one becomes an empty string. Lookups
    // among the standard formats must therefore use the localized name.
    d.set(*key, Value(v && v->isString() ? Bundle::localizedString(v->string()) : QString()));
  }
  return d;
}

// Also drops the path and the delegate, so both must be set again; the lists and the locale are
// worked out anew on next use.
void PageFormat::resetClassState() { state() = ClassState{}; }

}  // namespace vg
