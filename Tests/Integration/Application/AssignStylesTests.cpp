// The assign-styles sheet of a document window on Qt's offscreen platform, opened from
// the Format menu: its grid lists the script's characters and keyword tags after the
// default item, a click offers the kind's styles, and the chosen one is mapped in the
// script's settings as one undo step that the saved document keeps.
#include <QAction>
#include <QWidget>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKAssignStyleWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Follows a style assignment from the menu to the saved file. open() writes a document to disk and
// shows it in a window, chooseAssignStyles() triggers the menu item, and assign() clicks a grid
// item and performs an entry of the menu that appears. The checks then read the grid's labels and
// pictures, the script's settings and the undo manager. Pictures can lag behind a change, so
// settle() comes between the two. This constant is the style type under which balloon styles are
// added, looked up and removed.
const QString Balloon = QStringLiteral("Balloon");

// Takes a point in the view's own coordinates and converts it to window coordinates, which the
// events carry. The events go to the window rather than the view, so the window's own dispatch has
// to find the target. The run loop turn afterwards lets deferred work finish before the caller
// looks at the result.
void click(View& view, Point inView) {
  auto at = [&](EventType type) { return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, view.window()); };
  view.window()->sendEvent(*at(EventType::LeftMouseDown));
  view.window()->sendEvent(*at(EventType::LeftMouseUp));
  RunLoop::runFor(0);
}

