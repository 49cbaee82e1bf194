/*
 * Turns XML archive text into a graph of Value objects. Text from a stream, a file or a byte array
 * goes through parse, and without a parsed document decodeRootObject answers nil. Decoding walks
 * the tree through _decodeObject with m_element as a shared cursor: decoders and initWithCoder
 * read from it, and it is put back after each descent. resolve turns element names into classes
 * and decoders and caches the answers. Registrations are process-wide and locked, but an instance
 * works on copies taken when it parses and again when a root decode starts.
 */
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"

#include <tinyxml2.h>

#include <QFile>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "Dozoruzidov/ZVFoundation/ZVGzipStream.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverStack.h"
#include "Platform/Foundation/IndexPath.h"

namespace vg {

VG_DEFINE_CLASS(ZVXMLUnarchiver)

using tinyxml2::XMLElement;

namespace {

const QString InvalidObject = QStringLiteral("Invalid object");
const char* const InvalidObjectDescription = "Invalid object of class %@ ignored.";

// Declared ahead because registry() lists these functions before their definitions.
Value decodeNSString(ZVXMLUnarchiver& u);
Value decodeNSNumber(ZVXMLUnarchiver& u);
Value decodeNSNull(ZVXMLUnarchiver& u);
Value decodeNSValue(ZVXMLUnarchiver& u);
Value decodeNSArray(ZVXMLUnarchiver& u);
Value decodeNSDictionary(ZVXMLUnarchiver& u);
Value decodeNSIndexPath(ZVXMLUnarchiver& u);

// One mutex guards all the fields. Instances copy what they need under the lock, so a registration
// made during a decode does not reach that decode.
struct Registry {
  std::shared_mutex mutex;
  QHash<QString, ZVXMLUnarchiver::ObjectDecoder> decoders;
  QHash<QString, const Class*> classes;
  ZVXMLUnarchiver::ClassLookup graphicsKitLookup;
  ZVXMLUnarchiver::GeometryDecoder geometryDecoder;
  ZVXMLUnarchiver::ColorProfilesLoader colorProfilesLoader;
  QString prefix;
  QString url;
};

Registry& registry() {
  // The static initialiser runs once even when threads race, so the built-in decoders can go in
  // without taking the mutex.
  static Registry* r = [] {
    auto* r = new Registry;  // lives for the process
    const std::pair<const char*, Value (*)(ZVXMLUnarchiver&)> builtIns[] = {
        {"NSString", decodeNSString}, {"NSNumber", decodeNSNumber}, {"NSNull", decodeNSNull},
        {"NSValue", decodeNSValue},   {"NSArray", decodeNSArray},   {"NSDictionary", decodeNSDictionary},
        {"NSIndexPath", decodeNSIndexPath},
    };
    for (const auto& [name, fn] : builtIns) r->decoders.insert(QString::fromLatin1(name), fn);
    return r;
  }();
  return *r;
}

// Classes of the format's own "zv:" elements.
const char* builtInClassName(const char* element) {
  // A name here does not imply a decoder: zv:text becomes NSAttributedString, which has no
  // built-in one, so unless one is registered decodeElement reports it as an undecodable class.
  static const std::pair<const char*, const char*> names[] = {
      {"zv:array", "NSArray"},   {"zv:property-map", "NSDictionary"}, {"zv:number", "NSNumber"},
      {"zv:string", "NSString"}, {"zv:text", "NSAttributedString"},   {"zv:null", "NSNull"},
      {"zv:value", "NSValue"},   {"zv:index-path", "NSIndexPath"},
  };
  for (const auto& [e, c] : names)
    if (std::strcmp(element, e) == 0) return c;
  return nullptr;
}

Value decodeNSString(ZVXMLUnarchiver& u) {
  QString s;
  // The attribute is percent-encoded, so "a%20b" gives "a b". Text that does not decode gives nil,
  // which decodeElement turns into an invalid object warning.
  if (!zvxml::percentDecode(u.element()->Attribute("zva:string"), s)) return {};
  return Value(std::move(s));
}

Value decodeNSNumber(ZVXMLUnarchiver& u) {
  const char* type = u.element()->Attribute("zva:type");
  const char* text = u.element()->Attribute("zva:number");
  // Only the first character of the type counts. A missing attribute gives a zero code and ends in
  // the default case.
  const char code = type ? type[0] : '\0';
  switch (code) {
    case 'I': {
      uint32_t v = 0;
      zvxml::parseUInt32(text, v);
      return Value::unsignedNumber(v, 'I');
    }
    case 'L':
    case 'Q': {
      uint64_t v = 0;
      zvxml::parseUInt64(text, v);
      // The stored code goes along with the number, so L and Q stay distinct although both are
      // read as 64-bit values.
      return Value::unsignedNumber(v, code);
    }
    case 'c': {
      int64_t v = 0;
      // Stored as a truth value: "5" gives true and "0" gives false. Text without a readable
      // number is true only for the three spellings below.
      if (zvxml::parseInt64(text, v)) return Value(v != 0);
      const std::string_view word = text ? text : "";
      return Value(word == "true" || word == "True" || word == "TRUE");
    }
    case 'd': {
      double v = 0;
      zvxml::parseDouble(text, v);
      return Value(v);
    }
    case 'f': {
      float v = 0;
      zvxml::parseFloat(text, v);
      return Value(v);
    }
    case 'i': {
      int32_t v = 0;
      zvxml::parseInt32(text, v);
      return Value::number(v, 'i');
    }
    case 'l':
    case 'q': {
      int64_t v = 0;
      zvxml::parseInt64(text, v);
      return Value::number(v, code);
    }
    default: {
      ZVLogWarn("unarchiving number of unknown type '%c' as a long long", code);
      int64_t v = 0;
      zvxml::parseInt64(text, v);
      return Value::number(v, 'q');
    }
  }
}

Value decodeNSNull(ZVXMLUnarchiver&) { return Value::null(); }

Value decodeNSValue(ZVXMLUnarchiver& u) {
  const XMLElement* x = u.element();
  const char* type = x->Attribute("zva:type");
  // Points are the one kind decoded here; another or missing type gives nil and so a warning from
  // decodeElement.
  if (!type || std::strcmp(type, "point") != 0) return {};
  Point p;
  zvxml::parseDouble(x->Attribute("zva:x"), p.x);
  zvxml::parseDouble(x->Attribute("zva:y"), p.y);
  return Value(p);
}

// Each child with a value adds one position, in order; children without one are skipped.
Value decodeNSIndexPath(ZVXMLUnarchiver& u) {
  std::vector<int64_t> indexes;
  for (const XMLElement* child = u.element()->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* text = child->Attribute("zva:value");
    if (!text) continue;
    int64_t index = 0;
    zvxml::parseInt64(text, index);
    indexes.push_back(index);
  }
  return Value(make<IndexPath>(std::move(indexes)));
}

Value decodeNSArray(ZVXMLUnarchiver& u) {
  XMLElement* x = u.element();
  ArrayPtr items = makeArray();
  for (XMLElement* child = x->FirstChildElement(); child; child = child->NextSiblingElement()) {
    // _decodeObject takes no argument and reads the cursor, so it has to point at the child first.
    u.setElement(child);
    Value item = u._decodeObject();
    // A nil item leaves no gap: if the second of three children fails, the array has two items and
    // the third moves to index 1.
    if (!item.isNil()) items->push_back(std::move(item));
  }
  // The loop left the cursor on the last child; code that goes on after this decoder expects the
  // array's own element.
  u.setElement(x);
  return Value(items);
}

Value decodeNSDictionary(ZVXMLUnarchiver& u) {
  XMLElement* x = u.element();
  auto dictionary = std::make_shared<Dictionary>();
  int32_t version = 1;
  // Set again on failure, so a missing or unreadable version means 1 whatever the parser left in
  // the variable.
  if (!zvxml::parseInt32(x->Attribute("zva:version"), version)) version = 1;
  // Fetched once, so a map pushed while a value is being decoded does not affect the remaining
  // keys of this dictionary.
  const DictionaryPtr renaming = u.currentNameSwizzler();
  for (XMLElement* entry = x->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    QString key;
    // Version 3 keeps the key in an attribute, so it need not be a valid XML name. Other versions
    // use the element name itself, less the custom prefix.
    if (version == 3) {
      const char* stored = entry->Attribute("zva:value");
      if (!stored) continue;
      key = QString::fromUtf8(stored);
    } else {
      key = u._removeCustomNamespacePrefix(QString::fromUtf8(entry->Name()));
    }
    const Value* renamed = renaming ? renaming->find(key) : nullptr;
    // The renaming is tried before the NS test, so a key starting with NS survives if the map
    // lists it, and a key renamed to such a name is kept too.
    if (renamed) {
      key = renamed->string();
    } else if (key.startsWith(u"NS")) {
      ZVLogWarn("skipping decoding key: '%@'", key);
      continue;
    }
    // An entry without a child element sets a null cursor; _decodeObject then warns and answers
    // nil, and the key is left out.
    u.setElement(entry->FirstChildElement());
    Value value = u._decodeObject();
    if (!value.isNil()) dictionary->set(key, value);
  }
  u.setElement(x);
  return Value(dictionary);
}

// Reads the stream's bytes to its end; false on a read error or past the size limit.
bool readAll(std::istream& in, std::string& out) {
  std::streambuf* buffer = in.rdbuf();
  std::vector<char> chunk(size_t(1) << 16);
  try {
    for (;;) {
      if (out.size() > zvxml::MaxTextBytes) return false;
      // Reads from the buffer itself, not through the stream, so its exceptions arrive here
      // instead of being turned into stream state.
      const std::streamsize n = buffer->sgetn(chunk.data(), std::streamsize(chunk.size()));
      if (n > 0) out.append(chunk.data(), size_t(n));
      // A short read marks the end. With 65536-byte chunks, 150000 bytes arrive as 65536, 65536
      // and 18928, and the third read ends the loop.
      if (n < std::streamsize(chunk.size())) return !in.bad();
    }
  } catch (const std::exception&) {  // file buffers throw on read errors (a folder, EIO)
    return false;
  }
}

}  // namespace

ZVXMLUnarchiver::ZVXMLUnarchiver() = default;
ZVXMLUnarchiver::~ZVXMLUnarchiver() = default;

bool ZVXMLUnarchiver::parse(const char* text, size_t size) {
  // Built in a local first, so text that fails to parse leaves the previous document and warnings
  // in place.
  zvxml::DocumentPtr document(new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE));
  QString problem;
  if (!zvxml::parseDocument(text, size, *document, &problem)) {
    ZVLogDebug("XML not readable: %@", problem);
    return false;
  }
  m_document = std::move(document);
  m_unarchivingWarnings = makeArray();
  m_warningKeys.clear();
  takeRegistrations();
  return true;
}

