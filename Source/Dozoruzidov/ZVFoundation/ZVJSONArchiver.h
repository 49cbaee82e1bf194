// Writes a graph of keyed-coding objects as one JSON text: each object is a
// one-member dictionary {"@<class name>": {properties}}, objects written again are
// {"@ref": id}, and data, dates and geometry have special forms.
#pragma once
#include <QHash>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Error.h"

namespace vg {

class ZVJSONArchiver : public EncodingCoder {
  VG_OBJECT(ZVJSONArchiver, Coder)
 public:
  ZVJSONArchiver();
  ~ZVJSONArchiver() override;

  // The JSON text of the root object; none, with the error, when it has none (a nil
  // root, a root that is a bare string or number, a graph nested too deeply).
  // The secure-coding flag has no effect.
  static QByteArray archivedDataWithRootObject(const Value& root, bool requiringSecureCoding = false,
                                               Ref<Error>* error = nullptr);

  // Class-wide settings: the prefix removed from runtime class names, compact output
  // (no pretty-printing), and archive names by runtime class name (empty removes).
  static void setClassPrefix(const QString& prefix);
  static QString classPrefix();
  static void setCompactOutput(bool compact);
  static bool compactOutput();
  static void setClassNameForClass(const QString& name, const Class& cls);
  static QString classNameForClass(const Class& cls);

  // This archiver's own archive names, asked before the class-wide table.
  void setInstanceClassNameForClass(const QString& name, const Class& cls);
  QString instanceClassNameForClass(const Class& cls) const;

  // Starts an archive and encodes the object under "root".
  void encodeRootObject(const Value& root);
  // Resolves the pending conditional references and fixes the root value.
  void finishEncoding();
  // The JSON text (keys sorted, pretty-printed unless compact); finishes first.
  QByteArray encodedDataWithError(Ref<Error>* error);
  QByteArray encodedData() { return encodedDataWithError(nullptr); }
  // The archive as values, once encoding has finished.
  const Value& rootPropertyList() const { return m_rootPropertyList; }

  // Keyed coding.
  void encodeObjectForKey(const Value& object, const QString& key) override;
  void encodeConditionalObjectForKey(const Value& object, const QString& key) override;
  void encodeBoolForKey(bool value, const QString& key) override;
  void encodeIntForKey(int32_t value, const QString& key) { encodeInt32ForKey(value, key); }
  void encodeInt32ForKey(int32_t value, const QString& key) override;
  void encodeInt64ForKey(int64_t value, const QString& key) override;
  void encodeIntegerForKey(int64_t value, const QString& key) override;
  void encodeFloatForKey(float value, const QString& key) override;
  void encodeDoubleForKey(double value, const QString& key) override;
  void encodeBytesForKey(const QByteArray& bytes, const QString& key) override;
  // Geometry under a key is a bare array: [x, y], [w, h], [x, y, w, h].
  void encodePointForKey(const Point& p, const QString& key) override;
  void encodeSizeForKey(const Size& s, const QString& key) override;
  void encodeRectForKey(const Rect& r, const QString& key) override;


  // The encoded form of one value; the null value for nil and for ignored instances.
  Value encodeObject(const Value& object);
  // {"@ref": id} for an object already written (or being written); giving its
  // definition an "@id" when it has none. Nil for any other value.
  Value encodeObjectRef(const Value& object);
  // The archive class name: this archiver's table, the class-wide table, else the
  // runtime name of the coding class without the class prefix.
  QString encodedClassNameForObject(const Object& object) const;

 private:
  struct Definition {
    DictionaryPtr properties;
    QString className;
  };
  struct ObjectHash {
    size_t operator()(const Ref<Object>& o) const { return o->hash(); }
  };
  struct ObjectEqual {
    bool operator()(const Ref<Object>& a, const Ref<Object>& b) const { return a.get() == b.get() || a->isEqual(b.get()); }
  };
  struct ConditionalReference {
    DictionaryPtr properties;
    QString key;
    Ref<Object> reference;
  };

  Value encodeGenericObject(Object& object);
  Value encodeCollection(const Value& collection);
  Value encodeCollectionItems(const Value& collection);
  Value encodeSpecialForm(const Value& value);
  Value referenceTo(Definition& definition);
  void addObjectForKey(const Value& value, const QString& key);
  void registerConditionalReferenceTo(const Ref<Object>& object, const QString& key);
  void fail(const QString& reason);

  std::vector<DictionaryPtr> m_encodingStack;  // properties objects being filled
  std::unordered_map<Ref<Object>, Definition, ObjectHash, ObjectEqual> m_encodedObjects;
  std::unordered_map<const Object*, Definition> m_objectsInProgress;  // by identity
  std::unordered_set<const void*> m_openCollections;  // arrays and dictionaries on the current path
  std::vector<ConditionalReference> m_conditionalReferences;
  QHash<QString, QString> m_classNames;  // this archiver's, by runtime class name
  uint64_t m_currentOID = 0;
  Value m_rootPropertyList;
  bool m_started = false;
  bool m_finished = false;
  int m_depth = 0;
  QString m_failure;
};

}  // namespace vg
