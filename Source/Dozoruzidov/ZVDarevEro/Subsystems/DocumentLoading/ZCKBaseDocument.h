// A comic document without windows: reads and writes the package folder that holds a
// comic, its script, its pictures and the list of pages whose thumbnails are stale.
// While open, the document's pictures live in a private working folder of its own.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Platform/Foundation/Documents/Document.h"

namespace vg {

inline const QString ZCKArchiveUTIType = QStringLiteral("com.zevrant.vignora.format.archive");
inline const QString ZCKDocumentUTIType = QStringLiteral("com.zevrant.vignora.format.bundle");
inline const QString ZCKTemplateUTIType = QStringLiteral("com.zevrant.vignora.format.template");
inline const QString ZCK2TemplateUTIType = QStringLiteral("com.zevrant.vignora2.template");

class ZCKBaseDocument : public Document {
  VG_OBJECT(ZCKBaseDocument, Document)
 public:
  ZCKBaseDocument();
  static QString preferredSaveType() { return ZCKDocumentUTIType; }

  Comic* comic() const { return m_comic.get(); }
  // Installs the comic; its pictures live in the working folder from then on.
  void setComic(Ref<Comic> comic);
  Script* script() const { return m_script.get(); }
  bool isReadOnly() const { return m_readOnly; }
  void setReadOnly(bool flag) { m_readOnly = flag; }
  // Pages whose stored thumbnails are stale, each once.
  const std::vector<Ref<Page>>& dirtyPages() const { return m_dirtyPages; }
  void markPageDirty(Page* page);

  // The document's private working folder, made on first use from the display name;
  // empty, with the error, when none can be made.
  QString workingStorage(Ref<Error>* error = nullptr);
  // Removes the working folder; the document is not used afterwards.
  void close();

  // The model version recorded in a package; 100 when it records none.
  static uint64_t savedDocumentModelVersion(const QString& packagePath);

 protected:
  bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) override;
  bool writeToContents(const QString& path, const QString& type, SaveOperationType operation,
                       Ref<Error>* error) override;
  void documentDidRead() override;

 private:
  bool readArchiveOrPackage(const QString& path, bool isDirectory, const QString& type, const QString& storage,
                            Ref<Error>* error);
  bool readFromPackage(const QString& path, const QString& type, const QString& storage, Ref<Error>* error);
  bool bringPicturesIn(Comic& comic, const QString& packagePath, const QString& storage, bool isTemplate,
                       Ref<Error>* error);
  bool writeComic(const QString& path, const QString& type, Ref<Error>* error);

  QString m_workingStorage;
  Ref<Comic> m_comic;
  Ref<Script> m_script;
  std::vector<Ref<Page>> m_dirtyPages;
  bool m_readOnly = false;
  bool m_opensAsUntitledCopy = false;
};

}  // namespace vg
