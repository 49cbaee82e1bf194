/*
 * Turns selected elements into bytes for copying and back again for pasting, and brings their
 * picture files across between documents. On copying, adjustArrayForCopy settles which elements
 * go, archiveElements writes them as XML, and pictureDirectoryForElements records where their
 * pictures lie. On pasting, unarchiveElements rebuilds the elements, and
 * importPicturesFromDirectory copies pictures the target comic lacks into its working folder.
 * Image IDs are kept on import, since they are what ties a picture in one comic to its entry in
 * the other.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Pasteboard/ZCKSmartCopyPaster.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ElementLists.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {

namespace {

// Writing and reading must use the same prefix, so changing it makes earlier copies unreadable.
const QString ArchivePrefix = QStringLiteral("xg");
const QString ArchiveURL = QStringLiteral("http://vignora/xg");
// These keys are the format shared by pictureDirectoryForElements, which writes them, and
// importPicturesFromDirectory, which reads them.
const QString WorkingImageDirKey = QStringLiteral("workingImageDir");
const QString PackageImageDirKey = QStringLiteral("packageImageDir");
const QString ImagesKey = QStringLiteral("images");

// Looks at direct members only: an element nested two levels down is found only if the assembly
// directly holding it is in the list too.
bool heldByAssemblyIn(const std::vector<Element*>& elements, const Element* element) {
  for (Element* other : elements) {
    auto* assembly = dynamic_cast<Assembly*>(other);
    if (!assembly || assembly == element) continue;
    for (const auto& member : assembly->elements())
      if (member.get() == element) return true;
  }
  return false;
}

// The classes a copy holds at its top.
bool isCopyableElement(const Element* element) {
  return dynamic_cast<const Panel*>(element) || dynamic_cast<const Caption*>(element) ||
         dynamic_cast<const Balloon*>(element) || dynamic_cast<const Bubble*>(element) ||
         dynamic_cast<const Tail*>(element) || dynamic_cast<const Shape*>(element) ||
         dynamic_cast<const Stamp*>(element) || dynamic_cast<const Image*>(element) ||
         dynamic_cast<const GroupElement*>(element) || dynamic_cast<const Lettering*>(element);
}

// A missing entry or one that is not text becomes an empty string, which the import treats as no
// path.
QString stringOf(const Value& value) {
  const QString* text = value.stringValue();
  return text ? *text : QString();
}

// The added slash keeps "/a/pics" from matching "/a/pics2/x.png", and cleaning the path resolves
// ".." before the comparison. An empty folder is refused first, as it would otherwise become "/"
// and match every absolute path.
bool pathIsInside(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  QString cleanFolder = QDir::cleanPath(folder) + QLatin1Char('/');
  return QDir::cleanPath(path).startsWith(cleanFolder);
}

}  // namespace

// Reduces a selection to the elements worth archiving, so that nothing is copied twice. A part
// such as a bubble is replaced by its main element, and a member of a selected assembly is dropped
// because the assembly brings it along. The result is ordered back to front whatever the order of
// selection.
std::vector<Element*> ZCKSmartCopyPaster::adjustArrayForCopy(const std::vector<Element*>& elements) {
  ZVLogDebug("array to prune: %@", Value(qint64(elements.size())));
  std::vector<Element*> result;
  for (Element* element : elements) {
    if (!element->isMainElement()) {
      appendElementIfAbsent(result, element->mainElement());
    } else if (heldByAssemblyIn(elements, element)) {
      ZVLogDebug("pruning %@", element->description());
    } else if (element->isImage() && element->shouldClip() && element->panel() &&
               std::find(elements.begin(), elements.end(), static_cast<Element*>(element->panel())) != elements.end()) {
      // The image is left to its panel, which is also in the selection: the panel's own turn adds
      // the elements that refer to it.
      ZVLogDebug("deferring image %@", element->description());
    } else {
      appendElementIfAbsent(result, element);
    }
    // Runs for each panel in the selection, even one pruned above, so that what refers to it is
    // copied as well. appendElementIfAbsent keeps out those already added.
    if (auto* panel = dynamic_cast<Panel*>(element); panel && panel->page())
      for (Element* referring : panel->page()->elementsReferencingPanel(panel)) appendElementIfAbsent(result, referring);
  }
  return sortedBackToFront(result);
}

QByteArray ZCKSmartCopyPaster::archiveElements(const std::vector<Element*>& elements) {
  auto array = makeArray();
  for (Element* element : elements) array->push_back(Value(element));
  return archiveRootObject(Value(array));
}

// The archiver writes to a file, so the XML passes through a temporary folder. The bytes are read
// before the folder object goes out of scope and removes it. Any failure gives an empty array.
QByteArray ZCKSmartCopyPaster::archiveRootObject(const Value& root) {
  // Done before both writing and reading, so that the archiver can match model classes with their
  // names.
  registerModelClasses();
  QTemporaryDir folder;
  QString file = folder.filePath(QStringLiteral("archive.xml"));
  if (!folder.isValid() || !ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(root, file, ArchivePrefix, ArchiveURL))
    return {};
  return FileManager::readFile(file).value_or(QByteArray());
}

Value ZCKSmartCopyPaster::unarchiveRootObject(const QByteArray& data) {
  if (data.isEmpty()) return {};
  registerModelClasses();
  auto warnings = makeArray();
  return ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(data, ArchivePrefix, QString(), warnings);
}

// Data that holds no array gives an empty list, the same result as an array with one unsuitable
// item, so callers see a single kind of failure.
std::vector<Ref<Element>> ZCKSmartCopyPaster::unarchiveElements(const QByteArray& data) {
  ArrayPtr array = unarchiveRootObject(data).array();
  if (!array) return {};
  std::vector<Ref<Element>> elements;
  for (const Value& item : *array) {
    Ref<Element> element = item.asRef<Element>();
    // All or nothing: a copy with anything else in it is not ours.
    if (!element || !isCopyableElement(element.get())) return {};
    elements.push_back(element);
  }
  return elements;
}

// Builds a binary property list that maps each image ID to a file name and path, alongside the
// source document's folders. It holds no picture data, so the files must still exist when the
// paste happens. Handles without a known file are left out.
QByteArray ZCKSmartCopyPaster::pictureDirectoryForElements(Comic& comic, const std::vector<Element*>& elements) {
  ImageManager* manager = comic.imageManager();
  if (!manager) return {};
  auto images = makeDictionary({});
  for (const Ref<ImageHandle>& handle : manager->handlesOfImagesUsedByElements(elements)) {
    if (!handle) continue;
    Ref<ImageFile> file = manager->imageFileForID(handle->imageID());
    if (!file) continue;
    images->set(handle->imageID(),
                Value(makeDictionary({{QStringLiteral("name"), Value(file->name())}, {QStringLiteral("path"), Value(file->path())}})));
  }
  auto directory = makeDictionary({{WorkingImageDirKey, Value(manager->workingImageDir())}, {ImagesKey, Value(images)}});
  if (!manager->packagedImageDir().isEmpty()) directory->set(PackageImageDirKey, Value(manager->packagedImageDir()));
  return PropertyListSerialization::dataWithPropertyList(Value(directory), PropertyListFormat::Binary);
}

// Returns true when there is nothing to import as well as when everything was copied; false means
// at least one picture failed.
bool ZCKSmartCopyPaster::importPicturesFromDirectory(Comic& comic, const QByteArray& data, Ref<Error>* error) {
  ImageManager* manager = comic.imageManager();
  DictionaryPtr directory = PropertyListSerialization::propertyListWithData(data).dictionary();
  if (!manager || !directory) return true;
  QString sourceFolder = stringOf(directory->get(WorkingImageDirKey));
  // The same working folder means the paste goes back into the source document, which has these
  // pictures already.
  if (QDir::cleanPath(sourceFolder) == QDir::cleanPath(manager->workingImageDir())) return true;
  QString packageFolder = stringOf(directory->get(PackageImageDirKey));
  DictionaryPtr images = directory->get(ImagesKey).dictionary();
  if (!images) return true;
  std::vector<QString> known = manager->imageIDs();
  bool allCopied = true;
  for (const QString& imageID : images->keys()) {
    // A picture the target already has under this ID is kept and not copied again.
    if (std::find(known.begin(), known.end(), imageID) != known.end()) continue;
    DictionaryPtr entry = images->get(imageID).dictionary();
    if (!entry) continue;
    QString source = stringOf(entry->get(QStringLiteral("path")));
    // The directory comes from the pasteboard: only pictures inside the source
    // document's own folders are copied, never an arbitrary file it names.
    if (!pathIsInside(source, sourceFolder) && !pathIsInside(source, packageFolder)) source.clear();
    // With no usable path, the picture is looked for by name in the package folder. Taking just
    // the file name strips any folders, so "x/../b.png" is looked up as "b.png".
    if (source.isEmpty() && !packageFolder.isEmpty()) {
      QString name = QFileInfo(stringOf(entry->get(QStringLiteral("name")))).fileName();
      if (!name.isEmpty()) source = packageFolder + QLatin1Char('/') + name;
    }
    Ref<ZVImage> picture = source.isEmpty() ? nullptr : ZVImage::createByReferencingFile(source);
    QFileInfo info(source);
    // Avoids a clash with a file of the same name in the target's working folder.
    QString name = manager->freeNameForBaseExtension(info.completeBaseName(), info.suffix());
    QString destination = manager->workingImageDir() + QLatin1Char('/') + name;
    Ref<Error> copyError;
    // The order matters: the source must open as a valid picture before it is copied, and it is
    // tracked only once the copy exists. An empty source leaves picture null, so no copy is tried.
    if (!picture || !picture->isValid() || !FileManager::copyItem(source, destination, &copyError) ||
        !manager->trackImageAtLocationWithID(destination, imageID)) {
      ZVLogWarn("failed to copy pasted picture %@ to %@", source, destination);
      // Only the first failure is reported to the caller; the loop goes on, so one bad picture
      // does not hold back the others.
      if (allCopied && error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotCopyFile, source);
      allCopied = false;
      continue;
    }
    manager->addPackagedFilename(name);
  }
  return allCopied;
}

}  // namespace vg
