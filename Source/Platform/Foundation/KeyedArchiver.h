// In-memory keyed archiving: the archiver records an object graph as a tree of
// values in which every object appears once, so shared objects and cycles survive
// a round trip; the unarchiver rebuilds the graph through the class registry.
#pragma once
#include <unordered_map>
#include <unordered_set>

#include "Platform/Foundation/Coder.h"

namespace vg {

// Archive layout: a dictionary {"$version": 1, "$objects": [...], "$top": {...}}.
// An object's entry in "$objects" is a dictionary with "$class" (the name of its
// class for coding) and the keys it encoded; references between objects are
// KeyedArchiveUID values holding an index into "$objects".
class KeyedArchiveUID : public Object {
  VG_OBJECT(KeyedArchiveUID, Object)
 public:
  KeyedArchiveUID() = default;
  explicit KeyedArchiveUID(uint64_t index) : m_index(index) {}
  uint64_t index() const { return m_index; }
  bool isEqual(const Object* other) const override;
  size_t hash() const override { return std::hash<uint64_t>()(m_index); }

 private:
  uint64_t m_index = 0;
};

class KeyedArchiver : public EncodingCoder {
  VG_OBJECT(KeyedArchiver, Coder)
 public:
  KeyedArchiver();

  // The archive of `root` under the key "root".
  static Value archivedRootObject(const Value& root);
  // The archive as a binary property list; empty when some value could not be archived.
  static QByteArray archivedDataWithRootObject(const Value& root);

  void encodeObjectForKey(const Value& object, const QString& key) override;
  void encodeConditionalObjectForKey(const Value& object, const QString& key) override;
  void encodeBoolForKey(bool value, const QString& key) override;
  void encodeInt32ForKey(int32_t value, const QString& key) override;
  void encodeInt64ForKey(int64_t value, const QString& key) override;
  void encodeFloatForKey(float value, const QString& key) override;
  void encodeDoubleForKey(double value, const QString& key) override;

  // Resolves conditional references and answers the archive; the archiver is spent.
  Value finishEncoding();
  // Whether some value could not be archived (it was written as nil).
  bool hasFailed() const { return m_failed; }

 private:
  struct Pending {
    DictionaryPtr container;
    QString key;
    Ref<Object> object;
  };
  Value encodeValue(const Value& value);
  Value encodeObject(Object* object);
  void setInContainer(const QString& key, const Value& value);

  ArrayPtr m_objects;
  DictionaryPtr m_top;
  std::vector<DictionaryPtr> m_containers;  // the entry being written, innermost last
  std::unordered_map<const Object*, uint64_t> m_indexes;
  std::unordered_set<const void*> m_openCollections;  // arrays and dictionaries on the current path
  std::vector<Pending> m_conditionals;
  bool m_failed = false;
  bool m_finished = false;
};

class KeyedUnarchiver : public DecodingCoder {
  VG_OBJECT(KeyedUnarchiver, Coder)
 public:
  KeyedUnarchiver() = default;
  explicit KeyedUnarchiver(const Value& archive);

  // The object under the key "root" of an archive; nil when the archive is unreadable.
  static Value unarchivedRootObject(const Value& archive);
  // The same from a binary property list (references as {"CF$UID": n}), instantiating
  // only the named classes: an archive naming any other class gives nil.
  static Value unarchivedObjectOfClasses(const QStringList& allowedClasses, const QByteArray& data);
  // Only these classes may be instantiated (empty: any registered class).
  void setAllowedClasses(const QStringList& classes) { m_allowedClasses = classes; }

  bool containsValueForKey(const QString& key) override;
  Value decodeObjectForKey(const QString& key) override;
  bool decodeBoolForKey(const QString& key) override;
  int32_t decodeInt32ForKey(const QString& key) override;
  int64_t decodeInt64ForKey(const QString& key) override;
  float decodeFloatForKey(const QString& key) override;
  double decodeDoubleForKey(const QString& key) override;


  // Whether the archive had the expected layout.
  bool isValid() const { return m_objects != nullptr; }

 private:
  Value rawValue(const QString& key) const;
  Value decodeValue(const Value& stored);
  Value objectAtIndex(uint64_t index);

  ArrayPtr m_objects;
  std::vector<DictionaryPtr> m_containers;
  std::vector<Value> m_decoded;  // by index; nil until decoded
  std::vector<bool> m_started;
  int m_depth = 0;
  QStringList m_allowedClasses;
  bool m_refused = false;
};

}  // namespace vg
