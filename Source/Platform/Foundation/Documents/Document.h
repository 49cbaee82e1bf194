// A headless document: where it lives, its type, whether it has unsaved changes, its undo
// manager, and saving that never damages the file it replaces.
#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/SerializationError.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Foundation/UndoManager.h"

namespace vg {

enum class DocumentChangeType { Done, Undone, Redone, Cleared };
enum class SaveOperationType { Save, SaveAs, SaveTo, Autosave };

// An autosaved copy left behind by a process that ended without closing its document.
struct AutosavedDocument {
  QString recordPath;     // the record beside the copy
  QString autosavePath;   // the copy, inside the autosave folder
  QString autosaveType;
  QString originalPath;   // empty for a document never saved
  QString originalType;
  QString displayName;
  double savedAt = 0;     // seconds since 1970
};

// Posted by a document (the object) whose changes to save, file or type changed: for
// its window's edited mark and title.
extern const QString DocumentDidChangeStateNotification;

class Document : public Object {
  VG_OBJECT(Document, Object)
 public:
  Document() = default;
  // Stops the autosave timer; an autosaved copy stays for recovery.
  ~Document() override;

  const QString& filePath() const { return m_filePath; }
  void setFilePath(const QString& path) { m_filePath = path; }
  const QString& fileType() const { return m_fileType; }
  void setFileType(const QString& type) { m_fileType = type; }
  // The file's name without its extension, or "Untitled" for a document never saved.
  virtual QString displayName() const;

  int changeCount() const { return m_changeCount; }
  bool isDocumentEdited() const { return m_changeCount != 0; }
  void updateChangeCount(DocumentChangeType change);

  // Made on first use; set one to share or replace it. The document counts its changes
  // through it: each group of changes closed counts as done, each undo and redo as such.
  UndoManager* undoManager();
  void setUndoManager(Ref<UndoManager> manager);

  // Reads the document from `path`. The document is unchanged when reading fails.
  bool readFromPath(const QString& path, const QString& type, Ref<Error>* error = nullptr);

  // Writes into a private folder beside `path`, then renames the result over `path`; the
  // previous file stays as it was when any step fails. A save or a save-as adopts the new
  // place and clears the change count; a save-to and an autosave leave both alone.
  bool saveToPath(const QString& path, const QString& type, SaveOperationType operation,
                  Ref<Error>* error = nullptr);
  // Saves to the document's own file and type.
  bool save(Ref<Error>* error = nullptr);

  // Saves as saveToPath does, but only the part of the write that reads the document
  // runs on the caller's (main) thread; the rest of the file work runs on a worker while
  // the main loop goes on. `completion` runs on the main thread afterwards. Changes made
  // while the save runs stay as changes to save. A save asked for while another runs
  // waits for it first. Without a main loop the whole save runs at once.
  using SaveCompletion = std::function<void(bool saved, Error* error)>;
  void saveToPathAsynchronously(const QString& path, const QString& type, SaveOperationType operation,
                                SaveCompletion completion = {});
  bool isSaving() const { return m_runningSave != nullptr; }
  // Blocks until the running save, if any, has finished and its completion has run.
  void waitForSaveToFinish();

  // Autosave (DocumentAutosave.cpp): while enabled, the autosaving delay after a change
  // that the last copy lacks, a copy goes into the per-user autosave folder, never over
  // the document's own file.
  void enableAutosave();
  void disableAutosave();
  bool autosavingIsEnabled() const { return m_autosaveEnabled; }
  // Whether an autosave waits for its delay to pass.
  bool autosaveIsScheduled() const { return m_autosaveTimer != nullptr; }
  // Seconds from a change to its autosave, for every document (30 by default).
  static double autosavingDelay();
  static void setAutosavingDelay(double seconds);
  // Writes the copy when there are changes the last copy lacks; true when nothing was needed.
  bool autosaveIfNeeded(Ref<Error>* error = nullptr);
  // The current autosaved copy; empty when there is none.
  const QString& autosavedContentsPath() const { return m_autosavePath; }
  // Removes the autosaved copy and its record.
  void discardAutosavedContents();
  // Reads an autosaved copy and takes over its original place and type, with changes to
  // save; the copy stays until the document is saved or closed.
  bool restoreFromAutosave(const AutosavedDocument& autosave, Ref<Error>* error = nullptr);
  // Ends the document's life normally: no autosave timer, no autosaved copy left behind.
  virtual void close();
  // "$XDG_STATE_HOME/vignora/Autosave" (XDG_STATE_HOME defaults to ~/.local/state).
  static QString autosaveFolder();
  // The file a process that wrote copies keeps locked while it runs
  // ("$XDG_STATE_HOME/vignora/Processes/<pid>.lock").
  static QString processLockPath(int64_t pid);
  // Copies left by processes that are no longer running, newest first.
  static std::vector<AutosavedDocument> recoverableAutosaves();
  static void removeAutosave(const AutosavedDocument& autosave);