Ref<ZVXMLUnarchiver> ZVXMLUnarchiver::initWithStream(std::istream* stream) {
  // Reading starts at the stream's current position, and a stream already at its end or in error
  // is refused.
  if (!stream || !stream->good()) return nullptr;
  std::string text;
  if (!readAll(*stream, text) || !parse(text.data(), text.size())) return nullptr;
  return Ref<ZVXMLUnarchiver>(this);
}

Ref<ZVXMLUnarchiver> ZVXMLUnarchiver::initWithFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  bool loaded = false;
  // The choice rests on the last two letters of the path, in lower case, not on the file's
  // content.
  if (path.endsWith(QStringLiteral("gz"))) {
    gzifstream in(name.constData(), std::ios_base::in | std::ios_base::binary);
    std::vector<char> buffer(size_t(1) << 16);
    if (in) in.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
    loaded = initWithStream(&in) != nullptr;
  } else {
    QFile in(path);
    if (in.open(QIODevice::ReadOnly) && in.size() <= qint64(zvxml::MaxTextBytes)) {
      const QByteArray bytes = in.readAll();
      // Plain files skip the stream code and parse straight from the byte array, after the size
      // check above has refused anything over the limit.
      loaded = in.error() == QFileDevice::NoError && parse(bytes.constData(), size_t(bytes.size()));
    }
  }
  if (!loaded) {
    ZVLogError("Failed to load %@", path);
    return nullptr;
  }
  // The loader is copied under the lock and called after its release, so it may itself use the
  // registration functions without blocking on the mutex.
  ColorProfilesLoader loader;
  {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    loader = r.colorProfilesLoader;
  }
  m_archivedColorProfiles = loader ? loader(path) : nullptr;
  return Ref<ZVXMLUnarchiver>(this);
}

