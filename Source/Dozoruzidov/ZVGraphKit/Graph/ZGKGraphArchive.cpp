#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"

#include "Dozoruzidov/ZVFoundation/ZVJSONArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVJSONUnarchiver.h"

namespace vg {

namespace {

QString archiveName(const Class& cls) {
  QString name = cls.name();
  return name.startsWith(QStringLiteral("ZGK")) ? name.mid(3) : name;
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
    unarchiver->setInstanceClassForClassName(cls, cls->name());
  }
  unarchiver->setAllowedClasses(classes);
  auto graph = unarchiver->decodeObjectForKey(QStringLiteral("root")).asRef<ZGKGraphNode>();
  if (!graph && error && !*error)
    *error = Error::create(QStringLiteral("ZGKGraphArchive"), 1,
                           makeDictionary({{LocalizedDescriptionKey,
                                            QStringLiteral("the archive holds no graph node as its root")}}));
  return graph;
}

}  // namespace vg
