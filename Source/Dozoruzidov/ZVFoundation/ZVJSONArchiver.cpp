/*
 * Turns a graph of coding objects into JSON values and then into text. encodeRootObject clears the
 * state of the last run and descends through encodeObject, which passes plain JSON values on,
 * replaces known objects by references and hands the rest to a writer for collections, objects or
 * special forms. Objects call back through the keyed methods, which fill the dictionary on top of
 * m_encodingStack. The first failure is kept and stops the descent. encodedDataWithError resolves
 * conditional references through finishEncoding and serialises the tree, so encoding must come
 * first. The class-wide names, prefix and compact flag are shared by the whole process.
 */
#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiveFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverStack.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Foundation/IndexPath.h"
#include "Platform/Foundation/JSON.h"

namespace vg {

VG_DEFINE_CLASS(ZVJSONArchiver)

namespace {

// The mutex guards classNames and prefix, which are read and written only under it. compact is
// atomic and is used without the lock.
struct Settings {
  std::shared_mutex mutex;
  QHash<QString, QString> classNames;  // runtime name to archive name
  QString prefix;
  std::atomic<bool> compact{false};
};

Settings& settings() {
  static Settings* s = new Settings;  // lives for the process
  return *s;
}

// Platform classes whose instances are written as objects of their own keyed coding.
bool isCodedPlatformClass(const QString& name) { return name == u"CIColor" || name == u"CIVector"; }

// The address of the shared container is its identity, so two equal but separate arrays count as
// different. Values that are not collections have none.
const void* collectionIdentity(const Value& v) {
  if (ArrayPtr a = v.array()) return a.get();
  if (DictionaryPtr d = v.dictionary()) return d.get();
  return nullptr;
}

// Whether the JSON writer takes the value as it is. Containers nested deeper than
// the writer allows, or holding themselves, are not valid.
bool isJSONValid(const Value& v, std::unordered_set<const void*>& open, int depth = 0) {
  switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::String: return true;
    case Value::Type::Number: {
      const Number& n = *v.numberValue();
      // Integers pass, while NaN and infinity have no JSON form and make the containers around
      // them invalid too.
      return !n.isFloating() || std::isfinite(n.d);
    }
    case Value::Type::Array:
    case Value::Type::Dictionary: {
      const void* identity = collectionIdentity(v);
      // The outermost container has depth 0, so MaximumSerializationDepth levels pass and the next
      // one fails. insert reports false when the container is already open further up, which means
      // it holds itself.
      if (depth >= MaximumSerializationDepth || !open.insert(identity).second) return false;
      bool valid = true;
      if (ArrayPtr items = v.array()) {
        for (const Value& item : *items)
          if (!(valid = isJSONValid(item, open, depth + 1))) break;
      } else {
        for (const auto& entry : *v.dictionary())
          if (!(valid = isJSONValid(entry.second, open, depth + 1))) break;
      }
      // Only containers on the current path stay in the set, so one array used twice side by side,
      // as in [a, a], is valid.
      open.erase(identity);
      return valid;
    }
    default: return false;
  }
}

// The platform class name a value kind stands for, as the warning for it names it.
QString valueClassName(const Value& v) {
  switch (v.type()) {
    case Value::Type::Number: return QStringLiteral("NSNumber");
    case Value::Type::Object: return v.object()->classForCoder().name();
    default: return QString::fromUtf8(v.typeName());
  }
}

Value numberArray(std::initializer_list<double> numbers) {
  ArrayPtr items = makeArray();
  items->reserve(numbers.size());
  for (double d : numbers) items->push_back(Value(d));
  return Value(items);
}

// The order of the numbers is part of the format, because the unarchiver picks them by index: a
// rectangle at (1, 2) sized 30 by 40 becomes [1, 2, 30, 40].
Value pointArray(const Point& p) { return numberArray({p.x, p.y}); }
Value sizeArray(const Size& s) { return numberArray({s.width, s.height}); }
Value rectArray(const Rect& r) { return numberArray({r.origin.x, r.origin.y, r.size.width, r.size.height}); }

Value oneMember(const QString& key, const Value& value) { return Value(makeDictionary({{key, value}})); }

}  // namespace

ZVJSONArchiver::ZVJSONArchiver() = default;
ZVJSONArchiver::~ZVJSONArchiver() = default;

// A fresh archiver has no names of its own, so only the class-wide settings apply.
// encodeRootObject does not report a failure; it surfaces in encodedDataWithError.
QByteArray ZVJSONArchiver::archivedDataWithRootObject(const Value& root, bool, Ref<Error>* error) {
  auto archiver = make<ZVJSONArchiver>();
  archiver->encodeRootObject(root);
  return archiver->encodedDataWithError(error);
}

