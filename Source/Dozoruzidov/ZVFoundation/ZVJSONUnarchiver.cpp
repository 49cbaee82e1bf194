/*
 * Rebuilds an object graph from archive text. initForReadingFromData parses it, wraps it as
 * {"root": value} and indexes the objects that carry identifiers, so it must run before decoding.
 * The value being read lies on top of m_encodedStack: decodeObject turns it into an array,
 * dictionary, special form, reference or instance, and instances call back through the keyed
 * methods, which look in the dictionary on top. Each push needs its pop, or later keys are sought
 * in the wrong object. m_referencedObjects keeps identified objects with their state, so repeated
 * and circular references resolve to one entry.
 */
#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"

#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiveFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverStack.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/JSON.h"

namespace vg {

VG_DEFINE_CLASS(ZVJSONUnarchiver)

namespace {

// The mutex guards both members. classes holds plain pointers, so a registered class must live as
// long as its entry.
struct Settings {
  std::shared_mutex mutex;
  QHash<QString, const Class*> classes;
  QString prefix;
};

Settings& settings() {
  static Settings* s = new Settings;  // lives for the process
  return *s;
}

// Per-class decoders of the special forms; each reads the value on top of the stack.
Value decodeNSData(ZVJSONUnarchiver& u);
Value decodeNSURL(ZVJSONUnarchiver& u);
Value decodeNSDate(ZVJSONUnarchiver& u);
Value decodePointValue(ZVJSONUnarchiver& u) { return Value(u.decodePoint()); }
Value decodeSizeValue(ZVJSONUnarchiver& u) { return Value(u.decodeSize()); }
Value decodeRectValue(ZVJSONUnarchiver& u) { return Value(u.decodeRect()); }
// An archived value of this name reads as nil and does not reach the class lookup.
Value decodeCIImage(ZVJSONUnarchiver&) { return {}; }

using Decoder = Value (*)(ZVJSONUnarchiver&);

Decoder decoderNamed(const QString& name) {
  static const std::pair<const char16_t*, Decoder> decoders[] = {
      {u"NSData", decodeNSData}, {u"NSURL", decodeNSURL},   {u"NSDate", decodeNSDate},   {u"Point", decodePointValue},
      {u"Size", decodeSizeValue}, {u"Rect", decodeRectValue}, {u"CIImage", decodeCIImage},
  };
  for (const auto& [n, d] : decoders)
    if (name == QStringView(n)) return d;
  return nullptr;
}

// "_decode" + name, else "_decodeNS" + name.
Decoder customDecoderForClass(const QString& name) {
  // The archiver writes some forms without NS: "Data" fails here and is found below as "NSData",
  // while "Point" matches directly. Null means that the name has no special form.
  if (Decoder d = decoderNamed(name)) return d;
  return decoderNamed(QStringLiteral("NS") + name);
}

// Integer readings of numbers and strings; reals outside the range saturate.
int64_t integerOf(const Value& v) {
  if (const Number* n = v.numberValue(); n && n->isFloating()) {
    // Converting a double that int64_t cannot hold is undefined in C++, so these tests must come
    // before the cast.
    if (!std::isfinite(n->d)) return 0;
    // As a double this literal is 2^63, one more than INT64_MAX, so >= catches the first value
    // that does not fit. 1e19 gives INT64_MAX, -2.7 gives -2 and infinity gives 0.
    if (n->d >= 9223372036854775807.0) return INT64_MAX;
    if (n->d <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(n->d);
  }
  return v.toInt64();
}

int32_t int32Of(const Value& v) {
  if (const Number* n = v.numberValue(); n && n->isFloating()) {
    if (!std::isfinite(n->d)) return 0;
    // Both bounds are exact as doubles. 3e9 saturates to INT32_MAX, while 5.9 is cut to 5.
    if (n->d >= 2147483647.0) return INT32_MAX;
    if (n->d <= -2147483648.0) return INT32_MIN;
    return int32_t(n->d);
  }
  return v.toInt();
}

// Numbers and strings have scalar readings; everything else reads as 0.
bool isScalar(const Value* v) { return v && (v->isNumber() || v->isString()); }

Value decodeNSData(ZVJSONUnarchiver& u) {
  const Value stored = u.decodeObject();
  // A value that is not a string, or text that does not decode, gives nil rather than empty data.
  if (!stored.isString()) return {};
  std::optional<QByteArray> bytes = zvjson::decodeBase64(stored.string());
  return bytes ? Value::data(*bytes) : Value();
}

// A URL object of the text, when that is a valid URL.
Value decodeNSURL(ZVJSONUnarchiver& u) {
  const Value stored = u.decodeObject();
  if (!stored.isString()) return {};
  return Value(URL::fromString(stored.string()));
}

Value decodeNSDate(ZVJSONUnarchiver& u) {
  const Value stored = u.decodeObject();
  if (!stored.isString()) return {};
  std::optional<Date> date = zvjson::parseDate(stored.string());
  // Text that parseDate rejects, such as a time without a zone, gives nil.
  return date ? Value(*date) : Value();
}

// The i-th element of an array, or the named member of a dictionary, as a double.
double geometryPart(const Value& v, size_t index, const char16_t* name) {
  // Missing elements read as 0, so [3] read as a point gives (3, 0).
  if (ArrayPtr items = v.array()) return index < items->size() ? (*items)[index].toDouble() : 0;
  if (DictionaryPtr members = v.dictionary()) return members->get(QString::fromUtf16(name)).toDouble();
  return 0;
}

}  // namespace

ZVJSONUnarchiver::ZVJSONUnarchiver() = default;
ZVJSONUnarchiver::~ZVJSONUnarchiver() = default;

Ref<ZVJSONUnarchiver> ZVJSONUnarchiver::initForReadingFromData(const QByteArray& data, Ref<Error>* error) {
  setError(error, nullptr);
  // A failed parse leaves the value nil and the stack empty, so later lookups find nothing. The
  // unarchiver is returned either way, and the caller learns of the failure from error.
  m_propertyList = JSONSerialization::JSONObjectWithData(data, 0, error);
  m_encodedStack.clear();
  m_referencedObjects.clear();
  m_definitions.clear();
  if (!m_propertyList.isNil()) {
    // The wrapper lets the root be read by key like a property of an object.
    m_encodedStack.push_back(Value(makeDictionary({{QStringLiteral("root"), m_propertyList}})));
    collectDefinitions(m_propertyList);
  }
  return Ref<ZVJSONUnarchiver>(this);
}

Value ZVJSONUnarchiver::unarchivedRootObjectFromData(const QByteArray& data, Ref<Error>* error) {
  return createForReadingFromData(data, error)->decodeObjectForKey(QStringLiteral("root"));
}

// Finds every object that carries an identifier, so that a reference met before its
// definition can have the object built completely before it is handed out.
void ZVJSONUnarchiver::collectDefinitions(const Value& value) {
  if (ArrayPtr items = value.array()) {
    for (const Value& item : *items) collectDefinitions(item);
    return;
  }
  DictionaryPtr d = value.dictionary();
  if (!d) return;
  // An "@id" counts only in the properties of a dictionary that names a class; elsewhere it is
  // plain data.
  if (!classNameFromEncodedData(*d).isEmpty()) {
    if (DictionaryPtr properties = objectDescriptionFromEncodedData(*d).dictionary()) {
      const Value* id = properties->find(zvjson::IdKey);
      // The first definition of an identifier wins. The outer value with its class name is stored,
      // so decodeValue can read it like any other.
      if (id && id->isString() && !m_definitions.contains(id->string())) m_definitions.insert(id->string(), value);
    }
  }
  // The search goes on inside definitions, because objects nested in their properties can carry
  // identifiers too.
  for (const auto& entry : *d) collectDefinitions(entry.second);
}

void ZVJSONUnarchiver::setClassPrefix(const QString& prefix) {
  Settings& s = settings();
  std::unique_lock lock(s.mutex);
  s.prefix = prefix;
}

QString ZVJSONUnarchiver::classPrefix() {
  Settings& s = settings();
  std::shared_lock lock(s.mutex);
  return s.prefix;
}

void ZVJSONUnarchiver::setClassForClassName(const Class* cls, const QString& name) {
  Settings& s = settings();
  std::unique_lock lock(s.mutex);
  if (cls) s.classes.insert(name, cls);
  else s.classes.remove(name);
}

const Class* ZVJSONUnarchiver::classForClassName(const QString& name) {
  Settings& s = settings();
  std::shared_lock lock(s.mutex);
  return s.classes.value(name);
}

void ZVJSONUnarchiver::setInstanceClassForClassName(const Class* cls, const QString& name) {
  if (cls) m_classes.insert(name, cls);
  else m_classes.remove(name);
}

const Class* ZVJSONUnarchiver::resolveClassForClassName(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  // The order decides which class wins: this table, the class-wide table, the prefixed runtime
  // name, then the bare name. With the prefix "ZV", "Layer" is tried as ZVLayer before Layer.
  if (const Class* cls = m_classes.value(name)) return cls;
  QString prefix;
  {
    Settings& s = settings();
    std::shared_lock lock(s.mutex);
    if (const Class* cls = s.classes.value(name)) return cls;
    // Copied out, so that the lock is released before the runtime lookups below.
    prefix = s.prefix;
  }
  if (!prefix.isEmpty()) {
    if (const Class* cls = Class::named(prefix + name)) return cls;
  }
  return Class::named(name);
}

QString ZVJSONUnarchiver::classNameFromEncodedData(const Dictionary& encoded) {
  // The first member that qualifies decides: {"@Layer": {...}} gives "Layer". A lone "@" is too
  // short, and an empty result marks a plain dictionary or a reference.
  for (const auto& [key, value] : encoded) {
    if (key == zvjson::ClassKey) return value.string();
    if (key.size() > 1 && key.startsWith(u'@') && key != zvjson::RefKey && key != zvjson::IdKey) return key.mid(1);
  }
  return {};
}

Value ZVJSONUnarchiver::objectDescriptionFromEncodedData(const Dictionary& encoded) {
  // The tests must match those of classNameFromEncodedData, or name and properties could come from
  // different members. With "@class" the properties lie beside the name, so the whole dictionary
  // is the description; otherwise it is the value of the member.
  for (const auto& [key, value] : encoded) {
    if (key == zvjson::ClassKey) return value.string().isEmpty() ? Value() : Value(std::make_shared<Dictionary>(encoded));
    if (key.size() > 1 && key.startsWith(u'@') && key != zvjson::RefKey && key != zvjson::IdKey) return value;
  }
  return {};
}

const Value& ZVJSONUnarchiver::top() const {
  // An empty stack gives this static nil value, so a reference can be returned and keyed lookups
  // find nothing.
  static const Value none;
  return m_encodedStack.empty() ? none : m_encodedStack.back();
}

const Value* ZVJSONUnarchiver::member(const QString& key) const {
  // The result points into the dictionary on top of the stack and holds only while that dictionary
  // stays there unchanged.
  DictionaryPtr properties = top().dictionary();
  return properties ? properties->find(key) : nullptr;
}

Value ZVJSONUnarchiver::decodeValue(const Value& value) {
  m_encodedStack.push_back(value);
  Value result = decodeObject();
  m_encodedStack.pop_back();
  return result;
}

Value ZVJSONUnarchiver::decodeObject() {
  const Value v = top();
  // Strings, numbers and other simple values are final as they stand and do not count towards the
  // depth.
  if (!v.isArray() && !v.isDictionary()) return v;
  // Following a reference to its definition adds depth as well. Past the limit only this value is
  // lost and reading goes on, whereas the archiver fails the whole archive.
  if (m_depth >= zvjson::MaxObjectDepth) {
    ZVLogWarn("objects nested deeper than %d are not read", zvjson::MaxObjectDepth);
    return {};
  }
  Value result;
  ++m_depth;
  // A false return means that no stack was left for this step, and result is then still nil.
  const bool ran = zvxml::runWithStackReserve([&] { result = v.isArray() ? decodeArray() : decodeDictionary(); });
  --m_depth;
  if (!ran) ZVLogWarn("no stack left for nested objects");
  return result;
}

Value ZVJSONUnarchiver::decodeArray() {
  ArrayPtr stored = top().array();
  ArrayPtr items = makeArray();
  if (!stored) return Value(items);
  items->reserve(stored->size());
  for (const Value& item : *stored) {
    Value decoded = decodeValue(item);
    // An element that cannot be read becomes null, so the ones after it keep their index.
    items->push_back(decoded.isNil() ? Value::null() : std::move(decoded));
  }
  return Value(items);
}

Value ZVJSONUnarchiver::decodeDictionary() {
  DictionaryPtr stored = top().dictionary();
  if (!stored) return {};
  const QString name = classNameFromEncodedData(*stored);
  if (!name.isEmpty()) {
    // Pushed even when it is nil, because both ways of reading below take their input from the top
    // and the pop must have its match.
    m_encodedStack.push_back(objectDescriptionFromEncodedData(*stored));
    // Special forms come before the class lookup, so a class registered under "Size" is not
    // reached from here.
    Decoder decoder = customDecoderForClass(name);
    Value result = decoder ? decoder(*this) : decodeInstanceOfClassName(name);
    m_encodedStack.pop_back();
    return result;
  }
  if (const Value* ref = stored->find(zvjson::RefKey)) {
    m_encodedStack.push_back(*ref);
    Value result = decodeReference();
    m_encodedStack.pop_back();
    return result;
  }
  auto dictionary = std::make_shared<Dictionary>();
  for (const auto& [key, value] : *stored) {
    Value decoded = decodeValue(value);
    // An unreadable value keeps its key, with null in its place.
    dictionary->set(key, decoded.isNil() ? Value::null() : std::move(decoded));
  }
  return Value(dictionary);
}

Value ZVJSONUnarchiver::decodeInstanceOfClassName(const QString& name) {
  DictionaryPtr properties = top().dictionary();
  const Class* cls = resolveClassForClassName(name);
  if (!cls || !properties) return {};
  // An empty list admits every class. Otherwise the class itself must be listed; being a subclass
  // of a listed one is not enough. The test comes before createInstance, so no instance of a
  // refused class is made.
  if (!m_allowedClasses.empty() && std::find(m_allowedClasses.begin(), m_allowedClasses.end(), cls) == m_allowedClasses.end()) {
    ZVLogError("class %@ is not allowed in this archive", name);
    return {};
  }
  const Value* idValue = properties->find(zvjson::IdKey);
  const QString id = idValue ? idValue->string() : QString();
  if (!id.isEmpty()) {
    auto known = m_referencedObjects.find(id);
    // When a reference has already built this object, reaching its definition returns the same
    // instance. An entry that failed gives nil without another attempt.
    if (known != m_referencedObjects.end()) {
      if (known->state == State::Building) known->handedOutWhileBuilding = true;
      return known->object;
    }
  }
  // Only classes of the application that code themselves are made from a file.
  Ref<Object> instance = cls->canCreateInstances() ? cls->createInstance() : nullptr;
  if (!instance || !instance->supportsCoding()) {
    if (!id.isEmpty()) m_referencedObjects.insert(id, {Value(), State::Failed, false});
    return {};
  }
  // Entered before it initialises, so that a path leading back to it resolves.
  if (!id.isEmpty()) m_referencedObjects.insert(id, {Value(instance), State::Building, false});
  // The initialiser reads its properties by key from the dictionary on top. It may decode further
  // objects, and it may return another object or none.
  Ref<Object> object = instance->initWithCoder(*this);
  if (!id.isEmpty()) {
    // Looked up afresh, because nested reads can insert into the table and invalidate what was
    // found before.
    Referenced& entry = m_referencedObjects[id];
    // Places that received the first instance keep it; only later references get the replacement.
    if (entry.handedOutWhileBuilding && object != instance)
      ZVLogWarn("object %@ was referred to while it was read, and its reading gave another object", id);
    entry.object = object ? Value(object) : Value();
    entry.state = object ? State::Done : State::Failed;
  }
  return object ? Value(object) : Value();
}

Value ZVJSONUnarchiver::decodeReference() {
  const Value& stored = top();
  if (!stored.isString()) return {};
  // Taken before the definition is decoded, since that pushes onto the stack which stored refers
  // to.
  const QString id = stored.string();
  auto known = m_referencedObjects.find(id);
  if (known == m_referencedObjects.end()) {
    // Met before its definition: build the definition now, so that what is handed out
    // is finished (or nil when the definition is missing or fails).
    auto definition = m_definitions.constFind(id);
    // The result is not needed here, because decodeInstanceOfClassName leaves the object in the
    // table under its identifier.
    if (definition != m_definitions.constEnd()) decodeValue(definition.value());
    known = m_referencedObjects.find(id);
    // Nothing is entered when the definition is missing or its class is unknown or not allowed.
    // The failed entry spares later references the same search.
    if (known == m_referencedObjects.end()) known = m_referencedObjects.insert(id, {Value(), State::Failed, false});
  }
  // If A holds B and B refers back to A, A is found here as Building and handed out before its
  // initialiser has returned.
  if (known->state == State::Building) known->handedOutWhileBuilding = true;
  return known->object;
}

// Reads the top without popping it, and takes both [x, y] and {"x": ..., "y": ...}.
Point ZVJSONUnarchiver::decodePoint() {
  const Value& v = top();
  return makePoint(geometryPart(v, 0, u"x"), geometryPart(v, 1, u"y"));
}

Size ZVJSONUnarchiver::decodeSize() {
  const Value& v = top();
  return makeSize(geometryPart(v, 0, u"width"), geometryPart(v, 1, u"height"));
}

Rect ZVJSONUnarchiver::decodeRect() {
  const Value& v = top();
  return makeRect(geometryPart(v, 0, u"x"), geometryPart(v, 1, u"y"), geometryPart(v, 2, u"width"),
                  geometryPart(v, 3, u"height"));
}

// A stored null counts as present, and this is how a caller can tell a stored 0 or false from a
// missing key.
bool ZVJSONUnarchiver::containsValueForKey(const QString& key) { return member(key) != nullptr; }

Value ZVJSONUnarchiver::decodeObjectForKey(const QString& key) {
  const Value* stored = member(key);
  // Objects without an identifier are not remembered, so reading the same key twice builds two
  // instances.
  return stored ? decodeValue(*stored) : Value();
}

bool ZVJSONUnarchiver::decodeBoolForKey(const QString& key) {
  const Value* v = member(key);
  // Arrays and dictionaries read as false, like a missing key.
  return isScalar(v) && v->toBool();
}

int32_t ZVJSONUnarchiver::decodeInt32ForKey(const QString& key) {
  const Value* v = member(key);
  return isScalar(v) ? int32Of(*v) : 0;
}

int64_t ZVJSONUnarchiver::decodeInt64ForKey(const QString& key) {
  const Value* v = member(key);
  return isScalar(v) ? integerOf(*v) : 0;
}

int64_t ZVJSONUnarchiver::decodeIntegerForKey(const QString& key) { return decodeInt64ForKey(key); }

float ZVJSONUnarchiver::decodeFloatForKey(const QString& key) {
  const Value* v = member(key);
  return isScalar(v) ? v->toFloat() : 0;
}

double ZVJSONUnarchiver::decodeDoubleForKey(const QString& key) {
  const Value* v = member(key);
  return isScalar(v) ? v->toDouble() : 0;
}

// Bytes are stored as {"@Data": text}, so they must be decoded as an object first.
QByteArray ZVJSONUnarchiver::decodeBytesForKey(const QString& key) { return decodeObjectForKey(key).dataValue(); }

Point ZVJSONUnarchiver::decodePointForKey(const QString& key) {
  const Value* v = member(key);
  if (!v) return {};
  // Pushed as stored, without decodeValue, because geometry under a key is a bare array that
  // decodePoint reads from the top.
  m_encodedStack.push_back(*v);
  const Point p = decodePoint();
  m_encodedStack.pop_back();
  return p;
}

Size ZVJSONUnarchiver::decodeSizeForKey(const QString& key) {
  const Value* v = member(key);
  if (!v) return {};
  m_encodedStack.push_back(*v);
  const Size s = decodeSize();
  m_encodedStack.pop_back();
  return s;
}

Rect ZVJSONUnarchiver::decodeRectForKey(const QString& key) {
  const Value* v = member(key);
  if (!v) return {};
  m_encodedStack.push_back(*v);
  // [1, 2, 30, 40] gives the origin (1, 2) and a size of 30 by 40.
  const Rect r = decodeRect();
  m_encodedStack.pop_back();
  return r;
}

}  // namespace vg
