/*
 * Turns a selection into bytes for a pasteboard and checks what comes back before it enters a
 * document. On copying, the selection is pruned, then archived, and a separate property list
 * records where its pictures come from. On pasting, the archive is decoded as a whole or not at
 * all, element and text totals are held against fixed limits, and missing pictures are brought
 * over from the source document. The functions keep no state between calls, so the caller joins
 * the steps. Element data and picture data travel apart and are linked by the picture identifiers.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <unordered_set>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ElementLists.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Platform/Foundation/Bundle.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace vg {

namespace {

const QString ArchivePrefix = QStringLiteral("xg");
const QString ArchiveURL = QStringLiteral("http://vignora/xg");

// Only direct members are compared, and an assembly is not taken as holding itself.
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
  // Reading a copy depends on this list too: unarchiveElements gives up the whole paste at the
  // first top-level element that fails it, so a new kind of copyable element has to be added here.
  return dynamic_cast<const Panel*>(element) || dynamic_cast<const Caption*>(element) ||
         dynamic_cast<const Balloon*>(element) || dynamic_cast<const Bubble*>(element) ||
         dynamic_cast<const Tail*>(element) || dynamic_cast<const Shape*>(element) ||
         dynamic_cast<const Stamp*>(element) || dynamic_cast<const Image*>(element) ||
         dynamic_cast<const GroupElement*>(element) || dynamic_cast<const Lettering*>(element);
}

QString stringOf(const Value& value) {
  const QString* text = value.stringValue();
  return text ? *text : QString();
}

}  // namespace

// The tests look at the whole selection, not at the result so far, so the order of selection does
// not matter. With a panel P and a picture clipped into P selected, P is kept and the picture is
// deferred, whichever comes first.
std::vector<Element*> ZCKSmartCopyPaster::adjustArrayForCopy(const std::vector<Element*>& elements) {
  ZVLogDebug("array to prune: %@", Value(qint64(elements.size())));
  std::vector<Element*> result;
  for (Element* element : elements) {
    // Two tails of one balloon both lead to the same main element, which is then added once.
    if (!element->isMainElement()) {
      appendElementIfAbsent(result, element->mainElement());
    } else if (heldByAssemblyIn(elements, element)) {
      ZVLogDebug("pruning %@", element->description());
    } else if (element->isImage() && element->shouldClip() && element->panel() &&
               std::find(elements.begin(), elements.end(), static_cast<Element*>(element->panel())) != elements.end()) {
      ZVLogDebug("deferring image %@", element->description());
    } else {
      appendElementIfAbsent(result, element);
    }
    // This stands outside the chain above, so even a panel pruned because its assembly is copied
    // brings the elements that refer to it. Those are added without the pruning tests.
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

// The archiver writes to a file, so the bytes pass through a temporary folder that is deleted when
// this function returns; they must be read before that. A failed folder, archive or read all give
// empty bytes.
QByteArray ZCKSmartCopyPaster::archiveRootObject(const Value& root) {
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
  // The warnings are collected because the call takes a list for them, and are then dropped.
  auto warnings = makeArray();
  return ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(data, ArchivePrefix, QString(), warnings);
}

// An empty result can mean an empty array, a root that is no array or a refused element; the
// caller cannot tell these apart.
std::vector<Ref<Element>> ZCKSmartCopyPaster::unarchiveElements(const QByteArray& data) {
  ArrayPtr array = unarchiveRootObject(data).array();
  if (!array) return {};
  std::vector<Ref<Element>> elements;
  std::unordered_set<const Element*> seen;
  for (const Value& item : *array) {
    Ref<Element> element = item.asRef<Element>();
    // All or nothing: a copy with anything else in it is not ours, nor one that names
    // an element twice (an element has one place).
    if (!element || !isCopyableElement(element.get()) || !seen.insert(element.get()).second) return {};
    elements.push_back(element);
  }
  return elements;
}

namespace {

Ref<Error> pasteError(const QString& text) {
  return Error::create(ZCKDocumentErrorDomain, 0, makeDictionary({{LocalizedDescriptionKey, Value(text)}}));
}

// The elements and their members, each once, up to one past `limit`.
size_t countElements(const std::vector<Ref<Element>>& elements, size_t limit, size_t* characters) {
  std::vector<const Element*> pending;
  for (const Ref<Element>& e : elements) pending.push_back(e.get());
  std::unordered_set<const Element*> seen;
  // With a limit of 5000 the loop ends once 5001 elements have been seen, which is enough to know
  // that the limit is passed. The character total is then incomplete.
  while (!pending.empty() && seen.size() <= limit) {
    const Element* element = pending.back();
    pending.pop_back();
    // An element reached twice is counted once, and a group that contains itself cannot keep the
    // loop running.
    if (!element || !seen.insert(element).second) continue;
    if (auto* text = dynamic_cast<const TextElement*>(element)) {
      if (Ref<MutableAttributedString> string = text->string()) *characters += string->length();
    } else if (auto* lettering = dynamic_cast<const Lettering*>(element)) {
      *characters += size_t(lettering->string().size());
    }
    if (auto* assembly = dynamic_cast<const Assembly*>(element))
      for (const auto& member : assembly->elements()) pending.push_back(member.get());
  }
  return seen.size();
}

}  // namespace

Ref<Error> ZCKSmartCopyPaster::errorForOversizedPaste(const std::vector<Ref<Element>>& elements) {
  size_t characters = 0;
  // The element count has to be judged before the characters, because their total is complete only
  // when the walk was not cut short. Exactly 5000 elements still pass.
  const size_t count = countElements(elements, MaximumPastedElements, &characters);
  if (count > MaximumPastedElements)
    return pasteError(Bundle::localizedString(QStringLiteral("This paste holds more than %1 elements, more than one paste may "
                                                             "add. Copy and paste fewer at a time."))
                          .arg(MaximumPastedElements));
  return errorForOversizedText(characters);
}

Ref<Error> ZCKSmartCopyPaster::errorForOversizedText(size_t characters) {
  // The limit itself is allowed: 200000 characters give no error, 200001 do.
  if (characters <= MaximumPastedCharacters) return nullptr;
  return pasteError(Bundle::localizedString(QStringLiteral("This paste holds %1 characters of text; one paste may add at "
                                                           "most %2. Paste the text in parts."))
                        .arg(characters)
                        .arg(MaximumPastedCharacters));
}

QByteArray ZCKSmartCopyPaster::pictureDirectoryForElements(Comic& comic, const std::vector<Element*>& elements) {
  ImageManager* manager = comic.imageManager();
  // Without a manager the result is empty, and importImagesFromDirectory treats data holding no
  // dictionary as nothing to bring.
  if (!manager) return {};
  DictionaryPtr directory = manager->imageDirectoryForHandles(manager->handlesOfImagesUsedByElements(elements));
  return PropertyListSerialization::dataWithPropertyList(Value(directory), PropertyListFormat::Binary);
}

namespace {

// The document a picture directory comes from, for as long as the paste needs it: an
// open document of this program whose working folder the directory names, or else the
// package the directory names, read as a document of its own and closed afterwards.
// The pasteboard chooses among these; it never vouches for a folder itself.
class PictureSource {
 public:
  // Tries the cheapest sources first: an open document by its working folder, then one by its
  // packaged folder, and only then a package read from disk. When none fits, the manager stays
  // null and the caller must test for that.
  PictureSource(const QString& workingFolder, const QString& packageFolder) {
    m_manager = ImageManager::openManagerWithWorkingImageDir(workingFolder);
    if (m_manager || packageFolder.isEmpty()) return;
    m_manager = ImageManager::openManagerWithPackagedImageDir(packageFolder);
    if (m_manager) return;
    // "<package>/Images" of a real package folder, read the way any document is read.
    const QString images = QDir::cleanPath(packageFolder);
    // For "/a/b/Images/" the cleaned path is "/a/b/Images" and the package is "/a/b". Without the
    // cleaning, the trailing slash would leave the file name empty and the check for "Images"
    // would fail.
    const QString package = QFileInfo(images).path();
    if (QFileInfo(images).fileName() != QStringLiteral("Images") || !QDir::isAbsolutePath(images) ||
        !isRealFolder(package) || !isRealFolder(images))
      return;
    // The document is kept even when reading fails, so the destructor still closes it.
    m_document = make<ZCKBaseDocument>();
    // Set before reading, so that the source is opened as read-only from the start.
    m_document->setReadOnly(true);
    if (m_document->readFromPath(package, ZCKDocumentUTIType) && m_document->comic())
      m_manager = m_document->comic()->imageManager();
  }
  ~PictureSource() {
    // The reference to the manager is dropped before the document it came from is closed.
    m_manager = nullptr;
    if (m_document) m_document->close();
  }
  // A copy would share the document, and each destructor would close it.
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;
  ImageManager* manager() const { return m_manager.get(); }
  // A package read here rather than a document open in this program: its records of
  // pictures outside it are its author's word, not the user's.
  bool isReadPackage() const { return m_document != nullptr; }

 private:
  Ref<ZCKBaseDocument> m_document;
  Ref<ImageManager> m_manager;
};

// Why one picture of the paste was not brought along, for the user.
Ref<Error> pictureError(const QString& name, const char* reason) {
  // Both values go into one call of arg, which fills the two places in a single pass. A picture
  // whose name contains "%2" is therefore shown as it is, where chained calls would put the reason
  // into the name.
  return pasteError(Bundle::localizedString(QStringLiteral("The picture “%1” couldn’t be pasted: %2"))
                        .arg(name, Bundle::localizedString(QString::fromUtf8(reason))));
}

// Copies the source document's picture file into this one under a free name and enters
// it under the identifier; the reason, with nothing left behind, when it cannot be.
Ref<Error> copyDocumentPicture(ImageManager& manager, ImageManager& source, const ImageFile& record, const QString& imageID) {
  // The checks come before the copy and the copy before the tracking, so each failure has at most
  // one file to undo.
  const QString sourceFolder = source.workingImageDir();
  const QString sourceFile = joinInsideFolder(sourceFolder, record.name());
  if (sourceFile.isEmpty() || !isItemBelowRealFolders(sourceFolder, sourceFile, ZVItemKind::RegularFile))
    return pictureError(record.name(), "it is no file of the document it was copied from.");
  // Opening the source as a picture first keeps an unreadable file from ever being copied.
  Ref<ZVImage> picture = ZVImage::createByReferencingFile(sourceFile);
  if (!picture || !picture->isValid()) return pictureError(record.name(), "it is no picture this program reads.");
  QFileInfo info(record.name());
  // The base is everything up to the last dot: "page.one.png" gives "page.one" and "png". The free
  // name may differ from the recorded one, which does no harm because elements find the picture by
  // its identifier.
  const QString name = manager.freeNameForBaseExtension(info.completeBaseName(), info.suffix());
  const QString destination = joinInsideFolder(manager.workingImageDir(), name);
  if (destination.isEmpty() || !isRealFolder(manager.workingImageDir()))
    return pictureError(record.name(), "this document’s picture folder is missing.");
  Ref<Error> copyError;
  if (!copyRegularFile(sourceFile, destination, ZVDocumentPictureMaximumBytes, &copyError)) {
    ZVLogWarn("failed to copy pasted picture %@ to %@: %@", sourceFile, destination, Value(copyError.get()));
    return copyError ? copyError : pictureError(record.name(), "it could not be copied.");
  }
  // A copy that cannot be tracked is removed, or it would stay in the working folder with no
  // record pointing to it.
  if (!manager.trackImageAtLocationWithID(destination, imageID)) {
    FileManager::removeItem(destination);
    return pictureError(record.name(), "it could not be added to this document.");
  }
  manager.addPackagedFilename(name);
  // The new record starts without the source's details, so the original path and the orientation
  // setting are carried over. Finding no record here does not make the copy fail.
  if (Ref<ImageFile> entered = manager.documentImageFileForID(imageID)) {
    entered->setOriginalPath(record.originalPath());
    entered->setIgnoreImageOrientation(record.ignoreImageOrientation());
  }
  return nullptr;
}

}  // namespace

// True means that nothing stands in the way of the paste, including the cases with nothing to
// bring: no manager, unreadable data, the comic's own folder or an empty list.
bool ZCKSmartCopyPaster::importImagesFromDirectory(Comic& comic, const QByteArray& data, Ref<Error>* error) {
  ImageManager* manager = comic.imageManager();
  DictionaryPtr directory = PropertyListSerialization::propertyListWithData(data).dictionary();
  if (!manager || !directory) return true;
  const QString sourceFolder = stringOf(directory->get(ImageDirectoryWorkingImageDirKey));
  if (QDir::cleanPath(sourceFolder) == QDir::cleanPath(manager->workingImageDir())) return true;
  DictionaryPtr images = directory->get(ImageDirectoryImagesKey).dictionary();
  if (!images || images->keys().isEmpty()) return true;
  // Stores the reason only if the caller asked for one, and returns false so that it can end the
  // function in one statement.
  auto refuse = [&](const Ref<Error>& reason) {
    if (error) *error = reason;
    return false;
  };
  // Every identifier is checked before any file is touched; the names and paths the
  // directory gives are never used: the source document's own records say which files.
  const QStringList imageIDs = images->keys();
  // One unusable identifier refuses the whole list, even if this comic already has all the others.
  for (const QString& imageID : imageIDs)
    if (!isSafeImageIdentifier(imageID)) {
      ZVLogWarn("refusing pasted pictures: unusable identifier %@", imageID);
      return refuse(pasteError(Bundle::localizedString(
          QStringLiteral("The pictures of this paste couldn’t be brought along: their list is damaged."))));
    }
  std::vector<QString> known = manager->imageIDs();
  std::vector<QString> wanted;
  // With A and B in the directory and A already known here, only B is wanted; the comic keeps its
  // own picture for A.
  for (const QString& imageID : imageIDs)
    if (std::find(known.begin(), known.end(), imageID) == known.end()) wanted.push_back(imageID);
  if (wanted.empty()) return true;
  PictureSource source(sourceFolder, stringOf(directory->get(ImageDirectoryPackageImageDirKey)));
  // The packaged folder can lead back to this very comic even though the working folders differ,
  // and a document cannot serve as its own source.
  if (!source.manager() || source.manager() == manager) {
    ZVLogWarn("pasted pictures come from no document open here: %@", sourceFolder);
    return refuse(pasteError(Bundle::localizedString(QStringLiteral("The pictures of this paste couldn’t be brought "
                                                                    "along: they come from no document open here and "
                                                                    "from no document package."))));
  }
  bool allCopied = true;
  for (const QString& imageID : wanted) {
    Ref<ImageFile> record = source.manager()->documentImageFileForID(imageID);
    Ref<Error> reason;
    // A picture inside the source's package is copied; one outside it is only referred to where it
    // lies, and only if the source is open in this program.
    if (!record) {
      reason = pictureError(imageID, "the document it was copied from doesn’t hold it.");
    } else if (record->inPackage()) {
      reason = copyDocumentPicture(*manager, *source.manager(), *record, imageID);
    } else if (source.isReadPackage()) {
      // A picture outside a package read from disk is refused as a path of the
      // pasteboard's own would be: the package names it, the user never chose it.
      reason = pictureError(QFileInfo(record->path()).fileName(), "it lies outside the document it was copied from.");
    } else if (!manager->trackExternalImageFileWithID(*record, imageID)) {
      reason = pictureError(QFileInfo(record->path()).fileName(), "it could not be added to this document.");
    }
    if (!reason) continue;
    ZVLogWarn("failed to bring pasted picture %@ from %@", imageID, sourceFolder);
    // A failure does not end the loop. If A is brought and B and C fail, A stays, the caller gets
    // the reason for B, and the result is false.
    if (allCopied) refuse(reason);
    allCopied = false;
  }
  return allCopied;
}

}  // namespace vg
