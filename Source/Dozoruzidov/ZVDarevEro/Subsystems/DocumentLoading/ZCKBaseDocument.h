// A comic document without windows: reads and writes the package folder that holds a
// comic, its script, its pictures and the list of pages whose thumbnails are stale.
// While open, the document's pictures live in a private working folder of its own.
#pragma once
#include <functional>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKPageCleaningOperation.h"
#include "Platform/Foundation/Documents/Document.h"
#include "Platform/Foundation/Timer.h"

namespace vg {

inline const QString ZCKArchiveUTIType = QStringLiteral("com.zevrant.vignora.format.archive");
inline const QString ZCKDocumentUTIType = QStringLiteral("com.zevrant.vignora.format.bundle");
inline const QString ZCKTemplateUTIType = QStringLiteral("com.zevrant.vignora.format.template");
inline const QString ZCK2TemplateUTIType = QStringLiteral("com.zevrant.vignora2.template");
inline const QString ZCK1TemplateUTIType = QStringLiteral("com.zevrant.vignora.template");
// The domain of the errors a document read reports of its own.
inline const QString ZCKDocumentErrorDomain = QStringLiteral("com.zevrant.vignora");

class ZCKBaseDocument : public Document {
  VG_OBJECT(ZCKBaseDocument, Document)
 public:
  ZCKBaseDocument();
  ~ZCKBaseDocument() override;
  // The type a new or converted document is saved in: the single-file archive, or the
  // package when the user default "NewDocumentSaveAsPackage" is set.
  static QString preferredSaveType();
  // The preferred save type of the document's own class: a subclass that answers the
  // class method differently overrides this too, so reading a document sees its answer.
  virtual QString classPreferredSaveType() const { return preferredSaveType(); }

  Comic* comic() const { return m_comic.get(); }
  // The warnings the last successful read gave ("type", "description"), in order: the
  // start of the document's warning list.
  const std::vector<DictionaryPtr>& loadWarnings() const { return m_loadWarnings; }
  // Installs the comic; its pictures live in the working folder from then on. Unless the
  // document is read-only, the comic's changes register on the document's undo manager
  // and count as the document's changes.
  void setComic(Ref<Comic> comic);
  Script* script() const { return m_script.get(); }
  // Reads only the comic of a package or archive (a template's, when the type is a
  // template type) into this document, which keeps its script; its pictures come into
  // the working folder. False with the error when the file holds no comic or cannot be
  // read; the document is then as it was.
  bool readComicFromURL(const QString& path, const QString& type, Ref<Error>* error);
  bool isReadOnly() const { return m_readOnly; }
  void setReadOnly(bool flag) { m_readOnly = flag; }
  // Pages whose stored thumbnails are stale, each once.
  const std::vector<Ref<Page>>& dirtyPages() const { return m_dirtyPages; }
  void markPageAsDirty(Page* page);
  // The comic's pages from index from up to, not including, to.
  void markDirtyPagesFrom(int64_t from, int64_t to);

  // The document's private working folder, made on first use from the display name;
  // empty, with the error, when none can be made.
  QString workingStorage(Ref<Error>* error = nullptr);
  // The model version recorded in a package; 100 when it records none.
  static uint64_t savedDocumentModelVersion(const QString& packagePath);

  // Stops page cleaning and autosave, drops the autosaved copy and removes the working
  // folder; the document is not used afterwards.
  void close() override;

  // Page cleaning (ZCKBaseDocument+PageCleaning.cpp): every two seconds one stale page is
  // queued and rendered on the main thread when the loop is idle; dirtyPages changes only
  // on the main thread.
  void enablePageCleaning();
  void disablePageCleaning();
  bool pageCleaningIsEnabled() const { return m_syncTimer != nullptr; }
  // Stops cleaning and cancels every queued render; nothing is delivered afterwards.
  void shutdownPageCleaning();
  // The renders queued and not yet run.
  std::vector<Ref<ZCKPageCleaningOperation>> pageCleaningQueue() const { return m_cleaningQueue; }
  // Renders the page now on the calling thread and drops it from dirtyPages; the image
  // reaches the page on the main thread's next pass.
  void cleanPage(Page* page);
  // Queues a render of the page, cancelling any earlier one of the same page.
  void updateThumbnailForPage(Page* page);
  // The timer's action: queues the first page of dirtyPages still in the comic.
  void syncPageThumbnail();
  void updatePageThumbnailFromCleaningOperation(ZCKPageCleaningOperation* operation);
  // Posts ZCKPageCleanedNotification for a page whose thumbnail was replaced.
  void announcePageThumbnail(Page* page);
  // The timer of the page cleaning while it is enabled.
  Timer* pageCleaningTimer() const { return m_syncTimer.get(); }
  // Asked before each tick; while it answers yes (the user drags or types) nothing is queued.
  void setRespondingToUserInputQuery(std::function<bool()> query) { m_respondingToUserInput = std::move(query); }

 protected:
  bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) override;
  bool writeToContents(const QString& path, const QString& type, SaveOperationType operation,
                       Ref<Error>* error) override;
  bool prepareContents(const QString& path, const QString& type, SaveOperationType operation,
                       ContentsFinisher* finisher, Ref<Error>* error) override;
  void documentDidRead() override;
  // Autosaved copies are package folders, whatever the document's own form.
  QString autosavingFileType() const override { return ZCKDocumentUTIType; }

 private:
  void installComic(Ref<Comic> comic);
  bool readArchiveOrPackage(const QString& path, bool isDirectory, const QString& type, const QString& storage,
                            Ref<Error>* error);
  // `ignoredItems`: links and special files found in the document, which a warning names.
  bool readFromPackage(const QString& path, const QString& type, const QString& storage, Ref<Error>* error,
                       const QStringList& ignoredItems);
  bool bringPicturesIn(Comic& comic, const QString& packagePath, const QString& storage, bool isTemplate,
                       Ref<Error>* error);
  // With `finisher`, the file work that needs no state of the document is left in it.
  bool writeContents(const QString& path, const QString& type, ContentsFinisher* finisher, Ref<Error>* error);
  // With `copyPictures`, the copying of the pictures is left in it instead of done here.
  // `sources`: where the package's files may come from without writing their bytes.
  bool writePackage(const QString& path, const QString& type, const PackageFileSources& sources,
                    ContentsFinisher* copyPictures, Ref<Error>* error);
  ContentsFinisher picturesCopier(const QString& path, bool asTemplate, const PackageFileSources& sources) const;
  // With `picturesLater`, the pictures are left to a finisher.
  bool writeComic(const QString& path, const QString& type, const PackageFileSources& sources,
                  const std::vector<Ref<Page>>& stale, bool picturesLater, Ref<Error>* error);
  void writeScriptPreview(const QString& path);

  QString m_workingStorage;
  Ref<Comic> m_comic;
  std::vector<DictionaryPtr> m_loadWarnings;
  Ref<Script> m_script;
  std::vector<Ref<Page>> m_dirtyPages;
  bool m_readOnly = false;
  bool m_opensAsUntitledCopy = false;
  bool m_readFromArchive = false;

  void runNextPageCleaningOperation();
  Ref<Timer> m_syncTimer;
  std::vector<Ref<ZCKPageCleaningOperation>> m_cleaningQueue;
  uint64_t m_cleaningTurn = 0;
  std::function<bool()> m_respondingToUserInput;
};

}  // namespace vg