void ZVJSONArchiver::setClassPrefix(const QString& prefix) {
  Settings& s = settings();
  std::unique_lock lock(s.mutex);
  s.prefix = prefix;
}

QString ZVJSONArchiver::classPrefix() {
  Settings& s = settings();
  std::shared_lock lock(s.mutex);
  return s.prefix;
}

void ZVJSONArchiver::setCompactOutput(bool compact) { settings().compact = compact; }
bool ZVJSONArchiver::compactOutput() { return settings().compact; }

void ZVJSONArchiver::setClassNameForClass(const QString& name, const Class& cls) {
  Settings& s = settings();
  std::unique_lock lock(s.mutex);
  if (name.isEmpty()) s.classNames.remove(cls.name());
  else s.classNames.insert(cls.name(), name);
}

QString ZVJSONArchiver::classNameForClass(const Class& cls) {
  Settings& s = settings();
  std::shared_lock lock(s.mutex);
  // A class without an entry gives an empty string, which encodedClassNameForObject takes as no
  // mapping.
  return s.classNames.value(cls.name());
}

void ZVJSONArchiver::setInstanceClassNameForClass(const QString& name, const Class& cls) {
  if (name.isEmpty()) m_classNames.remove(cls.name());
  else m_classNames.insert(cls.name(), name);
}

QString ZVJSONArchiver::instanceClassNameForClass(const Class& cls) const { return m_classNames.value(cls.name()); }

QString ZVJSONArchiver::encodedClassNameForObject(const Object& object) const {
  // The name comes from classForCoder, so an object can be archived as another class than its own.
  const Class& cls = object.classForCoder();
  QString name = instanceClassNameForClass(cls);
  if (!name.isEmpty()) return name;
  Settings& s = settings();
  std::shared_lock lock(s.mutex);
  name = s.classNames.value(cls.name());
  if (!name.isEmpty()) return name;
  name = cls.name();
  // The prefix is cut only from the runtime name; names from the two tables are used whole. With
  // the prefix "ZV" a class ZVLayer is written as "Layer".
  if (!s.prefix.isEmpty() && name.startsWith(s.prefix)) name.remove(0, s.prefix.size());
  return name;
}

void ZVJSONArchiver::encodeRootObject(const Value& root) {
  // Old entries would turn objects of the new graph into references to definitions missing from
  // its output, and an old failure would stop encodeObject at once. m_currentOID is not reset, so
  // identifiers keep counting up over the runs of one archiver.
  m_encodingStack.clear();
  m_encodedObjects.clear();
  m_objectsInProgress.clear();
  m_openCollections.clear();
  m_conditionalReferences.clear();
  m_rootPropertyList = Value();
  m_failure.clear();
  m_depth = 0;
  m_started = true;
  m_finished = false;
  m_rootPropertyList = encodeObject(root);
}

void ZVJSONArchiver::fail(const QString& reason) {
  // Only the first reason is logged and kept, as it is the one the final error names.
  if (m_failure.isEmpty()) {
    ZVLogError("cannot archive: %@", reason);
    m_failure = reason;
  }
}

Value ZVJSONArchiver::encodeObject(const Value& object) {
  // After a failure each further call returns here, which unwinds the descent without more work.
  if (object.isNil() || !m_failure.isEmpty()) return Value::null();
  if (object.isObject()) {
    // Asked first, so that an object met again, or still being written, is not descended into a
    // second time.
    if (Value ref = encodeObjectRef(object)) return ref;
  }
  {
    std::unordered_set<const void*> open;
    // A value that is JSON throughout is returned without being rebuilt item by item, and it does
    // not count towards m_depth.
    if (isJSONValid(object, open)) return object;
  }
  // m_depth starts at 0, so 20000 levels pass and the next one fails the whole archive.
  if (m_depth >= zvjson::MaxObjectDepth) {
    fail(QStringLiteral("objects nested deeper than %1").arg(zvjson::MaxObjectDepth));
    return Value::null();
  }
  Value result;
  ++m_depth;
  const bool ran = zvxml::runWithStackReserve([&] {
    switch (object.type()) {
      case Value::Type::Array:
      case Value::Type::Dictionary: result = encodeCollection(object); break;
      case Value::Type::Object: {
        Object& o = *object.object();
        // A URL is written as text and never enters m_encodedObjects, so a repeated URL is written
        // out each time.
        if (auto* url = dynamic_cast<URL*>(&o)) {
          result = oneMember(QStringLiteral("@URL"), Value(url->absoluteString()));
          break;
        }
        const QString name = o.classForCoder().name();
        // Classes named NS or CI are refused even when they support coding, apart from the two in
        // isCodedPlatformClass. The result then stays nil and leads to the warning below.
        if (isCodedPlatformClass(name) || (o.supportsCoding() && !name.startsWith(u"NS") && !name.startsWith(u"CI")))
          result = encodeGenericObject(o);
        break;
      }
      default: result = encodeSpecialForm(object); break;
    }
  });
  --m_depth;
  if (!ran) fail(QStringLiteral("no stack left for nested objects"));
  // Nil means that the value has no archived form. It becomes null, with a warning unless a
  // failure was already logged.
  if (result.isNil()) {
    if (m_failure.isEmpty()) ZVLogWarn("ignoring '%@' instance", valueClassName(object));
    return Value::null();
  }
  return result;
}