Ref<ZVXMLUnarchiver> ZVXMLUnarchiver::initWithData(const QByteArray& data) {
  if (!parse(data.constData(), size_t(data.size()))) return nullptr;
  return Ref<ZVXMLUnarchiver>(this);
}

void ZVXMLUnarchiver::takeRegistrations() {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  m_decoders = r.decoders;
  m_classes = r.classes;
  m_graphicsKitLookup = r.graphicsKitLookup;
  m_geometryDecoder = r.geometryDecoder;
  // Cached entries hold pointers to decoders inside m_decoders, which was just replaced, so they
  // must go along with it.
  m_resolved.clear();
}

Value ZVXMLUnarchiver::decodeRootObject() {
  if (!m_document) return {};
  // Taken again because registrations may have changed since the text was parsed.
  takeRegistrations();
  // Object ids count within one decode only. Clearing them makes a second call build new objects
  // instead of handing out the earlier ones.
  m_decodedGenericObjects.clear();
  m_decodedGenericObjects.reserve(100);
  m_depth = 0;
  m_element = m_document->FirstChildElement();
  Value root = _decodeObject();
  m_element = nullptr;
  return root;
}

Value ZVXMLUnarchiver::unarchiveObjectWithCustomNamespacePrefixUrlWarnings(const QString& prefix, const QString& url,
                                                                           const ArrayPtr& warnings) {
  // The prefix has to be in place before decoding, since class names and keys are both looked up
  // with it. It stays set on this instance afterwards.
  setCustomNamespacePrefixUrl(prefix, url);
  Value root = decodeRootObject();
  if (warnings && m_unarchivingWarnings)
    warnings->insert(warnings->end(), m_unarchivingWarnings->begin(), m_unarchivingWarnings->end());
  return root;
}

