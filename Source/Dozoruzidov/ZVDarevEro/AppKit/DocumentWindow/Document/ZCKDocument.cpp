/*
 * Builds untitled documents, applies the user's display defaults, reverts to the saved file and
 * runs page setup and printing. Page setup flows from the sheet through setPrintInfo, which keeps
 * the choice and turns it into a page format for the comic. Printing goes the other way: the
 * comic's page size and orientation override the kept print information. The view controller is
 * held weakly, so it can close before the document does.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocument.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Printing/ZCKPrintAccessoryViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Printing/PrintOperation.h"
#include "Platform/UI/Printing/PageLayout.h"
#include "Platform/UI/Printing/PrintOperationSheet.h"
#include "Platform/UI/Printing/PrintPanel.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDocument)

ZCKDocument::ZCKDocument() = default;
ZCKDocument::~ZCKDocument() = default;

// The strong reference ends with this call, so the caller gets a pointer it does not own, and null
// once the controller is gone.
ZCKBaseDocumentViewController* ZCKDocument::documentViewController() const { return m_viewController.lock().get(); }

Ref<ZCKDocument> ZCKDocument::untitledDocument() {
  auto doc = make<ZCKDocument>();
  doc->initUntitled();
  return doc;
}

// The comic gets its first page before it becomes the document's, and the defaults are applied
// after that. Clearing the change count and the undo actions comes last, so that none of this
// setup shows as an edit or can be undone.
void ZCKDocument::initUntitled() {
  auto format = PageFormat::pageFormatWithName(Bundle::localizedString(QStringLiteral("US Letter")));
  auto comic = Comic::createWithPageFormat(format.get());
  comic->addPage(comic->newPage().get());
  setComic(comic);
  didLoadComic();
  updateChangeCount(DocumentChangeType::Cleared);
  undoManager()->removeAllActions();
}

// The stored zoom is a percentage and the view settings take a factor: 150 becomes 1.5.
void ZCKDocument::didLoadComic() {
  if (!comic()) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The negated test below also catches a value that is not a number, which percent <= 0 would let
  // through.
  double percent = defaults.doubleForKey(DefaultZoomDefaultsKey);
  // An unset or nonsensical default would leave the canvas at zero size.
  if (!(percent > 0)) percent = 100;
  comic()->viewSettings()->setZoomLevel(float(percent / 100));
  comic()->viewSettings()->setScriptVerticalLayout(defaults.integerForKey(VerticalEditorLayoutDefaultsKey) != 0);
}

void ZCKDocument::setDocumentViewController(ZCKBaseDocumentViewController* controller) {
  m_viewController = WeakRef<ZCKBaseDocumentViewController>(controller);
}

// The selection is emptied first because it refers to elements of the comic about to be replaced.
// A failed read returns before the controller is given the document again, but the selection stays
// empty.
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

// Shows the page setup sheet for the window and returns without waiting for the answer; the comic
// changes only if the user confirms.
void ZCKDocument::runPageLayout(Window* window) {
  PrintInfo info = m_printInfo;
  // The panel starts from the comic's page, so that OK alone changes nothing.
  if (comic() && comic()->pageFormat()) {
    PageFormat* format = comic()->pageFormat();
    const Size paper = comic()->pageRect().size;
    const double left = format->leftMarginInPoints(), top = format->topMarginInPoints();
    // The imageable area is the page less its margins: a 612 by 792 page with 36 points on every
    // side gives 540 by 720 at (36, 36). Margins wider than the paper give a size of zero, not a
    // negative one.
    info.paperSize = paper;
    info.portrait = format->portrait();
    info.imageableArea = {{left, top},
                          {std::max(paper.width - left - format->rightMarginInPoints(), 0.0),
                           std::max(paper.height - top - format->bottomMarginInPoints(), 0.0)}};
  }
  Ref<PageLayout> panel = PageLayout::pageLayout();
  WeakRef<ZCKDocument> weak(this);
  // The closure holds the panel, so its print information can still be read when the sheet ends.
  // The document is held weakly and may be closed by then.
  panel->beginSheetWithPrintInfo(info, window, [weak, panel](ModalResponse response) {
    if (Ref<ZCKDocument> self = weak.lock(); self && response == ModalResponseOK) self->setPrintInfo(panel->printInfo());
  });
}

// Prepares the operation without running it. Without a comic, the paper kept from page setup is
// used and no accessory panel is added.
Ref<PrintOperation> ZCKDocument::printOperationWithSettings() {
  PrintInfo info = m_printInfo;
  if (Comic* c = comic(); c && c->pageFormat()) {
    // The comic's pages are the paper, turned as its page format is.
    info.paperSize = c->pageRect().size;
    // The whole page counts as printable, so the margins of the page format do not reduce it.
    info.imageableArea = {{0, 0}, info.paperSize};
    info.portrait = c->pageFormat()->portrait();
  }
  const Size size = info.paperSize;
  info.headerAndFooter = true;
  Script* script = this->script();
  auto view = std::make_unique<ZCKPrintView>(comic(), size, script ? script->text().get() : nullptr,
                                             script ? script->metaData() : nullptr);
  // Ownership of the view moves into the operation on the next line; this plain pointer is kept to
  // connect the accessory controller afterwards.
  ZCKPrintView* printView = view.get();
  Ref<PrintOperation> operation = PrintOperation::printOperationWithOwnedView(std::move(view), info);
  operation->setJobTitle(displayName());
  if (comic()) {
    Ref<ZCKPrintAccessoryViewController> accessory = ZCKPrintAccessoryViewController::create();
    Ref<PrintPanel> panel = PrintPanel::printPanel();
    panel->addAccessoryController(accessory.get());
    operation->setPrintPanel(panel.get());
    // The view and the print panel share one accessory controller, so the view can follow what is
    // chosen in the panel.
    printView->setPrintAccessoryViewController(accessory.get());
    comic()->recache();
  }
  return operation;
}

// The failed callback is called only for a real failure: success and an empty reason, which means
// cancelled, both stay silent.
void ZCKDocument::printDocument(Window* window, std::function<void(Error*)> failed) {
  Ref<PrintOperation> operation = printOperationWithSettings();
  // Copied now and captured by value, so the completion does not need the document to exist.
  const QString name = displayName();
  runOperationModalForWindow(operation.get(), window, [failed, name](bool printed, const QString& reason) {
    if (printed || reason.isEmpty() || !failed) return;  // printed, or cancelled
    ZVLogError("printing failed: %@", reason);
    Ref<Error> error = Error::create(
        ZCKDocumentErrorDomain, 1,
        makeDictionary({{LocalizedDescriptionKey,
                         Value(Bundle::localizedString(QStringLiteral("The document \u201c%1\u201d could not be printed."))
                                   .arg(name))},
                        {LocalizedFailureReasonErrorKey, Value(reason)}}));
    // The error belongs to this closure; a callback that needs it later must take its own
    // reference.
    failed(error.get());
  });
}

QString ZCKDocument::pageSizeStr() const {
  if (!comic() || !comic()->pageFormat()) return {};
  Size size = comic()->pageRect().size;
  Ref<ZCKUnitsFormatter> formatter = ZCKUnitsFormatter::create(false);
  return formatter->stringForObjectValue(Value(double(size.width))) + QStringLiteral(" x ") +
         formatter->stringForObjectValue(Value(double(size.height)));
}

}  // namespace vg