Value ZVJSONArchiver::encodeSpecialForm(const Value& value) {
  switch (value.type()) {
    case Value::Type::Data:
      return oneMember(QStringLiteral("@Data"), Value(zvjson::encodeBase64(value.dataValue())));
    case Value::Type::Date: {
      std::optional<QString> text = zvjson::formatDate(value.date());
      // A date without a text form gives nil, so encodeObject warns and writes null in its place.
      return text ? oneMember(QStringLiteral("@Date"), Value(*text)) : Value();
    }
    case Value::Type::Point: return oneMember(QStringLiteral("@Point"), pointArray(value.point()));
    case Value::Type::Size: return oneMember(QStringLiteral("@Size"), sizeArray(value.size()));
    case Value::Type::Rect: return oneMember(QStringLiteral("@Rect"), rectArray(value.rect()));
    case Value::Type::Range: return oneMember(QStringLiteral("@Value"), Value(value.description()));
    default: return {};  // non-finite numbers
  }
}

Value ZVJSONArchiver::encodeCollection(const Value& collection) {
  const void* identity = collectionIdentity(collection);
  // insert fails only while the same container is open further up, where writing it would never
  // end. A container shared by two siblings is erased after the first use and simply written
  // twice.
  if (!m_openCollections.insert(identity).second) {
    fail(QStringLiteral("a collection contains itself"));
    return {};
  }
  Value result = encodeCollectionItems(collection);
  m_openCollections.erase(identity);
  return result;
}

Value ZVJSONArchiver::encodeCollectionItems(const Value& collection) {
  if (ArrayPtr items = collection.array()) {
    ArrayPtr encoded = makeArray();
    encoded->reserve(items->size());
    const ValueArray copy = *items;  // the array may change while its items write themselves
    // Ignored items come back as null, so the items after them keep their index.
    for (const Value& item : copy) encoded->push_back(encodeObject(item));
    return Value(encoded);
  }
  DictionaryPtr dictionary = collection.dictionary();
  auto encoded = std::make_shared<Dictionary>();
  // A local copy for the same reason as the array's. Ignored values are stored as null and keep
  // their key.
  const auto entries = dictionary->entries();
  for (const auto& [key, value] : entries) encoded->set(key, encodeObject(value));
  return Value(encoded);
}

Value ZVJSONArchiver::encodeGenericObject(Object& object) {
  const QString name = encodedClassNameForObject(object);
  auto properties = std::make_shared<Dictionary>();
  // Known by identity while its properties are written, so that a path leading back
  // to it becomes a reference instead of an endless descent.
  m_objectsInProgress.emplace(&object, Definition{properties, name});
  m_encodingStack.push_back(properties);
  // The object calls the keyed methods, which write to the dictionary just pushed; without the
  // push its properties would land in the object around it.
  object.encodeWithCoder(*this);
  m_encodingStack.pop_back();
  m_objectsInProgress.erase(&object);
  // The Ref keeps the object alive for the rest of the run. The definition shares its properties
  // dictionary with the returned value, so an "@id" added later still reaches the output.
  m_encodedObjects.emplace(Ref<Object>(&object), Definition{properties, name});
  return oneMember(u'@' + name, Value(properties));
}

Value ZVJSONArchiver::referenceTo(Definition& definition) {
  // An identifier is made on the first reference only, so objects that are never referred to carry
  // none. The first one made may be "@Layer:0" and the next "@Node:1".
  const Value* id = definition.properties->find(zvjson::IdKey);
  QString identifier = id ? id->string() : QString();
  if (!id) {
    identifier = QStringLiteral("@%1:%2").arg(definition.className).arg(m_currentOID++);
    definition.properties->set(zvjson::IdKey, Value(identifier));
  }
  return oneMember(zvjson::RefKey, Value(identifier));
}

Value ZVJSONArchiver::encodeObjectRef(const Value& object) {
  Object* o = object.object();
  if (!o) return {};
  // This table matches by hash and isEqual, so a separate object equal to a written one also
  // becomes a reference to it. Objects in progress match by address alone.
  auto written = m_encodedObjects.find(Ref<Object>(o));
  if (written != m_encodedObjects.end()) return referenceTo(written->second);
  auto open = m_objectsInProgress.find(o);
  if (open != m_objectsInProgress.end()) return referenceTo(open->second);
  return {};
}