Value ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(const QString& path,
                                                                               const QString& prefix,
                                                                               const QString& url,
                                                                               const ArrayPtr& warnings) {
  // When loading fails there is no unarchiver, so the answer is nil and the warnings array is left
  // untouched.
  Ref<ZVXMLUnarchiver> unarchiver = createWithFile(path);
  return unarchiver ? unarchiver->unarchiveObjectWithCustomNamespacePrefixUrlWarnings(prefix, url, warnings) : Value();
}

Value ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(const QByteArray& data,
                                                                               const QString& prefix,
                                                                               const QString& url,
                                                                               const ArrayPtr& warnings) {
  Ref<ZVXMLUnarchiver> unarchiver = createWithData(data);
  return unarchiver ? unarchiver->unarchiveObjectWithCustomNamespacePrefixUrlWarnings(prefix, url, warnings) : Value();
}

Value ZVXMLUnarchiver::unarchiveObjectWithFileWarnings(const QString& path, const ArrayPtr& warnings) {
  // Copied in a block of its own so that the lock is released before decoding starts: parse and
  // decodeRootObject lock the same mutex again, and a thread must not lock a std::shared_mutex it
  // already holds.
  QString prefix, url;
  {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    prefix = r.prefix;
    url = r.url;
  }
  return unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(path, prefix, url, warnings);
}

