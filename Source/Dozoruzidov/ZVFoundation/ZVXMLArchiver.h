// Writes a graph of keyed-coding objects as an XML object archive, plain or gzip.
#pragma once
#include <QHash>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverDocument.h"
#include "Platform/Foundation/Coder.h"

namespace tinyxml2 {
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

namespace vg {

class ZVXMLArchiver : public EncodingCoder {
  VG_OBJECT(ZVXMLArchiver, Coder)
 public:
  // A per-class coder: called while the parent is the current element, it appends the
  // element(s) standing for the object and leaves the current element as it found it.
  using ObjectEncoder = std::function<void(ZVXMLArchiver&, const Value& object)>;
  // A keyed geometry coder: writes the point, size or rectangle in `geometry` under the key.
  using GeometryEncoder = std::function<void(ZVXMLArchiver&, const Value& geometry, const QString& key)>;
  // Called once the archive is written, before it replaces an earlier file, with the
  // gathered colour profiles and the archive's final path; false fails the save.
  using ColorProfilesHook = std::function<bool(const std::vector<Value>& profiles, const QString& path)>;

  ZVXMLArchiver();
  ~ZVXMLArchiver() override;

  // Encodes the root into a new archive and writes it atomically; whether it was written.
  static bool archiveRootObjectToFileCustomNamespacePrefixUrl(const Value& root, const QString& path,
                                                              const QString& prefix, const QString& url);
  // The same with the class-wide prefix and URI.
  static bool archiveRootObjectToFile(const Value& root, const QString& path);
  // The class-wide prefix and URI; empty strings clear them.
  static void setClassCustomNamespacePrefixUrl(const QString& prefix, const QString& url);
  // The element name written for instances of exactly this class; an empty name removes it.
  static void setClassNameForClass(const QString& name, const Class& cls);
  static QString classNameForClass(const Class& cls);

  // Registration points for other kits, filled at start-up. A coder registered for an
  // archive class name replaces the archiver's own; an empty function removes it.
  static void registerEncoder(const QString& archiveClassName, ObjectEncoder encoder);
  static bool hasEncoder(const QString& archiveClassName);
  static void setGeometryEncoder(GeometryEncoder encoder);
  static void setAddColorProfilesHook(ColorProfilesHook hook);

  // This archiver's prefix and URI.
  void setCustomNamespacePrefixUrl(const QString& prefix, const QString& url);
  // Starts a new document and encodes the object as its root element.
  void encodeRootObject(const Value& root);
  // Writes the document (gzip when the path ends "gz"); with `atomically`, through a
  // temporary file that then replaces the destination, keeping its backup "name~".
  bool writeToFileAtomically(const QString& path, bool atomically);

  // Keyed coding.
  void encodeObjectForKey(const Value& object, const QString& key) override;
  void encodeConditionalObjectForKey(const Value& object, const QString& key) override;
  void encodeBoolForKey(bool value, const QString& key) override;
  void encodeIntForKey(int32_t value, const QString& key);
  void encodeIntegerForKey(int64_t value, const QString& key) override;
  void encodeInt32ForKey(int32_t value, const QString& key) override;
  void encodeInt64ForKey(int64_t value, const QString& key) override;
  void encodeFloatForKey(float value, const QString& key) override;
  void encodeDoubleForKey(double value, const QString& key) override;
  // Raw bytes are not part of the format: nothing is written.
  void encodeBytesForKey(const QByteArray& bytes, const QString& key) override;
  void encodePointForKey(const Point& p, const QString& key) override;
  void encodeSizeForKey(const Size& s, const QString& key) override;
  void encodeRectForKey(const Rect& r, const QString& key) override;


  // Appends the object's element, or a reference to it, to the current element.
  void encodeObject(const Value& object);
  // Whether the object was written (or is being written) earlier in this archive.
  bool hasEncodedObject(const Object* object) const { return m_encodedObjects.count(object) != 0; }
  // Appends "zv:object-ref" for an object already written; nothing for others.
  void encodeObjectRef(const Value& object);

  // The key-renaming stack used while dictionaries are written.
  void pushNameSwizzler(DictionaryPtr map);
  void popNameSwizzler();
  DictionaryPtr currentNameSwizzler() const;

  // For coders that write XML themselves.
  tinyxml2::XMLDocument* document() const { return m_document.get(); }
  tinyxml2::XMLNode* element() const { return m_element; }
  void setElement(tinyxml2::XMLNode* element) { m_element = element; }
  // The name under the key-element naming rule.
  QString _addCustomNamespacePrefix(const QString& name) const;
  // Appends "zv:number" with the text and the type code to the element.
  void _encodeNumberOfTypeToXmlElement(const char* number, const char* type, tinyxml2::XMLElement* element);
  // Whether an array item or dictionary value is written.
  bool _canEncodeObject(const Value& object);
  // Colour profiles gathered while encoding, handed to the colour-profile hook.
  std::vector<Value>& colorProfiles() { return m_encodedColorProfiles; }
  // A new element with the name (UTF-8), appended to the current element.
  tinyxml2::XMLElement* appendElement(const char* name);

 private:
  struct ClassEntry {
    QString name;             // archive class name
    QByteArray elementName;   // with the custom prefix
    const ObjectEncoder* encoder = nullptr;
  };

  const ClassEntry& entryFor(const Value& object);
  void encodeObjectNow(const Value& object);
  tinyxml2::XMLElement* appendKeyElement(const QString& key);
  void appendNumberForKey(const char* number, const char* type, const QString& key);
  void addDocumentAttributes();
  void fail(const QString& reason);
  void forgetNames();

  zvxml::DocumentPtr m_document;
  tinyxml2::XMLNode* m_element = nullptr;
  std::vector<Ref<Object>> m_encodedGenericObjects;
  // Each written object's "zva:oid": its place in the order of first writing, from 1,
  // so that an archive tells nothing of the process that wrote it.
  std::unordered_map<const Object*, uint64_t> m_encodedObjects;
  std::vector<Value> m_encodedColorProfiles;
  QString m_customNSPrefix;
  QString m_customNSURL;
  std::vector<DictionaryPtr> m_propertyMapNameSwizzleStack;

  // Registrations as they stood when the root was encoded.
  QHash<QString, ObjectEncoder> m_encoders;
  QHash<const Class*, QString> m_classNames;
  GeometryEncoder m_geometryEncoder;
  // Names already worked out for this archive.
  std::unordered_map<const Class*, ClassEntry> m_classEntries;
  std::vector<ClassEntry> m_valueEntries;  // by Value::Type
  QHash<QString, QByteArray> m_keyElementNames;
  int m_depth = 0;
  bool m_failed = false;
};

}  // namespace vg
