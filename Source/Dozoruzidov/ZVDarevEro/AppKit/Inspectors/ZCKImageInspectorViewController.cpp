#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKImageInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/PathControl.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImageInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
QString selectionKey(const QString& key) { return ZCKElementsSelectionPath + key; }
}  // namespace

void ZCKImageInspectorViewController::describe(ClassBuilder<ZCKImageInspectorViewController>& b) {
  using C = ZCKImageInspectorViewController;
  b.action("updateImageURL:", &C::updateImageURL)
      .action("replaceImage:", &C::replaceImage)
      .action("reset:", &C::reset)
      .action("showAdvancedOptions:", &C::showAdvancedOptions);
}

void ZCKImageInspectorViewController::buildControls(FormBuilder& form) {
  m_pathControl = PathControl::create(makeRect(0, 0, 150, 22));
  m_pathControl->setTarget(this);
  m_pathControl->setAction(QStringLiteral("updateImageURL:"));
  form.row(localized("File:"), m_pathControl.get())
      .row(localized("Opacity:"), numberField(selectionKey(StyleFillOpacity), localized("Opacity"), 0, 1).get())
      .fullRow(checkbox(localized("Invert"), selectionKey(StyleImageInvert), localized("Invert")).get())
      .fullRow(checkbox(localized("Colorize"), selectionKey(StyleImageColorize), localized("Colorize")).get())
      .fullRow(Button::buttonWithTitle(localized("Replace Image…"), QStringLiteral("replaceImage:"), this).get())
      .fullRow(Button::buttonWithTitle(localized("Reset"), QStringLiteral("reset:"), this).get())
      .fullRow(Button::buttonWithTitle(localized("Adjust Image…"), QStringLiteral("showAdvancedOptions:"), this).get());
}

void ZCKImageInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  updatePathControl();
  observeDvcKeyPath(selectionKey(QStringLiteral("fileURL")), [this] { updatePathControl(); });
}

void ZCKImageInspectorViewController::updatePathControl() {
  if (!m_pathControl) return;
  const Value url = dvc() ? dvc()->valueForKeyPath(selectionKey(QStringLiteral("fileURL"))) : Value();
  const bool isURL = url.isString() && !url.string().isEmpty();
  m_pathControl->setEnabled(isURL);
  m_pathControl->setEditable(isURL);
  m_pathControl->setURL(isURL ? url.string() : QString());
}

void ZCKImageInspectorViewController::updateSelectionImageWithURL(const QString& path) {
  if (path.isEmpty() || !dvc() || !dvc()->comic()) return;
  const std::vector<Element*> unlocked = dvc()->unlockedSelectedElements();
  if (unlocked.size() != 1) return;
  auto* image = dynamic_cast<Image*>(unlocked.front());
  if (!image || !image->isImage()) return;
  ImageManager* manager = dvc()->comic()->imageManager();
  Ref<ImageHandle> handle = manager ? manager->trackImageAtLocation(path) : nullptr;
  if (!handle) return;
  image->setImageHandle(handle.get());
  setUndoActionName(localized("Replace Image"));
}

void ZCKImageInspectorViewController::updateImageURL(Object* sender) {
  if (auto* control = dynamic_cast<PathControl*>(sender)) updateSelectionImageWithURL(control->url());
}

void ZCKImageInspectorViewController::replaceImage(Object*) {
  WeakRef<ZCKImageInspectorViewController> weak(this);
  if (m_chooseImage) return updateSelectionImageWithURL(m_chooseImage());
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  panel->setAllowsMultipleSelection(false);
  panel->setCanChooseFiles(true);
  panel->setCanChooseDirectories(false);
  panel->setPrompt(localized("Replace Image"));
  panel->setAllowedFileTypes(ZCKComicViewController::insertableImageExtensions());
  auto ended = [panel, weak](ModalResponse response) {
    Ref<ZCKImageInspectorViewController> self = weak.lock();
    if (self && response == ModalResponseOK && !panel->paths().isEmpty()) self->updateSelectionImageWithURL(panel->paths().front());
  };
  if (Window* window = view()->window()) panel->beginSheetModalForWindow(window, ended);
  else ended(panel->runModal());
}

void ZCKImageInspectorViewController::reset(Object*) {
  if (!dvc()) return;
  for (Element* e : dvc()->unlockedSelectedElements())
    if (auto* picture = dynamic_cast<CorrectedPictureElement*>(e); picture && picture->filterSettings()) picture->filterSettings()->reset();
  setUndoActionName(localized("Reset"));
}

void ZCKImageInspectorViewController::showAdvancedOptions(Object* sender) {
  Application& app = Application::shared();
  app.sendAction(QStringLiteral("showImageAdjustPanel:"), app.delegate(), sender);
}

}  // namespace vg
