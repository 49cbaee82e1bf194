#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDocument)

ZCKDocument::ZCKDocument() = default;
ZCKDocument::~ZCKDocument() = default;

ZCKBaseDocumentViewController* ZCKDocument::documentViewController() const { return m_viewController.lock().get(); }

Ref<ZCKDocument> ZCKDocument::untitledDocument() {
  auto doc = make<ZCKDocument>();
  doc->initUntitled();
  return doc;
}

void ZCKDocument::initUntitled() {
  auto format = PageFormat::pageFormatWithName(Bundle::localizedString(QStringLiteral("US Letter")));
  auto comic = Comic::createWithPageFormat(format.get());
  comic->addPage(comic->newPage().get());
  setComic(comic);
  didLoadComic();
  updateChangeCount(DocumentChangeType::Cleared);
  undoManager()->removeAllActions();
}

void ZCKDocument::didLoadComic() {
  if (!comic()) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  double percent = defaults.doubleForKey(DefaultZoomDefaultsKey);
  // An unset or nonsensical default would leave the canvas at zero size.
  if (!(percent > 0)) percent = 100;
  comic()->viewSettings()->setZoomLevel(float(percent / 100));
  comic()->viewSettings()->setScriptVerticalLayout(defaults.integerForKey(VerticalEditorLayoutDefaultsKey) != 0);
}

void ZCKDocument::setDocumentViewController(ZCKBaseDocumentViewController* controller) {
  m_viewController = WeakRef<ZCKBaseDocumentViewController>(controller);
}

bool ZCKDocument::revertToSaved(Ref<Error>* error) {
  Ref<ZCKBaseDocumentViewController> controller = m_viewController.lock();
  if (controller) controller->deselectAll();
  if (!revertToContentsOfPath(filePath(), fileType(), error)) return false;
  if (controller) controller->setDocument(this);
  return true;
}

void ZCKDocument::adaptToNewFormat(PageFormat* format) {
  if (comic() && format) comic()->setPageFormat(format);
}

void ZCKDocument::setPrintInfo(const PrintInfo& info) {
  m_printInfo = info;
  adaptToNewFormat(PageFormat::createWithPaper(info.paperSize, info.imageableArea, info.portrait).get());
}

QString ZCKDocument::pageSizeStr() const {
  if (!comic() || !comic()->pageFormat()) return {};
  Size size = comic()->pageRect().size;
  return QStringLiteral("%1 x %2").arg(size.width).arg(size.height);
}

}  // namespace vg
