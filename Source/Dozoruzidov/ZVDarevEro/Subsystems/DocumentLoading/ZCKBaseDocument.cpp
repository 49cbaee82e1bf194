#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/PackageThumbnails.h"
#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Text/RichText.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBaseDocument)

namespace {
const QString ModelVersionKey = QStringLiteral("ModelVersion");
const QString DirtyPagesKey = QStringLiteral("dirtyPages");
constexpr uint64_t OldestModelVersion = 100;
constexpr int32_t UnreadableArchiveError = -1006;

bool isTemplateType(const QString& type) { return type == ZCKTemplateUTIType || type == ZCK2TemplateUTIType; }

bool startsAsArchive(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(4);
  return head == QByteArray("fXgV") || head == QByteArray("PK\x03\x04", 4);
}
}  // namespace

ZCKBaseDocument::ZCKBaseDocument() : m_script(make<Script>()) {
  registerModelClasses();
  m_script->setText(AttributedString::withString().get());
}

void ZCKBaseDocument::markPageDirty(Page* page) {
  if (!page) return;
  for (const Ref<Page>& dirty : m_dirtyPages)
    if (dirty.get() == page) return;
  m_dirtyPages.push_back(Ref<Page>(page));
}

uint64_t ZCKBaseDocument::savedDocumentModelVersion(const QString& packagePath) {
  DictionaryPtr info = Comic::infoPListForPath(packagePath);
  Value version = info ? info->get(ModelVersionKey) : Value();
  return version.isNumber() ? uint64_t(std::max<int64_t>(0, version.toInt64())) : OldestModelVersion;
}

bool ZCKBaseDocument::readFromContents(const QString& path, const QString& type, Ref<Error>* error) {
  bool isDirectory = false;
  FileManager::fileExists(path, &isDirectory);
  if (isDirectory) return readFromPackage(path, type, error);
  if (!startsAsArchive(path)) {
    setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableArchiveError, path));
    return false;
  }
  // The archive is unpacked into a private folder that the document then reads.
  Ref<Error> unpackError;
  QString storage = FileManager::createTemporaryDirectory(QStringLiteral("vignora-document"), &unpackError);
  bool ok = !storage.isEmpty() &&
            ZVTarchive::unarchivePathToPathProgressDelegate(path, storage, nullptr, &unpackError) &&
            readFromPackage(storage, ZCKDocumentUTIType, error);
  if (!storage.isEmpty()) FileManager::removeItem(storage);
  if (!ok && error && !*error) setError(error, ZVFileIOError::fileIOErrorWithPath(UnreadableArchiveError, path));
  return ok;
}

