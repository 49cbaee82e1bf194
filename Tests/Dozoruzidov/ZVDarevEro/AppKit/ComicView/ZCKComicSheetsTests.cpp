// The canvas's sheets driven by typing and clicks: go to page selects the page asked for
// and refuses numbers outside the comic; the grid sheet stores its fields on OK only.
#include <QLineEdit>

#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGotoComicPageViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKGridSettingsViewController.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Windows/ModalSession.h"

namespace vg {
namespace {

using test::ComicWindow;
using test::buttonTitled;
using test::click;
using test::typeInto;

// Waiting 20 ms runs the event loop, so pending layout and paint events are handled before the
// sheet is drawn into the image. The picture goes to disk only when VG_UI_GRAB_DIR is set;
// otherwise the caller just gets the image to check.
QImage grabSheet(Window* sheet, const QString& name) {
  QTest::qWait(20);
  const QImage image = sheet->widget()->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) image.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/" + name);
  return image;
}

// With three pages the numbers 1 to 3 are accepted. The test goes through opening, refused input,
// acceptance and cancelling on the same controller, so the later steps depend on the page the
// earlier ones selected.
TEST(ZCKComicSheets, GoToPageSelectsTheTypedPageAndRefusesNumbersOutsideTheComic) {
  ComicWindow w(3);
  w.controller->gotoPage(nullptr);
  auto* sheet = dynamic_cast<ZCKGotoComicPageViewController*>(w.controller->presentedSheetController());
  // The cast gives null when no sheet is up or another kind is, and what follows dereferences the
  // pointer, hence ASSERT and not EXPECT.
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(w.controller->sheetWindow(), nullptr);
  EXPECT_EQ(attachedSheet(w.window.get()), w.controller->sheetWindow());
  EXPECT_EQ(sheet->gotoPageNumberField()->displayedText(), QStringLiteral("1"));
  EXPECT_TRUE(sheet->gotoPageButton()->isEnabled());
  EXPECT_FALSE(grabSheet(w.controller->sheetWindow(), "goto-page-sheet.png").isNull());

  // A second request while the sheet is up changes nothing.
  w.controller->setGridSpacing(nullptr);
  EXPECT_EQ(w.controller->presentedSheetController(), sheet);

  struct Case { const char* text; bool enabled; };
  // 0 and -2 lie below the first page and 4 is one past the last. The twenty-digit number does not
  // fit in 64 bits, so it must not wrap round to some valid page. 2 and 3 come last to show that
  // the button is enabled again after refusals.
  for (const Case& c : {Case{"0", false}, Case{"-2", false}, Case{"4", false}, Case{"x", false},
                        Case{"99999999999999999999", false}, Case{"2", true}, Case{"3", true}}) {
    typeInto(sheet->gotoPageNumberField(), QString::fromLatin1(c.text));
    EXPECT_EQ(sheet->gotoPageButton()->isEnabled(), c.enabled) << c.text;
  }
  // The disabled button does nothing; the enabled one selects page 3 and ends the sheet.
  typeInto(sheet->gotoPageNumberField(), QStringLiteral("7"));
  // Calling the action directly goes round the disabled button, so the sheet itself has to turn
  // down 7.
  sheet->gotoPage(nullptr);
  EXPECT_EQ(w.controller->editingPage(), w.controller->pages()[0]);
  typeInto(sheet->gotoPageNumberField(), QStringLiteral("3"));
  click(sheet->gotoPageButton());
  // Typed numbers start at 1 and pages() at 0, so 3 is index 2.
  EXPECT_EQ(w.controller->editingPage(), w.controller->pages()[2]);
  EXPECT_EQ(w.controller->presentedSheetController(), nullptr);
  EXPECT_EQ(attachedSheet(w.window.get()), nullptr);

  // The next sheet starts from the page now selected; Cancel leaves it.
  w.controller->gotoPage(nullptr);
  sheet = dynamic_cast<ZCKGotoComicPageViewController*>(w.controller->presentedSheetController());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->gotoPageNumberField()->displayedText(), QStringLiteral("3"));
  typeInto(sheet->gotoPageNumberField(), QStringLiteral("1"));
  QTest::keyClick(sheet->gotoPageNumberField()->controlWidget(), Qt::Key_Escape);
  // If Escape did not end the sheet, it is cancelled directly. By either way the typed 1 must not
  // be applied.
  if (w.controller->presentedSheetController()) sheet->cancel(nullptr);
  EXPECT_EQ(w.controller->editingPage(), w.controller->pages()[2]);
  EXPECT_EQ(attachedSheet(w.window.get()), nullptr);
}

TEST(ZCKComicSheets, GridSheetShowsTheSettingsAndStoresThemOnOKOnly) {
  ComicWindow w;
  ViewSettings* settings = w.controller->settings();
  ASSERT_NE(settings, nullptr);
  settings->setMajorGridSpacing(72);
  settings->setMinorGridSteps(4);

  w.controller->setGridSpacing(nullptr);
  auto* sheet = dynamic_cast<ZCKGridSettingsViewController*>(w.controller->presentedSheetController());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->majorGridSpacing()->displayedText(), QStringLiteral("72"));
  EXPECT_EQ(sheet->minorGridSteps()->displayedText(), QStringLiteral("4"));
  EXPECT_EQ(sheet->minorGridStepper()->intValue(), 4);
  EXPECT_FALSE(grabSheet(w.controller->sheetWindow(), "grid-settings-sheet.png").isNull());

  // Cancel keeps the settings.
  typeInto(sheet->majorGridSpacing(), QStringLiteral("10"));
  click(buttonTitled(sheet->view(), QStringLiteral("Cancel")));
  EXPECT_EQ(w.controller->presentedSheetController(), nullptr);
  // The 10 was typed into the field only; the stored 72 must not have moved.
  EXPECT_FLOAT_EQ(settings->majorGridSpacing(), 72);

  w.controller->setGridSpacing(nullptr);
  sheet = dynamic_cast<ZCKGridSettingsViewController*>(w.controller->presentedSheetController());
  ASSERT_NE(sheet, nullptr);
  typeInto(sheet->majorGridSpacing(), QStringLiteral("36.5"));
  // The cancelled sheet left 4 steps stored, so one step up from there shows 5 in the field. The 6
  // typed next replaces it, and that is the number OK must store.
  sheet->minorGridStepper()->userStepped(true);
  EXPECT_EQ(sheet->minorGridSteps()->displayedText(), QStringLiteral("5"));
  typeInto(sheet->minorGridSteps(), QStringLiteral("6"));
  Button* ok = buttonTitled(sheet->view(), QStringLiteral("OK"));
  ASSERT_NE(ok, nullptr);
  click(ok);
  EXPECT_FLOAT_EQ(settings->majorGridSpacing(), 36.5f);
  EXPECT_EQ(settings->minorGridSteps(), 6);
  EXPECT_EQ(w.controller->presentedSheetController(), nullptr);
  EXPECT_EQ(attachedSheet(w.window.get()), nullptr);
}

}  // namespace
}  // namespace vg
