// The warnings of an opened document: its load warnings followed by one warning per
// picture kept outside the package that is found nowhere, and the reconnection of those
// pictures from a folder the user points at. A panel shows the list through the hook.
#pragma once
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Comic;
class ImageFile;

inline const QString DocumentWarningTypeKey = QStringLiteral("type");
inline const QString DocumentWarningDescriptionKey = QStringLiteral("description");
inline const QString DocumentWarningImageFileKey = QStringLiteral("imageFile");

class ZCKDocumentWarnings {
 public:
  // Texts the panel shows.
  static QString missingImageType() { return QStringLiteral("Missing Image"); }
  static QString findImageTitle() { return QStringLiteral("Find Image"); }
  static QString imagesNotFoundTitle() { return QStringLiteral("Images not found"); }
  static QString imagesNotFoundMessage() { return QStringLiteral("Please choose another folder"); }

  ZCKDocumentWarnings(const std::vector<DictionaryPtr>& warnings, Comic* comic);

  const std::vector<DictionaryPtr>& warnings() const { return m_warnings; }
  // Whether the warning of the row is a missing picture, which a folder can resolve.
  bool canResolveWarningAt(size_t row) const;
  // Points every missing picture whose file lies in the folder at that file and removes
  // its warning; answers how many were found (none: the panel says "Images not found").
  size_t reconnectImagesFromFolder(const QString& folder);
  void clearAllDocumentWarnings();

  // Called whenever the list changes.
  std::function<void()> warningsChanged;

 private:
  void announceChange() {
    if (warningsChanged) warningsChanged();
  }
  std::vector<DictionaryPtr> m_warnings;
  Ref<Comic> m_comic;
};

}  // namespace vg
