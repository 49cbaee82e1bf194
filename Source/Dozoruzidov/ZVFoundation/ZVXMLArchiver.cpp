/*
 * Turns a graph of values into a tinyxml2 document and writes that to a file, plain or
 * gzip-compressed. encodeRootObject copies the shared settings, resets the archiver and passes the
 * root to encodeObject, which runs a registered encoder or appends an element and lets the object
 * code itself by keys. All of them insert at m_element, and whoever moves it to a child has to put
 * it back. Objects that code themselves are numbered, so meeting one again writes only a
 * reference. Writing comes last and is refused after a failure.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <tinyxml2.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <shared_mutex>

#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverStack.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/IndexPath.h"

namespace vg {

VG_DEFINE_CLASS(ZVXMLArchiver)

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

void encodeNSString(ZVXMLArchiver& a, const Value& v);
void encodeNSNumber(ZVXMLArchiver& a, const Value& v);
void encodeNSNull(ZVXMLArchiver& a, const Value& v);
void encodeNSValue(ZVXMLArchiver& a, const Value& v);
void encodeNSArray(ZVXMLArchiver& a, const Value& v);
void encodeNSDictionary(ZVXMLArchiver& a, const Value& v);
void encodeNSIndexPath(ZVXMLArchiver& a, const Value& v);

// Settings shared by all archivers: setters lock `mutex` exclusively, readers share it.
// encodeRootObject copies the encoders, class names and geometry encoder, so changes made during
// an archive reach only later ones; the colour profile hook is read when the file is written.
struct Registry {
  std::shared_mutex mutex;
  QHash<QString, ZVXMLArchiver::ObjectEncoder> encoders;
  // Keyed by the address of the exact class, so a name set for a class does not carry over to its
  // subclasses.
  QHash<const Class*, QString> classNames;
  ZVXMLArchiver::GeometryEncoder geometryEncoder;
  ZVXMLArchiver::ColorProfilesHook colorProfilesHook;
  QString prefix;
  QString url;
};

Registry& registry() {
  static Registry* r = [] {
    auto* r = new Registry;  // lives for the process
    // The built-in coders are ordinary entries: registerEncoder can replace or remove them by the
    // same names.
    const std::pair<const char*, void (*)(ZVXMLArchiver&, const Value&)> builtIns[] = {
        {"NSString", encodeNSString},         {"NSMutableString", encodeNSString},
        {"NSNumber", encodeNSNumber},         {"NSNull", encodeNSNull},
        {"NSValue", encodeNSValue},           {"NSArray", encodeNSArray},
        {"NSMutableArray", encodeNSArray},    {"NSDictionary", encodeNSDictionary},
        {"NSMutableDictionary", encodeNSDictionary}, {"NSIndexPath", encodeNSIndexPath},
    };
    for (const auto& [name, fn] : builtIns) r->encoders.insert(QString::fromLatin1(name), fn);
    return r;
  }();
  return *r;
}

// Archive class names of the value kinds that are not objects.
QString valueClassName(Value::Type type) {
  switch (type) {
    case Value::Type::Null: return QStringLiteral("NSNull");
    case Value::Type::Number: return QStringLiteral("NSNumber");
    case Value::Type::String: return QStringLiteral("NSString");
    // Data and dates have no built-in encoder. Unless one is registered for their names,
    // _canEncodeObject refuses them and arrays and dictionaries leave them out.
    case Value::Type::Data: return QStringLiteral("NSData");
    case Value::Type::Date: return QStringLiteral("NSDate");
    case Value::Type::Point:
    case Value::Type::Size:
    case Value::Type::Rect:
    case Value::Type::Range: return QStringLiteral("NSValue");
    case Value::Type::Array: return QStringLiteral("NSArray");
    case Value::Type::Dictionary: return QStringLiteral("NSDictionary");
    case Value::Type::Nil:
    case Value::Type::Object: break;
  }
  // Nil is never written, and an object takes its name from its class in entryFor, so neither has
  // a name here.
  return {};
}

QString shortestText(double value) { return QString::fromLatin1(zvxml::formatShortestDouble(value).c_str()); }

// Built-in coders: each appends one element to the current element.
void encodeNSString(ZVXMLArchiver& a, const Value& v) {
  std::string encoded;
  zvxml::appendPercentEncoded(v.string(), encoded);
  // SetAttribute copies the text, so the local buffer may go out of scope.
  a.appendElement("zv:string")->SetAttribute("zva:string", encoded.c_str());
}

void encodeNSNumber(ZVXMLArchiver& a, const Value& v) {
  const Number* n = v.numberValue();
  Number zero;
  if (!n) n = &zero;
  // The number's one-letter code picks the text form and is written along as the type. An 'f' is
  // narrowed to float before formatting, so that no digits beyond float precision appear; codes
  // other than 'd' and 'f' are written as integers, signed or unsigned.
  zvxml::NumberText text = n->code == 'd'   ? zvxml::formatShortestDouble(n->d)
                           : n->code == 'f' ? zvxml::formatShortestFloat(float(n->d))
                           : n->isUnsigned() ? zvxml::formatUInt64(n->u)
                                             : zvxml::formatInt64(n->i);
  const char type[2] = {n->code, '\0'};
  XMLElement* e = a.appendElement("zv:number");
  e->SetAttribute("zva:number", text.c_str());
  e->SetAttribute("zva:type", type);
}

void encodeNSNull(ZVXMLArchiver& a, const Value&) { a.appendElement("zv:null"); }

// A point fits into attributes and is finished after the first switch. The other kinds note their
// Objective-C type encoding there and write their contents as keyed children in the second.
void encodeNSValue(ZVXMLArchiver& a, const Value& v) {
  XMLElement* e = a.appendElement("zv:value");
  switch (v.type()) {
    case Value::Type::Point:
      e->SetAttribute("zva:type", "point");
      e->SetAttribute("zva:x", zvxml::formatDouble(v.point().x).c_str());
      e->SetAttribute("zva:y", zvxml::formatDouble(v.point().y).c_str());
      break;
    case Value::Type::Size: e->SetAttribute("zva:type", "{CGSize=dd}"); break;
    case Value::Type::Rect: e->SetAttribute("zva:type", "{CGRect={CGPoint=dd}{CGSize=dd}}"); break;
    case Value::Type::Range: e->SetAttribute("zva:type", "{_NSRange=QQ}"); break;
    default: return;
  }
  if (v.type() == Value::Type::Point) return;
  // Other values write their own keyed coding inside the element: the kind, then the
  // value in the platform's text form (ranges as two numbers).
  XMLNode* parent = a.element();
  a.setElement(e);
  switch (v.type()) {
    case Value::Type::Size:
      a.encodeInt32ForKey(2, QStringLiteral("NS.special"));
      a.encodeObjectForKey(Value(QStringLiteral("{%1, %2}").arg(shortestText(v.size().width),
                                                                shortestText(v.size().height))),
                           QStringLiteral("NS.sizeval"));
      break;
    case Value::Type::Rect: {
      const Rect r = v.rect();
      a.encodeInt32ForKey(3, QStringLiteral("NS.special"));
      a.encodeObjectForKey(Value(QStringLiteral("{{%1, %2}, {%3, %4}}")
                                     .arg(shortestText(r.origin.x), shortestText(r.origin.y),
                                          shortestText(r.size.width), shortestText(r.size.height))),
                           QStringLiteral("NS.rectval"));
      break;
    }
    // Only a range gets here: points have returned above, and the first switch returned for every
    // kind it does not list.
    default: {
      const Range r = v.range();
      a.encodeInt32ForKey(4, QStringLiteral("NS.special"));
      a.encodeInt64ForKey(int64_t(r.location), QStringLiteral("NS.rangeval.location"));
      a.encodeInt64ForKey(int64_t(r.length), QStringLiteral("NS.rangeval.length"));
      break;
    }
  }
  a.setElement(parent);
}

// One "zv:index" per position; positions keep their full width.
void encodeNSIndexPath(ZVXMLArchiver& a, const Value& v) {
  XMLElement* e = a.appendElement("zv:index-path");
  auto* path = v.as<IndexPath>();
  // A value that holds no index path leaves the empty element behind.
  if (!path) return;
  XMLNode* parent = a.element();
  a.setElement(e);
  for (int64_t index : path->indexes()) a.appendElement("zv:index")->SetAttribute("zva:value", zvxml::formatInt64(index).c_str());
  a.setElement(parent);
}

void encodeNSArray(ZVXMLArchiver& a, const Value& v) {
  XMLElement* e = a.appendElement("zv:array");
  ArrayPtr items = v.array();
  if (!items) return;
  XMLNode* parent = a.element();
  a.setElement(e);
  // The size is read anew on each pass, so a length changed by an item's own coding is taken into
  // account.
  for (size_t i = 0; i < items->size(); ++i) {
    Value item = (*items)[i];  // a copy: the array may change while its items write themselves
    // Items that cannot be encoded leave no placeholder, so later ones move up: of a, nil, b the
    // archive holds a and b.
    if (a._canEncodeObject(item)) a.encodeObject(item);
  }
  a.setElement(parent);
}

void encodeNSDictionary(ZVXMLArchiver& a, const Value& v) {
  XMLElement* map = a.appendElement("zv:property-map");
  map->SetAttribute("zva:version", 3);
  DictionaryPtr dictionary = v.dictionary();
  if (!dictionary) return;
  // Fetched once for the whole loop: a value that pushes a map of its own while coding does not
  // change how the remaining keys here are written.
  const DictionaryPtr renaming = a.currentNameSwizzler();
  XMLNode* parent = a.element();
  const auto entries = dictionary->entries();  // a copy, for the same reason as arrays
  for (const auto& [key, value] : entries) {
    if (!a._canEncodeObject(value)) continue;
    QString written = key;
    if (renaming) {
      // With a map that turns "NSColor" into "color", that key is written as "color", an unlisted
      // "NSFont" is dropped with a warning, and "title" stays as it is. Without a map every key is
      // kept, those with system prefixes included.
      if (const Value* renamed = renaming->find(key)) {
        written = renamed->string();
      } else if (key.startsWith(u"NS") || key.startsWith(u"_UI") || key.startsWith(u"_NS")) {
        ZVLogWarn("not encoding key: '%@'", key);
        continue;
      }
    }
    // The previous turn left the current element at its own entry; without this step each entry
    // would be nested in the one before.
    a.setElement(map);
    XMLElement* entry = a.appendElement("zv:property-key");
    entry->SetAttribute("zva:value", written.toUtf8().constData());
    a.setElement(entry);
    a.encodeObject(value);
  }
  a.setElement(parent);
}

// Takes up to three numbers from the start of the kernel release and stops at the first one not
// followed by a dot: "6.8.0-45-generic" gives 6.8.0, and "5.10" gives 5.10.0. If uname fails, the
// answer is 0.0.0.
QString systemVersion() {
  long parts[3] = {0, 0, 0};
  struct utsname name;
  if (uname(&name) == 0) {
    const char* p = name.release;
    for (long& part : parts) {
      char* end = nullptr;
      part = std::strtol(p, &end, 10);
      if (end == p || *end != '.') break;
      p = end + 1;
    }
  }
  return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

// The bundle's version and identifier, as the log banner reads them.
QString bundleVersion() {
  const QString version = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
  return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QString generatorName() {
  const QString identifier = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
  if (!identifier.isEmpty()) return identifier;
  if (QCoreApplication::instance()) return QCoreApplication::applicationName();
  return QString::fromLocal8Bit(program_invocation_short_name);
}

// A new folder on the destination's volume for the temporary file of an atomic write.
QString itemReplacementDirectory(const QString& destination) {
  const QString folder = QFileInfo(destination).absolutePath();
  struct stat target, temporary;
  if (::stat(QFile::encodeName(folder).constData(), &target) != 0) return {};
  const QString tmp = FileManager::temporaryDirectory();
  // A file can be renamed into place only within one file system, so the temporary directory
  // serves only if it is on the destination's device; otherwise a hidden folder is made beside the
  // destination.
  if (::stat(QFile::encodeName(tmp).constData(), &temporary) == 0 && temporary.st_dev == target.st_dev)
    return FileManager::createTemporaryDirectory(QStringLiteral("vignora-replace"));
  QTemporaryDir beside(folder + QStringLiteral("/.vignora-replace-XXXXXX"));
  if (!beside.isValid()) return {};
  // The folder has to outlive this object; writeToFileAtomically removes it when done.
  beside.setAutoRemove(false);
  return beside.path();
}

bool writeDocument(std::ostream& out, const tinyxml2::XMLDocument& document) {
  // One byte less than the array, to leave out its terminating zero.
  out.write(zvxml::Declaration, sizeof zvxml::Declaration - 1);
  zvxml::printDocument(document, out);
  // Flushing brings pending write errors to light before the state is tested; the caller still has
  // to check again after closing.
  out.flush();
  return out.good();
}

}  // namespace

ZVXMLArchiver::ZVXMLArchiver() = default;
ZVXMLArchiver::~ZVXMLArchiver() = default;

bool ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(const Value& root, const QString& path,
                                                                    const QString& prefix, const QString& url) {
  auto archiver = make<ZVXMLArchiver>();
  // Has to come before encoding, because element names take the prefix as they are created.
  archiver->setCustomNamespacePrefixUrl(prefix, url);
  archiver->encodeRootObject(root);
  return archiver->writeToFileAtomically(path, true);
}

bool ZVXMLArchiver::archiveRootObjectToFile(const Value& root, const QString& path) {
  QString prefix, url;
  {
    // The settings are copied and the lock released before archiving: encodeRootObject locks the
    // same mutex, and a thread must not lock a shared_mutex it already holds.
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    prefix = r.prefix;
    url = r.url;
  }
  return archiveRootObjectToFileCustomNamespacePrefixUrl(root, path, prefix, url);
}

void ZVXMLArchiver::setClassCustomNamespacePrefixUrl(const QString& prefix, const QString& url) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.prefix = prefix;
  r.url = url;
}

void ZVXMLArchiver::setClassNameForClass(const QString& name, const Class& cls) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // An empty name removes the entry; later archives then use the name of the object's
  // classForCoder again.
  if (name.isEmpty()) r.classNames.remove(&cls);
  else r.classNames.insert(&cls, name);
}

QString ZVXMLArchiver::classNameForClass(const Class& cls) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.classNames.value(&cls);
}

void ZVXMLArchiver::registerEncoder(const QString& archiveClassName, ObjectEncoder encoder) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // An empty function removes the encoder. Objects of that archive class then code themselves,
  // though arrays and dictionaries skip them if the name starts with "NS".
  if (encoder) r.encoders.insert(archiveClassName, std::move(encoder));
  else r.encoders.remove(archiveClassName);
}

bool ZVXMLArchiver::hasEncoder(const QString& archiveClassName) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return r.encoders.contains(archiveClassName);
}

void ZVXMLArchiver::setGeometryEncoder(GeometryEncoder encoder) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.geometryEncoder = std::move(encoder);
}

void ZVXMLArchiver::setAddColorProfilesHook(ColorProfilesHook hook) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.colorProfilesHook = std::move(hook);
}

void ZVXMLArchiver::setCustomNamespacePrefixUrl(const QString& prefix, const QString& url) {
  m_customNSPrefix = prefix;
  m_customNSURL = url;
  forgetNames();
}

// The cached entries hold names with the prefix applied, and class entries also point into
// m_encoders, so they have to go whenever the prefix or the encoders change.
void ZVXMLArchiver::forgetNames() {
  m_classEntries.clear();
  m_valueEntries.clear();
  m_keyElementNames.clear();
}

void ZVXMLArchiver::encodeRootObject(const Value& root) {
  {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    m_encoders = r.encoders;
    m_classNames = r.classNames;
    m_geometryEncoder = r.geometryEncoder;
  }
  // The encoders have just been replaced, so entries of an earlier archive would point to freed
  // ones; nothing may look up an entry between the copy and this call.
  forgetNames();
  m_document.reset(new tinyxml2::XMLDocument());
  m_encodedGenericObjects.clear();
  m_encodedGenericObjects.reserve(100);
  m_encodedObjects.clear();
  m_encodedColorProfiles.clear();
  m_encodedColorProfiles.reserve(10);
  // The document itself is the first insertion point, which makes the root's element its top-level
  // element.
  m_element = m_document.get();
  m_depth = 0;
  m_failed = false;
  encodeObject(root);
}

// Only the first reason is logged. The flag stays until the next encodeRootObject; meanwhile the
// encode methods add nothing and no file is written.
void ZVXMLArchiver::fail(const QString& reason) {
  if (!m_failed) ZVLogError("cannot archive: %@", reason);
  m_failed = true;
}

const ZVXMLArchiver::ClassEntry& ZVXMLArchiver::entryFor(const Value& object) {
  auto makeEntry = [this](QString name) {
    ClassEntry entry;
    auto it = m_encoders.constFind(name);
    // Points into this archiver's own copy of the encoders, which therefore must stay unchanged
    // while entries are in use.
    if (it != m_encoders.constEnd()) entry.encoder = &it.value();
    entry.elementName = _addCustomNamespacePrefix(name).toUtf8();
    // Moved last, since the lookup and the element name above still need it.
    entry.name = std::move(name);
    return entry;
  };
  if (Object* o = object.object()) {
    const Class* cls = &o->objectClass();
    auto it = m_classEntries.find(cls);
    if (it != m_classEntries.end()) return it->second;
    QString name = m_classNames.value(cls);
    if (name.isEmpty()) name = o->classForCoder().name();
    // Stored under the object's real class, so the classForCoder answer of the first object met
    // serves for all others of that class.
    return m_classEntries.emplace(cls, makeEntry(std::move(name))).first->second;
  }
  if (m_valueEntries.empty()) {
    // Filled for all kinds at once so that the type's number is the index; this relies on Object
    // being the last type.
    for (int t = 0; t <= int(Value::Type::Object); ++t) m_valueEntries.push_back(makeEntry(valueClassName(Value::Type(t))));
  }
  return m_valueEntries[size_t(object.type())];
}

// With the prefix "vg", "Title" becomes "vg:Title", while "zv:string" keeps its own namespace.
QString ZVXMLArchiver::_addCustomNamespacePrefix(const QString& name) const {
  if (m_customNSPrefix.isEmpty() || name.startsWith(u"zv:")) return name;
  return m_customNSPrefix + u':' + name;
}

bool ZVXMLArchiver::_canEncodeObject(const Value& object) {
  if (object.isNil()) return false;
  const ClassEntry& entry = entryFor(object);
  // A system class without an encoder is refused; any other class is accepted because it can code
  // itself through encodeWithCoder.
  return entry.encoder || !entry.name.startsWith(u"NS");
}

// The new element becomes the last child of the current one, which stays current; a caller that
// wants children inside it has to call setElement. The document owns the element.
XMLElement* ZVXMLArchiver::appendElement(const char* name) {
  XMLElement* e = m_document->NewElement(name);
  m_element->InsertEndChild(e);
  return e;
}

void ZVXMLArchiver::encodeObject(const Value& object) {
  if (m_failed || object.isNil() || !m_element) return;
  if (Object* o = object.object()) {
    // Looked up before the depth check, as a reference nests nothing. Only objects that coded
    // themselves are listed; those written by a registered encoder are written in full each time.
    if (auto written = m_encodedObjects.find(o); written != m_encodedObjects.end()) {
      appendElement("zv:object-ref")->SetAttribute("zva:oid", zvxml::formatUInt64(written->second).c_str());
      return;
    }
  }
  if (m_depth >= zvxml::MaxObjectDepth) {
    fail(QStringLiteral("objects nested deeper than %1").arg(zvxml::MaxObjectDepth));
    return;
  }
  ++m_depth;
  // Nesting recurses on the call stack, so besides the fixed depth limit the stack left is checked
  // at each level; false means that the object was not written.
  bool ran = zvxml::runWithStackReserve([&] { encodeObjectNow(object); });
  --m_depth;
  if (!ran) fail(QStringLiteral("no stack left for nested objects"));
}

void ZVXMLArchiver::encodeObjectNow(const Value& object) {
  XMLNode* parent = m_element;
  const ClassEntry& entry = entryFor(object);
  ZVLogDebug("archiving object of class: %@", entry.name);
  if (const ObjectEncoder* encoder = entry.encoder) {
    (*encoder)(*this, object);
    // Encoders may leave the current element anywhere; the next sibling has to go under the same
    // parent.
    m_element = parent;
    return;
  }
  XMLElement* e = appendElement(entry.elementName.constData());
  if (Object* o = object.object()) {
    // m_encodedObjects goes by address. Without this reference, a temporary object could be freed
    // during the archive and its address reused, and the new object would be written as a
    // reference to the old one.
    m_encodedGenericObjects.push_back(Ref<Object>(o));
    const uint64_t oid = m_encodedObjects.size() + 1;
    // Numbers start at 1 in the order of first writing. The entry has to exist before the object
    // codes itself: a child pointing back to its parent then finds the number and writes a
    // reference instead of recursing without end.
    m_encodedObjects.emplace(o, oid);
    e->SetAttribute("zva:oid", zvxml::formatUInt64(oid).c_str());
    m_element = e;
    o->encodeWithCoder(*this);
  }
  m_element = parent;
}

void ZVXMLArchiver::encodeObjectRef(const Value& object) {
  Object* o = object.object();
  if (m_failed || !o || !m_element) return;
  // An object not written so far leaves no trace, not even an empty element.
  if (auto written = m_encodedObjects.find(o); written != m_encodedObjects.end())
    appendElement("zv:object-ref")->SetAttribute("zva:oid", zvxml::formatUInt64(written->second).c_str());
}

XMLElement* ZVXMLArchiver::appendKeyElement(const QString& key) {
  auto it = m_keyElementNames.constFind(key);
  if (it == m_keyElementNames.constEnd()) it = m_keyElementNames.insert(key, _addCustomNamespacePrefix(key).toUtf8());
  return appendElement(it.value().constData());
}

void ZVXMLArchiver::encodeObjectForKey(const Value& object, const QString& key) {
  if (m_failed || !m_element) return;
  XMLElement* keyElement = appendKeyElement(key);
  // The key's element is already there, so a nil value is recorded as an empty element rather than
  // a missing key.
  if (object.isNil()) return;
  XMLNode* parent = m_element;
  m_element = keyElement;
  encodeObject(object);
  m_element = parent;
}

void ZVXMLArchiver::encodeConditionalObjectForKey(const Value& object, const QString& key) {
  Object* o = object.object();
  // Only objects numbered by this moment count; one that is written later in the archive still
  // gets an empty key element here.
  if (o && m_encodedObjects.count(o)) encodeObjectForKey(object, key);
  else encodeObjectForKey(Value(), key);
}

// Adds the number to the given element and leaves the current one alone, so nothing has to be
// restored.
void ZVXMLArchiver::_encodeNumberOfTypeToXmlElement(const char* number, const char* type, XMLElement* element) {
  XMLElement* e = m_document->NewElement("zv:number");
  e->SetAttribute("zva:number", number);
  e->SetAttribute("zva:type", type);
  element->InsertEndChild(e);
}

void ZVXMLArchiver::appendNumberForKey(const char* number, const char* type, const QString& key) {
  if (m_failed || !m_element) return;
  _encodeNumberOfTypeToXmlElement(number, type, appendKeyElement(key));
}

void ZVXMLArchiver::encodeBoolForKey(bool value, const QString& key) { appendNumberForKey(value ? "1" : "0", "c", key); }

void ZVXMLArchiver::encodeIntForKey(int32_t value, const QString& key) {
  appendNumberForKey(zvxml::formatInt64(value).c_str(), "i", key);
}

void ZVXMLArchiver::encodeIntegerForKey(int64_t value, const QString& key) {
  // Carries the same "i" as 32-bit integers, but the digits are written at full width.
  appendNumberForKey(zvxml::formatInt64(value).c_str(), "i", key);
}

void ZVXMLArchiver::encodeInt32ForKey(int32_t value, const QString& key) {
  appendNumberForKey(zvxml::formatInt64(value).c_str(), "l", key);
}

void ZVXMLArchiver::encodeInt64ForKey(int64_t value, const QString& key) {
  appendNumberForKey(zvxml::formatInt64(value).c_str(), "q", key);
}

void ZVXMLArchiver::encodeFloatForKey(float value, const QString& key) {
  appendNumberForKey(zvxml::formatFloat(value).c_str(), "f", key);
}

void ZVXMLArchiver::encodeDoubleForKey(double value, const QString& key) {
  appendNumberForKey(zvxml::formatDouble(value).c_str(), "d", key);
}

void ZVXMLArchiver::encodeBytesForKey(const QByteArray&, const QString&) {}

void ZVXMLArchiver::encodePointForKey(const Point& p, const QString& key) {
  // The encoder copied at the start of the archive takes over points, sizes and rectangles when
  // one is set; otherwise they get the general form of the base class.
  if (m_geometryEncoder) m_geometryEncoder(*this, Value(p), key);
  else Coder::encodePointForKey(p, key);
}

void ZVXMLArchiver::encodeSizeForKey(const Size& s, const QString& key) {
  if (m_geometryEncoder) m_geometryEncoder(*this, Value(s), key);
  else Coder::encodeSizeForKey(s, key);
}

void ZVXMLArchiver::encodeRectForKey(const Rect& r, const QString& key) {
  if (m_geometryEncoder) m_geometryEncoder(*this, Value(r), key);
  else Coder::encodeRectForKey(r, key);
}

// The topmost map alone applies, and a null one switches renaming off until it is popped.
// encodeRootObject leaves this stack as it is, so maps pushed beforehand work for the whole
// archive.
void ZVXMLArchiver::pushNameSwizzler(DictionaryPtr map) { m_propertyMapNameSwizzleStack.push_back(std::move(map)); }

void ZVXMLArchiver::popNameSwizzler() {
  if (!m_propertyMapNameSwizzleStack.empty()) m_propertyMapNameSwizzleStack.pop_back();
}

DictionaryPtr ZVXMLArchiver::currentNameSwizzler() const {
  return m_propertyMapNameSwizzleStack.empty() ? nullptr : m_propertyMapNameSwizzleStack.back();
}

// Can run only after encoding, when the root element exists. Writing the same document twice is
// fine, as SetAttribute overwrites an attribute of the same name.
void ZVXMLArchiver::addDocumentAttributes() {
  XMLElement* root = m_document->FirstChildElement();
  if (!root) return;
  if (!m_customNSPrefix.isEmpty() && !m_customNSURL.isEmpty())
    root->SetAttribute(("xmlns:" + m_customNSPrefix).toUtf8().constData(), m_customNSURL.toUtf8().constData());
  root->SetAttribute("xmlns:zv", zvxml::ZVNamespaceURI);
  root->SetAttribute("xmlns:zva", zvxml::ZVANamespaceURI);
  root->SetAttribute("zv:app_build_date", __DATE__);
  root->SetAttribute("zv:system-version", systemVersion().toUtf8().constData());
  root->SetAttribute("zv:version", bundleVersion().toUtf8().constData());
  root->SetAttribute("zv:generator", generatorName().toUtf8().constData());
  root->SetAttribute("zv:platform", "macOS");
}

bool ZVXMLArchiver::writeToFileAtomically(const QString& path, bool atomically) {
  // Nothing encoded, or an archive that could not be read back: no file.
  if (!m_document || m_failed || !m_document->FirstChildElement()) return false;
  // Added before the check, so that the check covers the attributes too.
  addDocumentAttributes();
  QString problem;
  if (!zvxml::checkDocument(*m_document, &problem)) {
    ZVLogError("cannot archive: %@", problem);
    return false;
  }

  QString folder;
  QString target = path;
  if (atomically) {
    folder = itemReplacementDirectory(path);
    // Written in place, a failing write would destroy the previous file.
    if (folder.isEmpty() && QFileInfo::exists(path)) {
      ZVLogError("cannot write '%@' atomically: no folder for its replacement", path);
      return false;
    }
    // Empty here only if nothing exists at `path` yet or no atomic write was asked for; the
    // document then goes straight to `path`.
    if (!folder.isEmpty()) {
      QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
      const QString extension = QFileInfo(path).suffix();
      if (!extension.isEmpty()) name += u'.' + extension;
      target = folder + u'/' + name;
    }
  }

  const QByteArray targetName = QFile::encodeName(target);
  bool written = false;
  // Tested on the final path and without a dot, so "page.xmlgz" is compressed as well as
  // "page.xml.gz".
  if (path.endsWith(QStringLiteral("gz"))) {
    gzofstream out(targetName.constData(), std::ios_base::out | std::ios_base::binary);
    if (out) {
      std::vector<char> buffer(size_t(1) << 16);
      out.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
      written = writeDocument(out, *m_document);
      // Closing writes what is still buffered, so success is known only afterwards. It also has to
      // happen before the block ends: `buffer` is destroyed before `out`, which may use it until
      // closed.
      out.close();
      written = written && !out.fail();
    }
  } else {
    std::ofstream out(targetName.constData(), std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
    if (out) {
      written = writeDocument(out, *m_document);
      out.close();
      written = written && !out.fail();
    }
  }

  // Colour profiles go beside the archive before it replaces the old one; a profile
  // that cannot be written fails the save.
  if (written) {
    // Copied so that the lock is not held while the hook runs; the hook may then use the registry
    // itself.
    ColorProfilesHook hook;
    {
      Registry& r = registry();
      std::shared_lock lock(r.mutex);
      hook = r.colorProfilesHook;
    }
    if (hook && !hook(m_encodedColorProfiles, path)) {
      ZVLogError("cannot write the colour profiles of %@", path);
      written = false;
    }
  }

  bool result = written;
  // The paths differ only when a replacement folder was made. The new file then takes the place of
  // the old one, with the old name plus "~" as the backup name ("page.xml~").
  if (target != path) {
    if (written) {
      Ref<Error> error;
      const QString backup = QFileInfo(path).fileName() + u'~';
      result = FileManager::replaceItem(path, target, backup, true, &error);
      if (!result) ZVLogError("Failed to replace item: %@ with item: %@. Error: %@", path, target, error);
    }
    // Removed after success and failure alike, together with a temporary file that was not moved.
    FileManager::removeItem(folder);
  }
  return result;
}

}  // namespace vg