bool ZCKBaseDocument::readFromPackage(const QString& path, const QString& type, Ref<Error>* error) {
  bool valid = FileManager::fileExists(Script::scriptRTFForPath(path)) ||
               FileManager::fileExists(path + QStringLiteral("/Contents/Resources/en.lproj/script.rtf")) ||
               !Comic::indexXMLForPath(path).isEmpty();
  if (!valid) {
    setError(error, documentError(FileReadCorruptFileError, QStringLiteral("It doesn't seem to be a valid document."), path));
    return false;
  }
  uint64_t version = savedDocumentModelVersion(path);
  if (version > kZVComicLatestModelVersion) {
    setError(error, documentError(FileReadCorruptFileError,
                                  QStringLiteral("This file was created with a more recent version of the app."), path));
    return false;
  }

  // Everything is read aside and installed only when the whole read has succeeded.
  Ref<Script> script;
  if (FileManager::fileExists(Script::scriptXMLForPath(path))) script = Script::scriptWithContentsOfFile(path);
  if (!script) {
    script = make<Script>();
    if (auto rtf = FileManager::readFile(Script::scriptRTFForPath(path))) script->setText(attributedStringFromRTF(*rtf).get());
  }

  Ref<Comic> comic;
  std::vector<Ref<Page>> dirty;
  if (!Comic::indexXMLForPath(path).isEmpty()) {
    comic = Comic::comicWithContentsOfFile(path);
    if (!comic) {
      setError(error, documentError(FileReadCorruptFileError, QStringLiteral("Unable to load the Vignora data file."), path));
      return false;
    }
    const auto& pages = comic->pages();
    // A page without a usable stored thumbnail is stale.
    for (size_t i = 0; i < pages.size(); ++i) {
      QString base = path + QStringLiteral("/Thumbnails/") + pageThumbnailName(i);
      bool usable = false;
      for (const char* extension : {".jpg", ".tiff"}) {
        QString file = base + QString::fromLatin1(extension);
        if (!FileManager::fileExists(file)) continue;
        QImageReader reader(file);
        QSize size = reader.size();
        usable = size.width() > 0 && size.height() > 0;
        if (usable) pages[i]->setThumbnail(ZVImage::createByReferencingFile(file));
        break;
      }
      if (!usable) dirty.push_back(Ref<Page>(pages[i].get()));
    }
    DictionaryPtr info = Comic::infoPListForPath(path);
    ArrayPtr indexes = info ? info->get(DirtyPagesKey).array() : nullptr;
    if (indexes) {
      for (const Value& index : *indexes) {
        if (!index.isNumber()) continue;
        int64_t i = index.toInt64();
        if (i < 0 || i >= int64_t(pages.size())) continue;
        Ref<Page> page(pages[size_t(i)].get());
        if (std::none_of(dirty.begin(), dirty.end(), [&](const Ref<Page>& p) { return p.get() == page.get(); }))
          dirty.push_back(page);
      }
    }
  }

  m_script = script;
  if (comic) m_comic = comic;
  m_dirtyPages = std::move(dirty);
  m_opensAsUntitledCopy = isTemplateType(type) || version < kZVComicLatestModelVersion;
  undoManager()->removeAllActions();
  return true;
}

void ZCKBaseDocument::documentDidRead() {
  if (!m_opensAsUntitledCopy) return;
  setFilePath(QString());
  setFileType(preferredSaveType());
}

bool ZCKBaseDocument::writeToContents(const QString& path, const QString& type, SaveOperationType, Ref<Error>* error) {
  if (type == ZCKArchiveUTIType) {
    // The package is written beside the archive's place, packed, then removed.
    QString package = path + QStringLiteral(".package");
    bool ok = writeToContents(package, ZCKDocumentUTIType, SaveOperationType::SaveTo, error) &&
              ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, path, {}, error);
    FileManager::removeItem(package);
    return ok;
  }
  if (!FileManager::createDirectory(path + QStringLiteral("/Contents"), true, error)) return false;
  if (!FileManager::writeFileAtomically(path + QStringLiteral("/Contents/PkgInfo"), "????????", error)) return false;
  if (!m_script->writeToPackage(path, error)) return false;

  auto info = makeDictionary({{ModelVersionKey, Value(int64_t(kZVComicLatestModelVersion))}});
  if (m_comic) {
    QString index = path + QStringLiteral("/index.xml.gz");
    if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(m_comic), index, QStringLiteral("xg"),
                                                                        QString::fromLatin1(zvxml::XGNamespaceURI))) {
      setError(error, Error::posix(EIO, index));
      return false;
    }
    if (!FileManager::createDirectory(path + QStringLiteral("/Images"), false, error)) return false;
    if (!writePackageThumbnails(*m_comic, path, error)) return false;
    const auto& pages = m_comic->pages();
    ValueArray dirty;
    const std::vector<Ref<Page>> dirtyPages = m_dirtyPages;  // the save works on a snapshot
    for (const Ref<Page>& page : dirtyPages) {
      auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.get() == page.get(); });
      if (it != pages.end()) dirty.push_back(Value(int64_t(it - pages.begin())));
    }
    if (!dirty.empty()) info->set(DirtyPagesKey, Value(makeArray(std::move(dirty))));
    bool hasPanels = false;
    if (!pages.empty())
      for (const auto& element : pages.front()->elements())
        if (dynamic_cast<Panel*>(element.get())) hasPanels = true;
    info->set(QStringLiteral("hasPanels"), Value(hasPanels));
  }
  QByteArray plist = PropertyListSerialization::dataWithPropertyList(Value(info), PropertyListFormat::XML, error);
  if (plist.isEmpty()) return false;
  return FileManager::writeFileAtomically(path + QStringLiteral("/info.plist"), plist, error);
}

}  // namespace vg