Value ZVXMLUnarchiver::unarchiveObjectWithDataWarnings(const QByteArray& data, const ArrayPtr& warnings) {
  QString prefix, url;
  {
    // The lock must end with this block for the same reason as in the file variant.
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    prefix = r.prefix;
    url = r.url;
  }
  return unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(data, prefix, url, warnings);
}

void ZVXMLUnarchiver::setClassCustomNamespacePrefixUrl(const QString& prefix, const QString& url) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.prefix = prefix;
  r.url = url;
}

void ZVXMLUnarchiver::setClassForClassName(const Class* cls, const QString& name) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // A null class withdraws the mapping, after which the name resolves through Class::named again.
  if (cls) r.classes.insert(name, cls);
  else r.classes.remove(name);
}

const Class* ZVXMLUnarchiver::classForClassName(const QString& name) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  // Gives null for a name without a mapping; it does not fall back to Class::named as resolve
  // does.
  return r.classes.value(name);
}

void ZVXMLUnarchiver::setCustomNamespacePrefixUrl(const QString& prefix, const QString&) {
  // The early return keeps both caches when the prefix is unchanged. A different prefix must not
  // be set during a decode, because decodeElement holds a reference into m_resolved that the
  // clearing below would invalidate.
  if (prefix == m_customNSPrefix) return;
  m_customNSPrefix = prefix;
  m_resolved.clear();
  m_keyElementNames.clear();
}

void ZVXMLUnarchiver::registerDecoder(const QString& className, ObjectDecoder decoder) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // Replaces an earlier decoder for the same class, built-in ones included. An empty function
  // removes the entry.
  if (decoder) r.decoders.insert(className, std::move(decoder));
  else r.decoders.remove(className);
}

void ZVXMLUnarchiver::setGraphicsKitClassLookup(ClassLookup lookup) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.graphicsKitLookup = std::move(lookup);
}

void ZVXMLUnarchiver::setGeometryDecoder(GeometryDecoder decoder) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.geometryDecoder = std::move(decoder);
}

void ZVXMLUnarchiver::setLoadColorProfilesHook(ColorProfilesLoader loader) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.colorProfilesLoader = std::move(loader);
}

QString ZVXMLUnarchiver::graphicsKitClassWithName(const QString& name) const {
  return m_graphicsKitLookup ? m_graphicsKitLookup(name) : QString();
}

QString ZVXMLUnarchiver::_addCustomNamespacePrefix(const QString& name) const {
  // The format's own zv: names carry their namespace already. With the prefix "app", "size"
  // becomes "app:size" and "zv:array" stays as it is.
  if (m_customNSPrefix.isEmpty() || name.startsWith(u"zv:")) return name;
  return m_customNSPrefix + u':' + name;
}

QString ZVXMLUnarchiver::_removeCustomNamespacePrefix(const QString& name) const {
  const qsizetype n = m_customNSPrefix.size();
  // The colon must follow directly: with the prefix "app", "app:Shape" gives "Shape" but
  // "apple:Shape" is unchanged. The length test comes first so that name[n] exists.
  if (n && name.size() > n && name.startsWith(m_customNSPrefix) && name[n] == u':') return name.mid(n + 1);
  return name;
}