  // Rereads the file, dropping unsaved changes and undo history on success.
  bool revertToContentsOfPath(const QString& path, const QString& type, Ref<Error>* error = nullptr);

 protected:
  // Subclasses read a whole file or folder; on failure they leave their state as it was.
  virtual bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) = 0;
  // Subclasses write a new file or folder at `path`, which does not exist yet.
  virtual bool writeToContents(const QString& path, const QString& type, SaveOperationType operation,
                               Ref<Error>* error) = 0;
  // The file work a save leaves for a worker thread; it must not touch the document.
  using ContentsFinisher = std::function<bool(Ref<Error>*)>;
  // For an asynchronous save: writes at `path` what needs the document's state and may
  // leave the rest in `finisher`, which runs afterwards on a worker (or at once without a
  // main loop). By default the whole of writeToContents runs here.
  virtual bool prepareContents(const QString& path, const QString& type, SaveOperationType operation,
                               ContentsFinisher* finisher, Ref<Error>* error) {
    (void)finisher;
    return writeToContents(path, type, operation, error);
  }
  // While a save writes its contents: the path they go to once written, whose present
  // item (if any) they replace and which is then deleted.
  const QString& replacedItemPath() const { return m_replacedItemPath; }
  // Called after a successful read, once the file path and type are recorded.
  virtual void documentDidRead() {}
  // The type autosaved copies are written in; the document's own type by default.
  virtual QString autosavingFileType() const { return m_fileType; }
  // Waits for a running save's file work to end, without completing the save: for a
  // subclass's destructor, before the state that work may read goes away.
  void joinRunningSave();

 private:
  struct SaveJob;
  // A synchronous save writes the whole of writeToContents here; an asynchronous one
  // leaves prepareContents' finisher for its worker.
  std::shared_ptr<SaveJob> beginSave(const QString& path, const QString& type, SaveOperationType operation,
                                     bool asynchronous, Ref<Error>* error);
  static bool finishSaveWork(SaveJob& job, Ref<Error>* error);
  bool endSave(SaveJob& job, bool written, Ref<Error> writeError, Ref<Error>* error);
  void completeRunningSave();
  // Autosave's part before and after the write.
  bool prepareAutosave(QString* path, QString* type, Ref<Error>* error);
  bool recordAutosave(const QString& path, const QString& type, uint64_t changeSerial, Ref<Error>* error);
  std::shared_ptr<SaveJob> m_runningSave;
  void observeUndoManager(UndoManager* manager, bool start);
  void scheduleAutosave();
  QString m_filePath;
  QString m_fileType;
  QString m_replacedItemPath;
  int m_changeCount = 0;
  Ref<UndoManager> m_undoManager;
  uint64_t m_countedDoneGroups = 0;  // the undo manager's done groups already counted
  bool m_autosaveEnabled = false;
  Ref<Timer> m_autosaveTimer;       // the pending autosave
  QString m_autosavePath;
  QString m_autosaveRecordPath;
  uint64_t m_changeSerial = 0;      // counts every change, undo and redo
  uint64_t m_autosavedSerial = 0;
};

// An error with a message for the user, in the platform's Cocoa domain.
Ref<Error> documentError(int64_t code, const QString& description, const QString& path = {});
inline constexpr int64_t FileReadUnknownError = 256;
inline constexpr int64_t FileReadCorruptFileError = 259;
inline constexpr int64_t FileWriteUnknownError = 512;

}  // namespace vg
