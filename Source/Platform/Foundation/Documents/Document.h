// A headless document: where it lives, its type, whether it has unsaved changes, its undo
// manager, and saving that never damages the file it replaces.
#pragma once
#include <QString>

#include "Platform/Foundation/SerializationError.h"
#include "Platform/Foundation/UndoManager.h"

namespace vg {

enum class DocumentChangeType { Done, Undone, Redone, Cleared };
enum class SaveOperationType { Save, SaveAs, SaveTo, Autosave };

class Document : public Object {
  VG_OBJECT(Document, Object)
 public:
  Document() = default;

  const QString& filePath() const { return m_filePath; }
  void setFilePath(const QString& path) { m_filePath = path; }
  const QString& fileType() const { return m_fileType; }
  void setFileType(const QString& type) { m_fileType = type; }
  // The file's name without its extension, or "Untitled" for a document never saved.
  virtual QString displayName() const;

  int changeCount() const { return m_changeCount; }
  bool isDocumentEdited() const { return m_changeCount != 0; }
  void updateChangeCount(DocumentChangeType change);

  // Made on first use; set one to share or replace it.
  UndoManager* undoManager();
  void setUndoManager(Ref<UndoManager> manager) { m_undoManager = std::move(manager); }

  // Reads the document from `path`. The document is unchanged when reading fails.
  bool readFromPath(const QString& path, const QString& type, Ref<Error>* error = nullptr);

  // Writes into a private folder beside `path`, then renames the result over `path`; the
  // previous file stays as it was when any step fails. A save or a save-as adopts the new
  // place and clears the change count; a save-to and an autosave leave both alone.
  bool saveToPath(const QString& path, const QString& type, SaveOperationType operation,
                  Ref<Error>* error = nullptr);
  // Saves to the document's own file and type.
  bool save(Ref<Error>* error = nullptr);

  // Rereads the file, dropping unsaved changes and undo history on success.
  bool revertToContentsOfPath(const QString& path, const QString& type, Ref<Error>* error = nullptr);

 protected:
  // Subclasses read a whole file or folder; on failure they leave their state as it was.
  virtual bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) = 0;
  // Subclasses write a new file or folder at `path`, which does not exist yet.
  virtual bool writeToContents(const QString& path, const QString& type, SaveOperationType operation,
                               Ref<Error>* error) = 0;
  // Called after a successful read, once the file path and type are recorded.
  virtual void documentDidRead() {}

 private:
  QString m_filePath;
  QString m_fileType;
  int m_changeCount = 0;
  Ref<UndoManager> m_undoManager;
};

// An error with a message for the user, in the platform's Cocoa domain.
Ref<Error> documentError(int64_t code, const QString& description, const QString& path = {});
inline constexpr int64_t FileReadUnknownError = 256;
inline constexpr int64_t FileReadCorruptFileError = 259;
inline constexpr int64_t FileWriteUnknownError = 512;

}  // namespace vg