const ZVXMLUnarchiver::Resolved& ZVXMLUnarchiver::resolve(const char* elementName) {
  // The key is the raw element name, so each distinct name is worked out once until the cache is
  // cleared. Names that resolve to nothing are cached too.
  auto it = m_resolved.find(std::string_view(elementName));
  if (it != m_resolved.end()) return it->second;
  Resolved r;
  const QString element = QString::fromUtf8(elementName);
  if (element.startsWith(u"zv:")) {
    // The first non-empty answer wins, so the graphics kit can take over an element that also has
    // a built-in class.
    r.name = graphicsKitClassWithName(element);
    if (r.name.isEmpty()) r.name = appKitClassWithName(element);
    if (r.name.isEmpty()) {
      if (const char* builtIn = builtInClassName(elementName)) r.name = QString::fromLatin1(builtIn);
    }
    if (!r.name.isEmpty()) r.cls = Class::named(r.name);
  } else {
    const QString stored = _removeCustomNamespacePrefix(element);
    // Mappings set by setClassForClassName come before the class of the same name. A class that is
    // found supplies its own name, so the decoder is looked up under the mapped class and not
    // under the name in the file.
    r.cls = m_classes.value(stored);
    if (!r.cls) r.cls = Class::named(stored);
    if (r.cls) r.name = r.cls->name();
    else if (stored.startsWith(u"NS")) r.name = stored;  // a platform class, known by name only
  }
  if (!r.name.isEmpty()) {
    auto decoder = m_decoders.constFind(r.name);
    // Points into m_decoders instead of copying the function, so that table must not change while
    // the entry exists.
    if (decoder != m_decoders.constEnd()) r.decoder = &decoder.value();
  }
  // The caller keeps this reference while nested elements add entries, so the map must be of a
  // kind whose elements stay put on insertion.
  return m_resolved.emplace(std::string(elementName), std::move(r)).first->second;
}

Value ZVXMLUnarchiver::_decodeObject() {
  XMLElement* x = m_element;
  if (!x) {
    _addWarningTypeDescription(QStringLiteral("Invalid archive"), QStringLiteral("No current element"));
    return {};
  }
  // A reference costs no depth. It resolves only to an object entered earlier in document order,
  // or to one still being initialised around it; otherwise the result is nil without a warning.
  if (std::strcmp(x->Name(), "zv:object-ref") == 0) {
    const char* oid = x->Attribute("zva:oid");
    if (!oid) return {};
    auto it = m_decodedGenericObjects.find(std::string_view(oid));
    return it != m_decodedGenericObjects.end() ? it->second : Value();
  }
  Value result;
  bool ran = false;
  // The outermost object runs at depth 0, so 20000 nested levels are decoded and the next one is
  // refused.
  if (m_depth < zvxml::MaxObjectDepth) {
    ++m_depth;
    // The result travels through the captured variable because the lambda may run on another
    // stack. False means that no fresh stack could be made, which is reported below in the same
    // way as excess depth.
    ran = zvxml::runWithStackReserve([&] { result = decodeElement(x); });
    --m_depth;
  }
  if (!ran) _addWarningTypeDescription(QStringLiteral("Invalid archive"), QStringLiteral("Objects nested too deeply"));
  // Decoders move the cursor as they descend, so it is put back here for every caller.
  m_element = x;
  return result;
}

