/*
 * Flattens a graph of objects into a table of keyed entries and rebuilds the graph from it. Each
 * object takes one slot in the table and is named elsewhere by its slot number, so shared objects
 * and cycles survive; arrays and dictionaries are copied in place. Both coders keep a stack of
 * containers whose last one belongs to the object being coded, and an object's own coding calls
 * read or write there. For storage as data, references become small dictionaries and are turned
 * back before decoding. Encoding must end with finishEncoding, which settles the conditional
 * references.
 */
#include "Platform/Foundation/KeyedArchiver.h"

#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UnifiedLog.h"

namespace vg {

namespace {
const QString ObjectsKey = QStringLiteral("$objects");
const QString TopKey = QStringLiteral("$top");
const QString ClassKey = QStringLiteral("$class");
const QString VersionKey = QStringLiteral("$version");
const QString RootKey = QStringLiteral("root");
// Limits both the recursion over stored collections and the nesting of objects being decoded.
constexpr int MaxDecodingDepth = 2000;

const QString UIDKey = QStringLiteral("CF$UID");

void logError(const QString& text) { runtimeLog().write(LogType::Error, text); }

// References as {"CF$UID": n} dictionaries, which a property list can hold.
Value withPortableReferences(const Value& v, bool writing, int depth = 0) {
  // Past the limit the value is replaced by nil instead of recursing further.
  if (depth > MaxDecodingDepth) return {};
  if (writing) {
    // Reference 3 becomes {"CF$UID": 3}; reading reverses this for a dictionary with that one key
    // and a number under it.
    if (auto* uid = v.as<KeyedArchiveUID>()) return Value(makeDictionary({{UIDKey, Value::number(int64_t(uid->index()), 'q')}}));
  } else if (DictionaryPtr d = v.dictionary(); d && d->count() == 1 && d->get(UIDKey).isNumber()) {
    const int64_t index = d->get(UIDKey).toInt64();
    // A negative number cannot be a slot, and the unsigned cast would turn -1 into a huge index.
    return index < 0 ? Value() : Value(make<KeyedArchiveUID>(uint64_t(index)));
  }
  if (ArrayPtr a = v.array()) {
    auto out = makeArray();
    for (const Value& item : *a) out->push_back(withPortableReferences(item, writing, depth + 1));
    return Value(out);
  }
  if (DictionaryPtr d = v.dictionary()) {
    auto out = makeDictionary();
    for (const QString& key : d->keys()) out->set(key, withPortableReferences(d->get(key), writing, depth + 1));
    return Value(out);
  }
  return v;
}
}  // namespace

VG_DEFINE_CLASS(KeyedArchiveUID)
VG_DEFINE_CLASS(KeyedArchiver)
VG_DEFINE_CLASS(KeyedUnarchiver)

bool KeyedArchiveUID::isEqual(const Object* other) const {
  auto* uid = dynamic_cast<const KeyedArchiveUID*>(other);
  return uid && uid->m_index == m_index;
}

// Archiver

KeyedArchiver::KeyedArchiver()
    : m_objects(std::make_shared<ValueArray>()), m_top(std::make_shared<Dictionary>()) {
  // The bottom of the stack is the top dictionary, so values encoded outside an object land there.
  m_containers.push_back(m_top);
}

Value KeyedArchiver::archivedRootObject(const Value& root) {
  Ref<KeyedArchiver> archiver = make<KeyedArchiver>();
  archiver->encodeObjectForKey(root, RootKey);
  return archiver->finishEncoding();
}

QByteArray KeyedArchiver::archivedDataWithRootObject(const Value& root) {
  Ref<KeyedArchiver> archiver = make<KeyedArchiver>();
  archiver->encodeObjectForKey(root, RootKey);
  const Value archive = archiver->finishEncoding();
  // A failed encoding gives empty data rather than an archive with holes.
  if (archiver->hasFailed()) return {};
  return PropertyListSerialization::dataWithPropertyList(withPortableReferences(archive, true), PropertyListFormat::Binary);
}

void KeyedArchiver::setInContainer(const QString& key, const Value& value) {
  if (m_finished) {
    logError(QStringLiteral("KeyedArchiver: encoding \"%1\" after finishEncoding").arg(key));
    return;
  }
  m_containers.back()->set(key, value);
}

// Returns a reference to the object, writing its entry on the first meeting only. If A holds B and
// B holds A, A takes slot 0 and B slot 1, and B's link back finds A in m_indexes and becomes a
// reference to 0.
Value KeyedArchiver::encodeObject(Object* object) {
  auto found = m_indexes.find(object);
  if (found != m_indexes.end()) return Value(make<KeyedArchiveUID>(found->second));
  if (!object->supportsCoding()) {
    logError(QStringLiteral("KeyedArchiver: %1 does not support keyed coding").arg(object->description()));
    m_failed = true;
    return {};
  }
  uint64_t index = m_objects->size();
  // The slot is recorded, and the entry appended below, before the object encodes itself: cycles
  // need the record, and nested objects need the table size to have moved on.
  m_indexes.emplace(object, index);
  auto entry = std::make_shared<Dictionary>();
  entry->set(ClassKey, Value(object->classForCoder().name()));
  m_objects->push_back(Value(entry));
  // The entry is already in the table and is filled through the shared pointer while it is the
  // current container.
  m_containers.push_back(entry);
  object->encodeWithCoder(*this);
  m_containers.pop_back();
  return Value(make<KeyedArchiveUID>(index));
}

Value KeyedArchiver::encodeValue(const Value& value) {
  if (Object* object = value.object()) return encodeObject(object);
  if (ArrayPtr array = value.array()) {
    // Holds only the collections now being walked. An array met inside itself is refused, but one
    // used twice side by side is copied twice, because the mark is cleared after each walk.
    if (!m_openCollections.insert(array.get()).second) {
      logError(QStringLiteral("KeyedArchiver: an array contains itself"));
      m_failed = true;
      return {};
    }
    auto copy = std::make_shared<ValueArray>();
    copy->reserve(array->size());
    for (const Value& item : *array) copy->push_back(encodeValue(item));
    m_openCollections.erase(array.get());
    return Value(copy);
  }
  if (DictionaryPtr dictionary = value.dictionary()) {
    if (!m_openCollections.insert(dictionary.get()).second) {
      logError(QStringLiteral("KeyedArchiver: a dictionary contains itself"));
      m_failed = true;
      return {};
    }
    auto copy = std::make_shared<Dictionary>();
    for (const auto& [key, item] : *dictionary) {
      Value encoded = encodeValue(item);
      // Nil would drop the key; keep its place with the null object.
      copy->set(key, encoded.isNil() ? Value::null() : encoded);
    }
    m_openCollections.erase(dictionary.get());
    return Value(copy);
  }
  // Strings, numbers and the like are stored inline and take no slot.
  return value;
}

void KeyedArchiver::encodeObjectForKey(const Value& object, const QString& key) {
  // Goes straight to the logged refusal, so that a late call adds no entries to the table.
  if (m_finished) return setInContainer(key, {});
  setInContainer(key, encodeValue(object));
}

// Archives a reference only if something else archives the object in full. When that is not known
// yet, the current container is saved with the key, because the stack will have moved on by the
// time finishEncoding decides.
void KeyedArchiver::encodeConditionalObjectForKey(const Value& object, const QString& key) {
  Object* o = object.object();
  if (!o || m_finished) return encodeObjectForKey(object, key);
  auto found = m_indexes.find(o);
  if (found != m_indexes.end()) return setInContainer(key, Value(make<KeyedArchiveUID>(found->second)));
  // Decided at the end: written only when the object is archived unconditionally.
  m_conditionals.push_back({m_containers.back(), key, Ref<Object>(o)});
}

void KeyedArchiver::encodeBoolForKey(bool value, const QString& key) { setInContainer(key, Value(value)); }
void KeyedArchiver::encodeInt32ForKey(int32_t value, const QString& key) { setInContainer(key, Value::number(value, 'i')); }
void KeyedArchiver::encodeInt64ForKey(int64_t value, const QString& key) { setInContainer(key, Value::number(value, 'q')); }
void KeyedArchiver::encodeFloatForKey(float value, const QString& key) { setInContainer(key, Value::floating(value, 'f')); }
void KeyedArchiver::encodeDoubleForKey(double value, const QString& key) { setInContainer(key, Value::floating(value, 'd')); }

// Fills in the pending references whose objects did get a slot; for the rest the key stays absent.
// A second call skips this and wraps the same table again.
Value KeyedArchiver::finishEncoding() {
  if (!m_finished) {
    for (const Pending& p : m_conditionals) {
      auto found = m_indexes.find(p.object.get());
      if (found != m_indexes.end()) p.container->set(p.key, Value(make<KeyedArchiveUID>(found->second)));
    }
    m_conditionals.clear();
    m_finished = true;
  }
  return Value(makeDictionary({{VersionKey, Value(1)}, {ObjectsKey, Value(m_objects)}, {TopKey, Value(m_top)}}));
}

// Unarchiver

KeyedUnarchiver::KeyedUnarchiver(const Value& archive) {
  DictionaryPtr root = archive.dictionary();
  ArrayPtr objects = root ? root->get(ObjectsKey).array() : nullptr;
  DictionaryPtr top = root ? root->get(TopKey).dictionary() : nullptr;
  // On failure the container stack stays empty, and the key lookups below test for that.
  if (!objects || !top) {
    logError(QStringLiteral("KeyedUnarchiver: the value is not a keyed archive"));
    return;
  }
  m_objects = objects;
  m_containers.push_back(top);
  // One result and one started flag per slot, so an object referenced from several places is
  // decoded once.
  m_decoded.resize(objects->size());
  m_started.resize(objects->size(), false);
}

Value KeyedUnarchiver::unarchivedRootObject(const Value& archive) {
  Ref<KeyedUnarchiver> unarchiver = make<KeyedUnarchiver>(archive);
  if (!unarchiver->isValid()) return {};
  return unarchiver->decodeObjectForKey(RootKey);
}

Value KeyedUnarchiver::unarchivedObjectOfClasses(const QStringList& allowedClasses, const QByteArray& data) {
  const Value archive = withPortableReferences(PropertyListSerialization::propertyListWithData(data), false);
  if (archive.isNil()) return {};
  Ref<KeyedUnarchiver> unarchiver = make<KeyedUnarchiver>(archive);
  if (!unarchiver->isValid()) return {};
  // Must be set before the first decode. An empty list turns the class check off.
  unarchiver->setAllowedClasses(allowedClasses);
  Value root = unarchiver->decodeObjectForKey(RootKey);
  // A refusal deep in the graph gives only nil to the object above it, which may carry on
  // decoding, so the finished root is dropped here.
  return unarchiver->m_refused ? Value() : root;
}

Value KeyedUnarchiver::rawValue(const QString& key) const {
  if (m_containers.empty()) return {};
  return m_containers.back()->get(key);
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) {
  return !m_containers.empty() && m_containers.back()->contains(key);
}

Value KeyedUnarchiver::objectAtIndex(uint64_t index) {
  // The index comes from the archive, so it is checked before it reaches the tables.
  if (index >= m_decoded.size()) {
    logError(QStringLiteral("KeyedUnarchiver: reference %1 lies outside the archive").arg(index));
    return {};
  }
  if (m_started[index]) return m_decoded[index];  // decoded, or being decoded (a cycle)
  // Set before any failure below, so a slot that cannot be decoded stays nil and is not tried
  // again.
  m_started[index] = true;
  DictionaryPtr entry = (*m_objects)[index].dictionary();
  QString className = entry ? entry->get(ClassKey).string() : QString();
  if (m_refused) return {};
  // Checked by name before the class is looked up, so no instance of a class outside the list is
  // created.
  if (!m_allowedClasses.isEmpty() && !m_allowedClasses.contains(className)) {
    logError(QStringLiteral("KeyedUnarchiver: class \"%1\" is not allowed here").arg(className));
    m_refused = true;  // the whole archive is refused
    return {};
  }
  const Class* cls = Class::named(className);
  Ref<Object> instance = cls ? cls->createInstance() : nullptr;
  if (!instance) {
    logError(QStringLiteral("KeyedUnarchiver: cannot create an instance of \"%1\"").arg(className));
    return {};
  }
  // Counts objects inside objects; collections between them do not add to it.
  if (m_depth >= MaxDecodingDepth) {
    logError(QStringLiteral("KeyedUnarchiver: objects nested too deeply"));
    return {};
  }
  // Registered before decoding, so references back to the object resolve.
  m_decoded[index] = Value(instance);
  ++m_depth;
  // The object's decode calls now read from its own entry, until the pop puts its parent's entry
  // back.
  m_containers.push_back(entry);
  Ref<Object> result = instance->initWithCoder(*this);
  m_containers.pop_back();
  --m_depth;
  // initWithCoder may return another object, and later references get that one. References
  // resolved during the call hold the instance registered earlier.
  m_decoded[index] = Value(result);
  return m_decoded[index];
}

Value KeyedUnarchiver::decodeValue(const Value& stored) {
  if (auto* uid = stored.as<KeyedArchiveUID>()) return objectAtIndex(uid->index());
  if (ArrayPtr array = stored.array()) {
    auto copy = std::make_shared<ValueArray>();
    copy->reserve(array->size());
    for (const Value& item : *array) {
      Value decoded = decodeValue(item);
      // Elements that decode to nil are left out, so three stored items with one failed reference
      // give an array of two.
      if (!decoded.isNil()) copy->push_back(decoded);
    }
    return Value(copy);
  }
  if (DictionaryPtr dictionary = stored.dictionary()) {
    auto copy = std::make_shared<Dictionary>();
    for (const auto& [key, item] : *dictionary) copy->set(key, decodeValue(item));
    return Value(copy);
  }
  return stored;
}

// Objects and collections go through decodeValue to resolve references; the scalar readers below
// convert the stored value directly.
Value KeyedUnarchiver::decodeObjectForKey(const QString& key) { return decodeValue(rawValue(key)); }
bool KeyedUnarchiver::decodeBoolForKey(const QString& key) { return rawValue(key).toBool(); }
int32_t KeyedUnarchiver::decodeInt32ForKey(const QString& key) { return rawValue(key).toInt(); }
int64_t KeyedUnarchiver::decodeInt64ForKey(const QString& key) { return rawValue(key).toInt64(); }
float KeyedUnarchiver::decodeFloatForKey(const QString& key) { return rawValue(key).toFloat(); }
double KeyedUnarchiver::decodeDoubleForKey(const QString& key) { return rawValue(key).toDouble(); }

}  // namespace vg
