// A comic document without windows: reads and writes the package folder that holds a
// comic, its script and the list of pages whose thumbnails are stale.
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
  void setComic(Ref<Comic> comic) { m_comic = std::move(comic); }
  Script* script() const { return m_script.get(); }
  bool isReadOnly() const { return m_readOnly; }
  void setReadOnly(bool flag) { m_readOnly = flag; }
  // Pages whose stored thumbnails are stale, each once.
  const std::vector<Ref<Page>>& dirtyPages() const { return m_dirtyPages; }
  void markPageDirty(Page* page);

  // The model version recorded in a package; 100 when it records none.
  static uint64_t savedDocumentModelVersion(const QString& packagePath);

 protected:
  bool readFromContents(const QString& path, const QString& type, Ref<Error>* error) override;
  bool writeToContents(const QString& path, const QString& type, SaveOperationType operation,
                       Ref<Error>* error) override;
  void documentDidRead() override;

 private:
  bool readFromPackage(const QString& path, const QString& type, Ref<Error>* error);
  DictionaryPtr infoPList() const;

  Ref<Comic> m_comic;
  Ref<Script> m_script;
  std::vector<Ref<Page>> m_dirtyPages;
  bool m_readOnly = false;
  bool m_opensAsUntitledCopy = false;
};

}  // namespace vg
