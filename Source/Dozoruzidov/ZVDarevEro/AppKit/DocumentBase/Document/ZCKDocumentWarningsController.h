// The warnings of a comic's read, with one more for each picture kept outside the
// package that is no longer where it was; the user points at the folder the pictures
// are in now and every one found there is reconnected at once.
#pragma once
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDocumentWarningsController.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Comic;
class OpenPanel;

// The key of a missing picture's warning that holds its ImageFile.
inline const QString ZCKWarningImageFileKey = QStringLiteral("imageFile");

class ZCKDocumentWarningsController : public ZVDocumentWarningsController, public OutlineViewDelegate {
  VG_OBJECT(ZCKDocumentWarningsController, ZVDocumentWarningsController)

 public:
  ZCKDocumentWarningsController() = default;
  static void describe(ClassBuilder<ZCKDocumentWarningsController>&) {}
  // The given warnings followed by the comic's missing external pictures.
  static Ref<ZCKDocumentWarningsController> create(const std::vector<DictionaryPtr>& warnings, Comic* comic);
  // The base class's panel.
  QString nibName() const override { return QStringLiteral("ZVDocumentWarningsController"); }
  bool shouldRevealResolveWarningButton() const override { return true; }
  // The resolve button reads "Find Image" and waits for a missing picture's row.
  void awakeFromNib() override;
  // Enables the resolve button exactly for a missing picture's warning; always selects.
  bool shouldSelectRow(int row);
  void selectionDidChange(OutlineView& view) override;
  // Asks, in a sheet on the panel, for the folder the pictures are in now.
  void resolveWarning(Object* sender) override;
  // Reconnects every missing picture found in the chosen folder.
  void replaceImageDidEnd(OpenPanel* panel, ModalResponse response);
  // Reconnects from `folder`; answers how many were found.
  int replaceImagesFromFolder(const QString& folder);

  Comic* comic() const { return m_comic.get(); }
  // The folder panel while it is up.
  OpenPanel* folderPanel() const { return m_folderPanel.get(); }

 private:
  Ref<Comic> m_comic;
  Ref<OpenPanel> m_folderPanel;
};

}  // namespace vg