void ZVJSONArchiver::addObjectForKey(const Value& value, const QString& key) {
  if (!m_encodingStack.empty()) m_encodingStack.back()->set(key, value);
}

void ZVJSONArchiver::encodeObjectForKey(const Value& object, const QString& key) {
  if (m_encodingStack.empty()) return;
  // Held in a local, because encoding the value can push further dictionaries and move the storage
  // of the stack.
  DictionaryPtr properties = m_encodingStack.back();
  Value encoded = encodeObject(object);
  // An ignored instance also encodes to null, but then the key keeps what it had. So a NaN given
  // to encodeDoubleForKey adds no member, while nil removes an existing one.
  if (!encoded.isNull()) properties->set(key, encoded);
  else if (object.isNil()) properties->remove(key);
}

void ZVJSONArchiver::registerConditionalReferenceTo(const Ref<Object>& object, const QString& key) {
  if (!m_encodingStack.empty()) m_conditionalReferences.push_back({m_encodingStack.back(), key, object});
}

void ZVJSONArchiver::encodeConditionalObjectForKey(const Value& object, const QString& key) {
  Object* o = object.object();
  // The object is written or being written, so encodeObjectRef is bound to find it and only a
  // reference is stored.
  if (o && (m_encodedObjects.count(Ref<Object>(o)) || m_objectsInProgress.count(o))) {
    encodeObjectForKey(object, key);
    return;
  }
  // Nil clears the key for now. The pending entry remembers the dictionary, and finishEncoding
  // fills the key in if the object is written elsewhere by then.
  encodeObjectForKey(Value(), key);
  if (o) registerConditionalReferenceTo(Ref<Object>(o), key);
}

void ZVJSONArchiver::encodeBoolForKey(bool value, const QString& key) { encodeObjectForKey(Value(value), key); }
void ZVJSONArchiver::encodeInt32ForKey(int32_t value, const QString& key) {
  encodeObjectForKey(Value::number(value, 'i'), key);
}
void ZVJSONArchiver::encodeInt64ForKey(int64_t value, const QString& key) {
  encodeObjectForKey(Value::number(value, 'q'), key);
}
void ZVJSONArchiver::encodeIntegerForKey(int64_t value, const QString& key) {
  encodeObjectForKey(Value::number(value, 'q'), key);
}
void ZVJSONArchiver::encodeFloatForKey(float value, const QString& key) { encodeObjectForKey(Value(value), key); }
void ZVJSONArchiver::encodeDoubleForKey(double value, const QString& key) { encodeObjectForKey(Value(value), key); }
// Bytes take the object path and come out as {"@Data": text}, unlike the geometry below, which is
// stored directly as an array.
void ZVJSONArchiver::encodeBytesForKey(const QByteArray& bytes, const QString& key) {
  encodeObjectForKey(Value::data(bytes), key);
}
void ZVJSONArchiver::encodePointForKey(const Point& p, const QString& key) { addObjectForKey(pointArray(p), key); }
void ZVJSONArchiver::encodeSizeForKey(const Size& s, const QString& key) { addObjectForKey(sizeArray(s), key); }
void ZVJSONArchiver::encodeRectForKey(const Rect& r, const QString& key) { addObjectForKey(rectArray(r), key); }

void ZVJSONArchiver::finishEncoding() {
  // A later call, such as asking for the data twice, leaves the result alone until
  // encodeRootObject resets the flag.
  if (m_finished) return;
  for (const ConditionalReference& pending : m_conditionalReferences) {
    auto written = m_encodedObjects.find(pending.reference);
    // referenceTo may still add an "@id" to the finished tree through the shared dictionary, so
    // this must come before the tables are cleared. A target that was never written leaves its key
    // absent.
    if (written != m_encodedObjects.end()) pending.properties->set(pending.key, referenceTo(written->second));
  }
  m_encodedObjects.clear();
  m_objectsInProgress.clear();
  m_openCollections.clear();
  m_conditionalReferences.clear();
  m_encodingStack.clear();
  m_finished = true;
}

QByteArray ZVJSONArchiver::encodedDataWithError(Ref<Error>* error) {
  setError(error, nullptr);
  if (!m_started) {
    setError(error, serializationError(PropertyListWriteInvalidError, QStringLiteral("Nothing was encoded.")));
    return {};
  }
  finishEncoding();
  if (!m_failure.isEmpty()) {
    setError(error, serializationError(PropertyListWriteInvalidError,
                                       QStringLiteral("The object graph cannot be archived: %1.").arg(m_failure)));
    return {};
  }
  unsigned options = JSONWritingSortedKeys;
  // The flag is read here, so a change made after encoding still affects the text.
  if (!compactOutput()) options |= JSONWritingPrettyPrinted;
  return JSONSerialization::dataWithJSONObject(m_rootPropertyList, options, error);
}

}  // namespace vg