Value ZVXMLUnarchiver::decodeElement(XMLElement* x) {
  const Resolved& c = resolve(x->Name());
  // Reached for a zv: name that nothing recognises, or for a class that is not registered and does
  // not start with NS.
  if (c.name.isEmpty()) {
    _addWarningTypeDescription(InvalidObject, stringWithFormat(InvalidObjectDescription, "(null)"));
    return {};
  }
  // Values made by a decoder are not entered under an object id here; only objects that initialise
  // themselves are.
  if (const ObjectDecoder* decoder = c.decoder) {
    Value value = (*decoder)(*this);
    if (value.isNil()) _addWarningTypeDescription(InvalidObject, stringWithFormat(InvalidObjectDescription, c.name));
    return value;
  }
  // Platform classes come only through decoders. One without a decoder gets its own kind of
  // warning and is never instantiated.
  if (c.name.startsWith(u"NS")) {
    _addWarningTypeDescription(QStringLiteral("Undecodable class"),
                               stringWithFormat("Unknown object class found:%@.", c.name));
    return {};
  }
  // Only classes of the application that code themselves are made from a file.
  Ref<Object> instance = c.cls && c.cls->canCreateInstances() ? c.cls->createInstance() : nullptr;
  if (!instance || !instance->supportsCoding()) {
    ZVLogWarn("Unexpected system class : %@", c.name);
    _addWarningTypeDescription(InvalidObject, stringWithFormat(InvalidObjectDescription, c.name));
    return {};
  }
  // Registered before it initialises, so that references back to it from inside resolve.
  const char* oid = x->Attribute("zva:oid");
  // A repeated id replaces the earlier entry, so later references get the newer object.
  if (oid) m_decodedGenericObjects.insert_or_assign(std::string(oid), Value(instance));
  m_element = x;
  Ref<Object> object = instance->initWithCoder(*this);
  m_element = x;
  // An initialiser may answer another object or nil, and the entry made above would then still
  // hand out the discarded instance.
  if (oid && object != instance) {
    // Later references get what the initialiser answered instead (or nil).
    auto it = m_decodedGenericObjects.find(std::string_view(oid));
    // Changed only if it still holds this instance: a nested element with the same id may have
    // replaced it during initialisation, and that newer entry stays.
    if (it != m_decodedGenericObjects.end() && it->second.object() == instance.get()) {
      if (object) it->second = Value(object);
      else m_decodedGenericObjects.erase(it);
    }
  }
  if (!object) {
    _addWarningTypeDescription(InvalidObject, stringWithFormat(InvalidObjectDescription, c.name));
    return {};
  }
  return Value(object);
}

void ZVXMLUnarchiver::_addWarningTypeDescription(const QString& type, const QString& description) {
  ZVLogWarn("%@: %@", type, description);
  if (!m_unarchivingWarnings) m_unarchivingWarnings = makeArray();
  // The separator keeps the two parts apart, so "ab" with "c" and "a" with "bc" give different
  // keys. A repeated problem is logged each time but listed once.
  const QString key = type + QChar(0x1F) + description;
  if (m_warningKeys.contains(key)) return;
  m_warningKeys.insert(key);
  m_unarchivingWarnings->push_back(
      Value(makeDictionary({{QStringLiteral("type"), type}, {QStringLiteral("description"), description}})));
}

XMLElement* ZVXMLUnarchiver::keyElement(const QString& key) {
  if (!m_element) return nullptr;
  auto it = m_keyElementNames.constFind(key);
  // Caches the prefixed UTF-8 name, as the same keys tend to recur for many objects of a class.
  // The prefix is part of it, so a change of prefix empties this cache.
  if (it == m_keyElementNames.constEnd()) it = m_keyElementNames.insert(key, _addCustomNamespacePrefix(key).toUtf8());
  // Looks only at direct children of the current object, and the first of several with the same
  // name wins.
  return m_element->FirstChildElement(it.value().constData());
}

XMLElement* ZVXMLUnarchiver::_xmlElementForKey(const QString& key) {
  XMLElement* keyChild = keyElement(key);
  if (!keyChild) {
    ZVLogDebug("no keyChild for key: %@", _addCustomNamespacePrefix(key));
    ZVLogDebug("no element for key: %@", _addCustomNamespacePrefix(key));
    return nullptr;
  }
  // A key element wraps its value: the value is the first child element, and anything after it is
  // ignored.
  XMLElement* value = keyChild->FirstChildElement();
  if (!value) ZVLogDebug("no element for key: %@", _addCustomNamespacePrefix(key));
  return value;
}

bool ZVXMLUnarchiver::containsValueForKey(const QString& key) { return keyElement(key) != nullptr; }

