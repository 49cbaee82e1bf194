/*
 * Writes a graph to a JSON archive and builds one back from it. Writing maps the kit's classes to
 * short names and encodes the graph as the root. Reading works in stages: register and limit the
 * classes, refuse repeated identifiers in the raw property list, decode the root, then check the
 * structure of the result. A failed stage returns null, so a caller receives a graph only after
 * every stage has passed.
 */
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"

#include <QSet>

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiveFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphValidation.h"

namespace vg {

namespace {

// "ZGKInput" gives "Input"; a name without the prefix stays whole.
QString archiveName(const Class& cls) {
  QString name = cls.name();
  return name.startsWith(QStringLiteral("ZGK")) ? name.mid(3) : name;
}

Ref<Error> archiveError(const QString& why) {
  return Error::create(QStringLiteral("ZGKGraphArchive"), 1, makeDictionary({{LocalizedDescriptionKey, why}}));
}

// An identifier that two objects of the archive carry, or none: references to it could
// mean either, so the archive is refused.
std::optional<QString> duplicateIdentifier(const Value& propertyList) {
  QSet<QString> ids;
  // An explicit stack instead of recursion, so deep nesting in the file does not use up the call
  // stack.
  std::vector<const Value*> pending{&propertyList};
  while (!pending.empty()) {
    const Value* value = pending.back();
    pending.pop_back();
    if (ArrayPtr items = value->array()) {
      for (const Value& item : *items) pending.push_back(&item);
      continue;
    }
    DictionaryPtr d = value->dictionary();
    if (!d) continue;
    // Dictionaries without a class name are still walked, but an identifier in them does not
    // count.
    if (!ZVJSONUnarchiver::classNameFromEncodedData(*d).isEmpty()) {
      const Value description = ZVJSONUnarchiver::objectDescriptionFromEncodedData(*d);
      if (DictionaryPtr properties = description.dictionary()) {
        const Value* id = properties->find(zvjson::IdKey);
        if (id && id->isString()) {
          if (ids.contains(id->string())) return id->string();
          ids.insert(id->string());
        }
      }
    }
    for (const auto& entry : *d) pending.push_back(&entry.second);
  }
  return std::nullopt;
}

}  // namespace

QByteArray ZGKGraphArchiveData(const ZGKGraphNode& graph, Ref<Error>* error) {
  auto archiver = make<ZVJSONArchiver>();
  for (const Class* cls : ZGKArchivableClasses()) archiver->setInstanceClassNameForClass(archiveName(*cls), *cls);
  archiver->encodeRootObject(Value(Ref<Object>(const_cast<ZGKGraphNode*>(&graph))));
  return archiver->encodedDataWithError(error);
}

Ref<ZGKGraphNode> ZGKGraphNodeFromArchiveData(const QByteArray& data, Ref<Error>* error) {
  Ref<ZVJSONUnarchiver> unarchiver = ZVJSONUnarchiver::createForReadingFromData(data, error);
  if (!unarchiver || unarchiver->propertyList().isNil()) return nullptr;
  const std::vector<const Class*> classes = ZGKArchivableClasses();
  for (const Class* cls : classes) {
    unarchiver->setInstanceClassForClassName(cls, archiveName(*cls));
    // Both spellings are accepted on reading, for example "GraphNode" and "ZGKGraphNode".
    unarchiver->setInstanceClassForClassName(cls, cls->name());
  }
  unarchiver->setAllowedClasses(classes);
  // This runs on the undecoded list, before any object is made.
  if (std::optional<QString> id = duplicateIdentifier(unarchiver->propertyList())) {
    if (error) *error = archiveError(QStringLiteral("the archive holds two objects with the identifier \"%1\"").arg(*id));
    return nullptr;
  }
  auto graph = unarchiver->decodeObjectForKey(QStringLiteral("root")).asRef<ZGKGraphNode>();
  if (!graph) {
    // An error already set during decoding is more precise, so it is kept.
    if (error && !*error) *error = archiveError(QStringLiteral("the archive holds no graph node as its root"));
    return nullptr;
  }
  if (std::optional<QString> defect = ZGKGraphDefect(*graph)) {
    // Nodes that hold each other would never be released by dropping the root reference alone.
    ZGKDismantleGraph(*graph);
    if (error) *error = archiveError(*defect);
    return nullptr;
  }
  return graph;
}

}  // namespace vg
