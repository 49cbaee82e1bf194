// Reads an XML object archive from a file (plain or gzip) or from memory and rebuilds
// the object graph. One bad object becomes nil with a warning; only unreadable or
// malformed text fails the whole read.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverDocument.h"
#include "Platform/Foundation/Coder.h"

namespace tinyxml2 {
class XMLElement;
}

namespace vg {

class ZVXMLUnarchiver : public DecodingCoder {
  VG_OBJECT(ZVXMLUnarchiver, Coder)
 public:
  // A per-class decoder: reads the current element and answers the object or nil.
  using ObjectDecoder = std::function<Value(ZVXMLUnarchiver&)>;
  // The class name for a "zv:" element name, or an empty string for none.
  using ClassLookup = std::function<QString(const QString& elementName)>;
  // A keyed geometry decoder: the point, size or rectangle (by `kind`) stored under the key.
  using GeometryDecoder = std::function<Value(ZVXMLUnarchiver&, Value::Type kind, const QString& key)>;
  // The colour profiles stored beside the archive at the path, or none.
  using ColorProfilesLoader = std::function<DictionaryPtr(const QString& path)>;

  ZVXMLUnarchiver();
  ~ZVXMLUnarchiver() override;

  // Initialisers: this unarchiver, parsed and ready, or none when the input cannot be read or parsed.
  Ref<ZVXMLUnarchiver> initWithFile(const QString& path);
  Ref<ZVXMLUnarchiver> initWithData(const QByteArray& data);
  Ref<ZVXMLUnarchiver> initWithStream(std::istream* stream);
  static Ref<ZVXMLUnarchiver> createWithFile(const QString& path) { return make<ZVXMLUnarchiver>()->initWithFile(path); }
  static Ref<ZVXMLUnarchiver> createWithData(const QByteArray& data) { return make<ZVXMLUnarchiver>()->initWithData(data); }

  // Decodes the document's first element.
  Value decodeRootObject();
  // Sets the prefix, decodes the root and appends the collected warnings to `warnings`.
  Value unarchiveObjectWithCustomNamespacePrefixUrlWarnings(const QString& prefix, const QString& url,
                                                            const ArrayPtr& warnings);
  // Nil, leaving `warnings` as it was, when the input cannot be read or parsed.
  static Value unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(const QString& path, const QString& prefix,
                                                                       const QString& url, const ArrayPtr& warnings);
  static Value unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(const QByteArray& data, const QString& prefix,
                                                                       const QString& url, const ArrayPtr& warnings);
  // The same with the class-wide prefix.
  static Value unarchiveObjectWithFileWarnings(const QString& path, const ArrayPtr& warnings);
  static Value unarchiveObjectWithDataWarnings(const QByteArray& data, const ArrayPtr& warnings);

  static void setClassCustomNamespacePrefixUrl(const QString& prefix, const QString& url);
  // The class made for a stored name (old names of renamed classes); none removes it.
  static void setClassForClassName(const Class* cls, const QString& name);
  static const Class* classForClassName(const QString& name);
  // Stores the prefix; the URI is not used.
  void setCustomNamespacePrefixUrl(const QString& prefix, const QString& url);

  // Registration points for other kits, filled at start-up. A decoder is keyed by the
  // name of the class an element resolves to; an empty function removes it.
  static void registerDecoder(const QString& className, ObjectDecoder decoder);
  static void setGraphicsKitClassLookup(ClassLookup lookup);
  static void setGeometryDecoder(GeometryDecoder decoder);
  static void setLoadColorProfilesHook(ColorProfilesLoader loader);

  // Keyed decoding; a missing key gives nil, NO or 0.
  bool containsValueForKey(const QString& key) override;
  Value decodeObjectForKey(const QString& key) override;
  bool decodeBoolForKey(const QString& key) override;
  int32_t decodeIntForKey(const QString& key);
  int32_t decodeInt32ForKey(const QString& key) override;
  int64_t decodeInt64ForKey(const QString& key) override;
  // Read as 32 bits, as it has always been stored.
  int64_t decodeIntegerForKey(const QString& key) override;
  float decodeFloatForKey(const QString& key) override;
  double decodeDoubleForKey(const QString& key) override;
  // Raw bytes are not part of the format.
  QByteArray decodeBytesForKey(const QString& key) override;
  Point decodePointForKey(const QString& key) override;
  Size decodeSizeForKey(const QString& key) override;
  Rect decodeRectForKey(const QString& key) override;


  // The key-renaming stack: stored key to the key the object expects.
  void pushNameSwizzler(DictionaryPtr map);
  void popNameSwizzler();
  DictionaryPtr currentNameSwizzler() const;

  // For decoders that read XML themselves.
  tinyxml2::XMLDocument* document() const { return m_document.get(); }
  tinyxml2::XMLElement* element() const { return m_element; }
  void setElement(tinyxml2::XMLElement* element) { m_element = element; }
  // The value element stored under the key, or none.
  tinyxml2::XMLElement* _xmlElementForKey(const QString& key);
  // Decodes the current element.
  Value _decodeObject();
  // Records a warning once (and logs it every time).
  void _addWarningTypeDescription(const QString& type, const QString& description);
  QString _addCustomNamespacePrefix(const QString& name) const;
  QString _removeCustomNamespacePrefix(const QString& name) const;
  // Warning records: dictionaries with "type" and "description".
  ArrayPtr _warnings() const { return m_unarchivingWarnings; }
  DictionaryPtr archivedColorProfiles() const { return m_archivedColorProfiles; }

  // Element-name hooks, asked in this order for "zv:" names.
  QString graphicsKitClassWithName(const QString& name) const;
  static QString appKitClassWithName(const QString&) { return {}; }

 private:
  struct Resolved {
    QString name;                  // the class's name, empty for none
    const Class* cls = nullptr;    // none for platform classes
    const ObjectDecoder* decoder = nullptr;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  template <class T>
  using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

  bool parse(const char* text, size_t size);
  const Resolved& resolve(const char* elementName);
  Value decodeElement(tinyxml2::XMLElement* element);
  tinyxml2::XMLElement* keyElement(const QString& key);
  const char* numberText(const QString& key);
  void takeRegistrations();

  zvxml::DocumentPtr m_document;
  tinyxml2::XMLElement* m_element = nullptr;
  StringMap<Value> m_decodedGenericObjects;
  DictionaryPtr m_archivedColorProfiles;
  ArrayPtr m_unarchivingWarnings;
  QSet<QString> m_warningKeys;
  QString m_customNSPrefix;
  std::vector<DictionaryPtr> m_propertyMapNameSwizzleStack;

  // Registrations as they stood when the root was decoded.
  QHash<QString, ObjectDecoder> m_decoders;
  QHash<QString, const Class*> m_classes;
  ClassLookup m_graphicsKitLookup;
  GeometryDecoder m_geometryDecoder;
  // Names already worked out for this document.
  StringMap<Resolved> m_resolved;
  QHash<QString, QByteArray> m_keyElementNames;
  int m_depth = 0;
};

}  // namespace vg