Value ZVXMLUnarchiver::decodeObjectForKey(const QString& key) {
  XMLElement* keyChild = keyElement(key);
  XMLElement* value = keyChild ? keyChild->FirstChildElement() : nullptr;
  if (!value) return {};
  // Saved so that the next key is looked up in the same object and not inside the value just read.
  // A missing key returns before this, as nil without a warning.
  XMLElement* saved = m_element;
  m_element = value;
  Value result = _decodeObject();
  m_element = saved;
  return result;
}

const char* ZVXMLUnarchiver::numberText(const QString& key) {
  XMLElement* value = _xmlElementForKey(key);
  // Null stands for a missing key, an empty key element or a value without the attribute; the
  // readers below then depend on the parse functions to report failure.
  return value ? value->Attribute("zva:number") : nullptr;
}

bool ZVXMLUnarchiver::decodeBoolForKey(const QString& key) {
  int32_t v = 0;
  // Only the number 1 is true: "2" and "true" both give false, unlike type c in decodeNSNumber,
  // where any non-zero number is true.
  return zvxml::parseInt32(numberText(key), v) && v == 1;
}

int32_t ZVXMLUnarchiver::decodeIntForKey(const QString& key) {
  int32_t v = 0;
  // Zero covers a missing key and unreadable text as well as a stored 0; containsValueForKey tells
  // whether the key is there.
  return zvxml::parseInt32(numberText(key), v) ? v : 0;
}

int32_t ZVXMLUnarchiver::decodeInt32ForKey(const QString& key) { return decodeIntForKey(key); }

int64_t ZVXMLUnarchiver::decodeInt64ForKey(const QString& key) {
  int64_t v = 0;
  return zvxml::parseInt64(numberText(key), v) ? v : 0;
}

int64_t ZVXMLUnarchiver::decodeIntegerForKey(const QString& key) { return decodeIntForKey(key); }

float ZVXMLUnarchiver::decodeFloatForKey(const QString& key) {
  float v = 0;
  return zvxml::parseFloat(numberText(key), v) ? v : 0;
}

double ZVXMLUnarchiver::decodeDoubleForKey(const QString& key) {
  double v = 0;
  return zvxml::parseDouble(numberText(key), v) ? v : 0;
}

QByteArray ZVXMLUnarchiver::decodeBytesForKey(const QString&) { return {}; }

Point ZVXMLUnarchiver::decodePointForKey(const QString& key) {
  // The registered geometry decoder takes over completely when there is one; the base class
  // reading is used only without it. Sizes and rectangles below follow the same rule.
  return m_geometryDecoder ? m_geometryDecoder(*this, Value::Type::Point, key).point() : Coder::decodePointForKey(key);
}

Size ZVXMLUnarchiver::decodeSizeForKey(const QString& key) {
  return m_geometryDecoder ? m_geometryDecoder(*this, Value::Type::Size, key).size() : Coder::decodeSizeForKey(key);
}

Rect ZVXMLUnarchiver::decodeRectForKey(const QString& key) {
  return m_geometryDecoder ? m_geometryDecoder(*this, Value::Type::Rect, key).rect() : Coder::decodeRectForKey(key);
}

// Only the top map applies and maps are not merged, so pushing a null map switches renaming off
// until it is popped.
void ZVXMLUnarchiver::pushNameSwizzler(DictionaryPtr map) { m_propertyMapNameSwizzleStack.push_back(std::move(map)); }

void ZVXMLUnarchiver::popNameSwizzler() {
  // An extra pop on an empty stack does nothing.
  if (!m_propertyMapNameSwizzleStack.empty()) m_propertyMapNameSwizzleStack.pop_back();
}

DictionaryPtr ZVXMLUnarchiver::currentNameSwizzler() const {
  return m_propertyMapNameSwizzleStack.empty() ? nullptr : m_propertyMapNameSwizzleStack.back();
}

}  // namespace vg
