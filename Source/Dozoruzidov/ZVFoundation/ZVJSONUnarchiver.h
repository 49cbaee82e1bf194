// Reads a JSON object archive and rebuilds the object graph: members keyed "@" and a
// class name become objects that initialise themselves from their properties; the
// older "@class" form, geometry as named members and references met before their
// definition are read too. A bad object becomes nil; only text that is not JSON fails
// the whole read.
#pragma once
#include <QHash>
#include <vector>

#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Error.h"

namespace vg {

class ZVJSONUnarchiver : public DecodingCoder {
  VG_OBJECT(ZVJSONUnarchiver, Coder)
 public:
  ZVJSONUnarchiver();
  ~ZVJSONUnarchiver() override;

  // Parses the text (its top level must be an array or object). On failure the error
  // comes back and the unarchiver is empty: every decode answers nil or 0.
  Ref<ZVJSONUnarchiver> initForReadingFromData(const QByteArray& data, Ref<Error>* error = nullptr);
  static Ref<ZVJSONUnarchiver> createForReadingFromData(const QByteArray& data, Ref<Error>* error = nullptr) {
    return make<ZVJSONUnarchiver>()->initForReadingFromData(data, error);
  }
  // The object stored under "root" of the text; nil, with the error when the text is not JSON.
  static Value unarchivedRootObjectFromData(const QByteArray& data, Ref<Error>* error = nullptr);
  // The parsed text; nil when parsing failed.
  const Value& propertyList() const { return m_propertyList; }

  // Class-wide settings: the prefix tried before a stored name, and classes by stored
  // name (none removes), asked before the runtime's own names.
  static void setClassPrefix(const QString& prefix);
  static QString classPrefix();
  static void setClassForClassName(const Class* cls, const QString& name);
  static const Class* classForClassName(const QString& name);
  // This unarchiver's own classes by stored name, asked first.
  void setInstanceClassForClassName(const Class* cls, const QString& name);
  // Restricts the classes this unarchiver makes to those listed (subclasses not
  // included); an object of any other class reads as nil. An empty list lifts it.
  void setAllowedClasses(std::vector<const Class*> classes) { m_allowedClasses = std::move(classes); }
  // The class for a stored name: this unarchiver's table, the class-wide table, the
  // runtime class named prefix + name, the runtime class named name; none when none.
  const Class* resolveClassForClassName(const QString& name) const;
  // The stored class name of an encoded dictionary (current or older form); empty for
  // references and plain dictionaries.
  static QString classNameFromEncodedData(const Dictionary& encoded);
  // Its properties: the class member's value, or the dictionary itself for the older form.
  static Value objectDescriptionFromEncodedData(const Dictionary& encoded);

  // Keyed decoding of the properties object on top of the stack.
  bool containsValueForKey(const QString& key) override;
  Value decodeObjectForKey(const QString& key) override;
  bool decodeBoolForKey(const QString& key) override;
  int32_t decodeIntForKey(const QString& key) { return decodeInt32ForKey(key); }
  int32_t decodeInt32ForKey(const QString& key) override;
  int64_t decodeInt64ForKey(const QString& key) override;
  int64_t decodeIntegerForKey(const QString& key) override;
  float decodeFloatForKey(const QString& key) override;
  double decodeDoubleForKey(const QString& key) override;
  QByteArray decodeBytesForKey(const QString& key) override;
  // [x, y] or {"x": x, "y": y} (and the same with width and height); missing parts are 0.
  Point decodePointForKey(const QString& key) override;
  Size decodeSizeForKey(const QString& key) override;
  Rect decodeRectForKey(const QString& key) override;


  // Walkers of the value on top of the stack.
  Value decodeObject();
  Value decodeArray();
  Value decodeDictionary();
  Value decodeReference();
  Value decodeInstanceOfClassName(const QString& name);
  Point decodePoint();
  Size decodeSize();
  Rect decodeRect();

 private:
  enum class State { Building, Done, Failed };
  struct Referenced {
    Value object;
    State state = State::Building;
    bool handedOutWhileBuilding = false;
  };

  void collectDefinitions(const Value& value);
  const Value& top() const;
  const Value* member(const QString& key) const;
  Value decodeValue(const Value& value);

  Value m_propertyList;
  std::vector<Value> m_encodedStack;
  QHash<QString, Referenced> m_referencedObjects;
  QHash<QString, Value> m_definitions;  // identifier to the dictionary that defines it
  QHash<QString, const Class*> m_classes;
  std::vector<const Class*> m_allowedClasses;
  int m_depth = 0;
};

}  // namespace vg
