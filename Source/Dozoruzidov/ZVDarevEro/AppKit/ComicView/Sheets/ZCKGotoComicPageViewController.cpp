/*
 * Builds the go-to-page sheet and checks what is typed into it. typedPageNumber is the one test of
 * the number: controlTextDidChange uses it to enable the Go button and gotoPage uses it again
 * before moving.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGotoComicPageViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKSheetLayout.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

namespace vg {

VG_DEFINE_CLASS(ZCKGotoComicPageViewController)

Ref<ZCKGotoComicPageViewController> ZCKGotoComicPageViewController::createWithController(ZCKComicViewController* controller) {
  return createFor<ZCKGotoComicPageViewController>(controller, QStringLiteral("Go to Page"));
}

void ZCKGotoComicPageViewController::loadView() {
  Ref<TextField> field = TextField::create(makeRect(0, 0, 80, 22));
  field->setDelegate(this);
  m_gotoPageNumberField = WeakRef<TextField>(field.get());
  Ref<Button> go = Button::buttonWithTitle(QStringLiteral("Go"), QStringLiteral("gotoPage:"), this);
  m_gotoPageButton = WeakRef<Button>(go.get());
  FormBuilder form(ZCKSheetWidth);
  form.gap(ZCKSheetMargin - 8).row(QStringLiteral("Page:"), field.get());
  setView(ZCKSheetWithButtons(form, this, go.get()).get());
}

void ZCKGotoComicPageViewController::viewWillAppear() {
  ZCKComicViewController* controller = comicViewController();
  TextField* field = gotoPageNumberField();
  if (!controller || !field) return;
  // Indexes count from 0 and the field from 1, so index 4 is shown as 5.
  field->setIntValue(int(controller->indexOfPage(controller->editingPage()) + 1));
  // Runs the same check as typing does, so that Go's state fits the number just filled in.
  controlTextDidChange(*field);
}

bool ZCKGotoComicPageViewController::typedPageNumber(long* number) const {
  ZCKComicViewController* controller = comicViewController();
  TextField* field = gotoPageNumberField();
  if (!controller || !field) return false;
  bool ok = false;
  const qlonglong value = field->displayedText().trimmed().toLongLong(&ok);
  // With 12 pages, 1 and 12 pass while 0, 13 and an empty field fail. The test for values below 1
  // comes before the unsigned cast, and on failure *number is left untouched.
  if (!ok || value < 1 || qulonglong(value) > controller->pageCount()) return false;
  *number = long(value);
  return true;
}

void ZCKGotoComicPageViewController::controlTextDidChange(TextField&) {
  long number = 0;
  if (Button* go = gotoPageButton()) go->setEnabled(typedPageNumber(&number));
}

void ZCKGotoComicPageViewController::gotoPage(Object*) {
  // The strong reference keeps the controller alive through both the page change and the
  // dismissal.
  Ref<ZCKComicViewController> controller(comicViewController());
  if (!controller) return;
  long number = 0;
  // A number that names no page neither moves the comic nor closes the sheet.
  if (!typedPageNumber(&number)) return;
  controller->gotoPageNumber(number);
  dismiss();
}

}  // namespace vg