// Every test calls open() first, because c and dvc are null until then. Both are plain pointers
// that the fixture does not own.
class AssignStylesTest : public test::DocumentWindowFixture {
 protected:
  // A comic whose script has balloons of ANNA, bob and Carl, with two balloon styles of
  // its own; lettering has no keyword tags.
  QString documentWithScript() {
    const QString path = m_folder.file(QStringLiteral("Script.vignora"));
    // This document only produces the file and is closed again, so whatever the window shows has
    // been read back from disk.
    auto writer = make<ZKADocument>();
    writer->initUntitled();
    // ANNA speaks twice, yet the grid is expected to list her once. The PAGE and PANEL lines must
    // not turn up as characters.
    writer->script()->setText(AttributedString::withString(QStringLiteral(
        "PAGE 1\nPANEL 1\nANNA: Who is there?\nbob: Only me.\nCarl: And me.\nANNA: Again.\n")).get());
    // Replacing the lettering settings with fresh ones is what leaves the third segment with the
    // Default item alone.
    writer->script()->metaData()->setMetaDataForElementType(
        ScriptElementTypeMetaData::withElementType(ScriptElementTypeLettering), ScriptElementTypeLettering);
    for (const char* name : {"Shout", "Whisper"}) {
      // The new style is not in the stylesheet yet: it is named first and then added under its
      // type.
      Ref<StyleDef> style = writer->comic()->stylesheet()->newUserDefinedStyleForType(Balloon);
      style->setName(QString::fromLatin1(name));
      writer->comic()->stylesheet()->addStyleType(style.get(), Balloon);
    }
    // EXPECT rather than ASSERT, since gtest's fatal checks return without a value and cannot
    // stand in a function that returns a QString.
    EXPECT_TRUE(writer->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::SaveAs));
    writer->close();
    return path;
  }
  // Returns void so that ASSERT_TRUE can be used. A failure there ends open() alone, not the test
  // that called it. The main menu is installed before the file is opened, as chooseAssignStyles()
  // looks for its item in the window's menu bar.
  void open() {
    path = documentWithScript();
    m_delegate->installMainMenu();
    c = m_delegate->openFile(path);
    ASSERT_TRUE(c);
    c->window()->makeKeyWindow();
    dvc = c->documentViewController();
    RunLoop::runFor(0);
  }
  // Format ▸ Assign Styles to Script Elements…, as the window's menu bar shows it.
  ZCKAssignStyleWindowController* chooseAssignStyles() {
    QAction* found = nullptr;
    // Qt marks mnemonics with an ampersand inside the text, so it is removed before comparing.
    // text() returns a copy, which leaves the real action as it was.
    for (QAction* menu : c->menuBar()->actions())
      if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QLatin1String("Format"))
        for (QAction* item : menu->menu()->actions())
          if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Assign Styles to Script Elements…")) found = item;
    EXPECT_TRUE(found);
    if (!found) return nullptr;
    found->trigger();
    RunLoop::runFor(0);
    // The cast gives null when no sheet was opened, and the caller's ASSERT_TRUE reports that.
    auto* controller = dynamic_cast<ZCKAssignStyleWindowController*>(dvc->assignStyleController());
    if (controller) settle();
    return controller;
  }
  void settle() {
    // Waits for the drawing first and runs the loop second, so that work queued by finished
    // thumbnails can still reach the grid.
    if (auto* cache = dynamic_cast<ZCKAppKitStyleThumbnailCache*>(dvc->styleThumbnailCache())) cache->waitUntilThumbnailsAreDrawn();
    RunLoop::runFor(50);
  }
  // The grid has one section, 0, so the index counts from the Default item: 0 is Default, 1 ANNA,
  // 2 bob, 3 Carl. A missing item gives null.
  static ZCKAssignStyleCollectionViewItem* item(ZCKAssignStyleWindowController& sheet, int index) {
    return dynamic_cast<ZCKAssignStyleCollectionViewItem*>(sheet.elementsCollectionView()->itemAtIndexPath({0, index}));
  }
  static QStringList labels(ZCKAssignStyleWindowController& sheet) {
    QStringList shown;
    CollectionView& grid = *sheet.elementsCollectionView();
    // An item that cannot be had is left out, so the list comes out shorter and the comparison
    // fails without a null being followed.
    for (int i = 0; i < grid.numberOfItemsInSection(0); ++i)
      if (ZCKAssignStyleCollectionViewItem* it = item(sheet, i)) shown << it->textField()->stringValue();
    return shown;
  }
  // Hands out the image itself, not a copy, so tests can tell by its address whether an item's
  // picture was replaced.
  static RasterImage* picture(ZCKAssignStyleWindowController& sheet, int index) {
    ZCKAssignStyleCollectionViewItem* it = item(sheet, index);
    return it ? it->imageView()->image() : nullptr;
  }
  // Clicks the item, then chooses the style in the menu that pops up.
  void assign(ZCKAssignStyleWindowController& sheet, int index, const QString& style) {
    CollectionView& grid = *sheet.elementsCollectionView();
    const Rect frame = grid.frameForItemAtIndexPath({0, index});
    click(grid, {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    Menu* menu = sheet.styleMenu();
    ASSERT_TRUE(menu);
    // The entries have pictures and no titles, so the style is found by its name, held as the
    // represented object. A style that is not offered gives a negative index.
    const int at = menu->indexOfItemWithRepresentedObject(Value(style));
    ASSERT_GE(at, 0) << style.toStdString();
    // The popup is closed before the entry is performed directly, so it does not stay open over
    // the clicks that follow.
    if (QMenu* shown = menu->qMenu()) shown->close();
    ASSERT_TRUE(menu->itemAtIndex(at)->performAction());
    settle();
  }
  // Asks the script anew at each call, so a check after undo reads whichever settings object the
  // script holds by then.
  ScriptMetaData& settings() const { return *c->zkaDocument()->script()->metaData(); }

  QString path;
  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
};

TEST_F(AssignStylesTest, TheSheetListsTheScriptsCharactersAndTagsPerKind) {
  open();
  ZCKAssignStyleWindowController* sheet = chooseAssignStyles();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(attachedSheet(c->window()), sheet->window());
  EXPECT_EQ(labels(*sheet), (QStringList{"Default", "ANNA", "bob", "Carl"}));
  // Every item shows the default balloon style's picture until something is mapped.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(picture(*sheet, i) && picture(*sheet, i)->isValid()) << i;
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    sheet->window()->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/assign-styles.png"));
  // The element kinds through the segmented control, as a click on a segment does.
  SegmentedControl& kinds = *sheet->elementSegmentedControl();
  // Selecting a segment from code is followed by sending the action by hand, as the sheet reacts
  // to the action.
  kinds.setSelectedSegment(1);
  kinds.sendAction(kinds.action(), kinds.target());
  RunLoop::runFor(0);
  EXPECT_EQ(sheet->selectedElementType(), 1);
  EXPECT_EQ(sheet->selectedStyleType(), QStringLiteral("Caption"));
  EXPECT_EQ(labels(*sheet), (QStringList{"Default", "CAP", "CAPTION"}));
  // Lettering, whose tags documentWithScript() took away.
  kinds.setSelectedSegment(2);
  kinds.sendAction(kinds.action(), kinds.target());
  RunLoop::runFor(0);
  EXPECT_EQ(labels(*sheet), QStringList{"Default"});
  // The menu item stays off while the sheet is up; Done ends it and lets the controller go.
  EXPECT_FALSE(c->validateUserInterfaceItem(QStringLiteral("assignStylesForScriptElements:"), nullptr));
  sheet->doneButton()->performClick();
  RunLoop::runFor(0);
  EXPECT_FALSE(attachedSheet(c->window()));
  EXPECT_FALSE(dvc->assignStyleController());
  EXPECT_TRUE(c->validateUserInterfaceItem(QStringLiteral("assignStylesForScriptElements:"), nullptr));
}

TEST_F(AssignStylesTest, AChosenStyleMapsTheClickedItemOnlyAsOneUndoStepAndIsSaved) {
  open();
  ZCKAssignStyleWindowController* sheet = chooseAssignStyles();
  ASSERT_TRUE(sheet);
  // The document's controller lets go of the sheet after Done, but the last checks still ask it
  // for pictures. This reference keeps it alive until then.
  Ref<ZCKAssignStyleWindowController> keep(sheet);
  UndoManager* undo = c->zkaDocument()->undoManager();
  // Holding references keeps the old images alive, so a new image cannot reuse an old address and
  // pass for the same one.
  Ref<RasterImage> before[4];
  for (int i = 0; i < 4; ++i) before[i] = Ref<RasterImage>(picture(*sheet, i));

  // bob: only his tag changes, and only his picture.
  assign(*sheet, 2, QStringLiteral("Shout"));
  EXPECT_EQ(settings().styleNameForScriptTag(QStringLiteral("bob")), QStringLiteral("Shout"));
  EXPECT_TRUE(settings().styleNameForScriptTag(QStringLiteral("ANNA")).isEmpty());
  EXPECT_TRUE(settings().styleNameForElementType(ScriptElementTypeBalloon).isEmpty());
  EXPECT_EQ(sheet->selectedElementTag(), 2);
  EXPECT_NE(picture(*sheet, 2), before[2].get());
  for (int i : {0, 1, 3}) EXPECT_EQ(picture(*sheet, i), before[i].get()) << i;
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Assign Style"));

  // Default: the element type's mapping, no tag's.
  assign(*sheet, 0, QStringLiteral("Whisper"));
  EXPECT_EQ(settings().styleNameForElementType(ScriptElementTypeBalloon), QStringLiteral("Whisper"));
  EXPECT_TRUE(settings().styleNameForScriptTag(QStringLiteral("ANNA")).isEmpty());
  EXPECT_TRUE(c->zkaDocument()->isDocumentEdited());

  // A third step made only to be undone. settle() runs the loop after each assignment, so each is
  // an undo step of its own.
  assign(*sheet, 3, QStringLiteral("Whisper"));

  // Undo takes back Carl's mapping alone; the settings stay those the script editor parses with.
  undo->undo();
  EXPECT_TRUE(settings().styleNameForScriptTag(QStringLiteral("Carl")).isEmpty());
  EXPECT_EQ(settings().styleNameForElementType(ScriptElementTypeBalloon), QStringLiteral("Whisper"));
  // Compares addresses: the editor must hold the very same settings object, not an equal copy.
  EXPECT_EQ(dvc->scriptViewController()->scriptMetaData(), &settings());
  undo->redo();
  EXPECT_EQ(settings().styleNameForScriptTag(QStringLiteral("Carl")), QStringLiteral("Whisper"));
  // Leaves Carl unmapped, so the file saved below must lack his mapping while keeping the other
  // two.
  undo->undo();

  // The saved document keeps the mapping.
  sheet->doneButton()->performClick();
  ASSERT_TRUE(c->zkaDocument()->saveToPath(path, ZCKDocumentUTIType, SaveOperationType::Save));
  // Reads the script from the file, independently of the open document.
  Ref<Script> saved = Script::scriptWithContentsOfFile(path, nullptr);
  ASSERT_TRUE(saved && saved->metaData());
  EXPECT_EQ(saved->metaData()->styleNameForScriptTag(QStringLiteral("bob")), QStringLiteral("Shout"));
  EXPECT_EQ(saved->metaData()->styleNameForElementType(ScriptElementTypeBalloon), QStringLiteral("Whisper"));
  EXPECT_TRUE(saved->metaData()->styleNameForScriptTag(QStringLiteral("Carl")).isEmpty());

  // A mapped style that is gone gives its item no picture.
  Stylesheet* styles = c->zkaDocument()->comic()->stylesheet();
  // Default is mapped to Whisper and bob to Shout, so removing Whisper takes the picture from item
  // 0 and leaves item 2 with its own.
  styles->removeStyleType(styles->styleWithNameType(QStringLiteral("Whisper"), Balloon), Balloon);
  settle();
  EXPECT_FALSE(sheet->imageForBalloonItemAtIndex(0));
  EXPECT_TRUE(sheet->imageForBalloonItemAtIndex(2));
}

TEST_F(AssignStylesTest, TheStyleMenuOffersEveryStyleOfTheKindAtHalfTheThumbnailsSize) {
  open();
  ZCKAssignStyleWindowController* sheet = chooseAssignStyles();
  ASSERT_TRUE(sheet);
  CollectionView& grid = *sheet->elementsCollectionView();
  const Rect frame = grid.frameForItemAtIndexPath({0, 1});
  click(grid, {frame.origin.x + 20, frame.origin.y + 20});
  Menu* menu = sheet->styleMenu();
  ASSERT_TRUE(menu);
  if (QMenu* shown = menu->qMenu()) shown->close();
  EXPECT_EQ(sheet->selectedElementTag(), 1);
  QStringList names;
  for (const Ref<MenuItem>& entry : menu->items()) {
    names << entry->representedObject().string();
    EXPECT_TRUE(entry->title().isEmpty());
    EXPECT_EQ(entry->actionName(), QStringLiteral("selectStyle:"));
    // The cache is keyed by style name, the same string the entry carries, so each entry is
    // compared with its own thumbnail. One 120 wide must give an entry image 60 wide.
    RasterImage* thumbnail = dvc->styleThumbnailCache()->thumbnailsForType(Balloon).value(entry->representedObject().string()).get();
    ASSERT_TRUE(entry->image() && thumbnail);
    EXPECT_DOUBLE_EQ(entry->image()->size().width, thumbnail->size().width / 2);
    EXPECT_DOUBLE_EQ(entry->image()->size().height, thumbnail->size().height / 2);
  }
  EXPECT_TRUE(names.contains(QStringLiteral("default")));
  EXPECT_TRUE(names.contains(QStringLiteral("Shout")));
  EXPECT_TRUE(names.contains(QStringLiteral("Whisper")));
  // A second click on the same item offers the menu again; a click between items none.
  click(grid, {frame.origin.x + 20, frame.origin.y + 20});
  ASSERT_TRUE(menu->qMenu() && menu->qMenu()->isVisible());
  menu->qMenu()->close();
  // The same menu object serves both clicks. An equal count shows that the second click did not
  // append the styles again.
  EXPECT_EQ(menu->numberOfItems(), names.size());
  const Rect last = grid.frameForItemAtIndexPath({0, 3});
  // 40 beyond the right edge of the last item, where no item lies. The selection therefore stays
  // at 1 from the earlier clicks.
  click(grid, {last.origin.x + last.size.width + 40, last.origin.y + 20});
  EXPECT_FALSE(menu->qMenu()->isVisible());
  EXPECT_EQ(sheet->selectedElementTag(), 1);
}

}  // namespace
}  // namespace vg
