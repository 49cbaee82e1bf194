// Drops on the canvas of the program's document window, sent as the window system
// sends them (enter, move, drop or leave on the window), and the Insert menu: pictures,
// styles and new elements land where they are dropped, strangers' files are refused,
// and each drop is one undo step. The model and the saved document are checked.
#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/FileOpenWatch.h"
#include "Support/ImageFixtures.h"

namespace vg {
namespace {

// Sends Qt's drag events straight to the window's widget and then inspects the page, the
// selection, the image manager and the undo manager. Tests give points in page coordinates, and
// widgetPoint() turns them into widget pixels. drag() plays a whole drag, dropFiles() feeds it a
// list of URLs, and choose() performs an item of the main menu. Both drag() and choose() end with
// a run loop turn, because the undo group closes there and the counts of undo steps depend on it.
class CanvasDropTest : public test::EmptyPageWindowFixture {
 protected:
  UndoManager* undo() const { return m_window->zkaDocument()->undoManager(); }
  ZCKComicViewController* controller() const { return m_window->comicViewController(); }
  std::vector<Element*> selected() const { return m_window->documentViewController()->selectedElements(); }

  // A point of the editing page in the window widget's pixels (y down).
  QPoint widgetPoint(Point pagePoint) const {
    ZCKComicView* canvas = controller()->comicView();
    const Point base = canvas->convertPointToView(controller()->convertPointFromPage(pagePoint, page()), nullptr);
    // Window coordinates count y from the bottom and Qt from the top, so y is taken from the
    // height: in a widget 800 high, a base y of 300 becomes 500. Rounding to whole pixels is why
    // the position checks allow a tolerance of 1 / zoom.
    return {int(std::lround(base.x)), int(std::lround(m_window->window()->widget()->height() - base.y))};
  }
  // A drag of `data` entering the window, moving to `to` and, unless `leave`, dropped
  // there; answers whether the drop was taken.
  bool drag(const QMimeData& data, Point to, bool leave = false, Qt::DropActions actions = Qt::CopyAction) {
    // The events hold only a pointer to the data, so the caller's QMimeData has to live until this
    // returns. Enter, move and drop all use the same point.
    QWidget* widget = m_window->window()->widget();
    const QPoint at = widgetPoint(to);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    // A drag ends in either a leave or a drop, so this path returns before the drop event and
    // reports that nothing was taken.
    if (leave) {
      QDragLeaveEvent left;
      QApplication::sendEvent(widget, &left);
      RunLoop::runFor(0);
      return false;
    }
    QDropEvent drop(at, actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &drop);
    RunLoop::runFor(0);  // the turn's undo group closes
    // Both conditions are needed: the event must be accepted, and with an action other than
    // Qt::IgnoreAction.
    return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
  }
  bool dropFiles(const QStringList& urls, Point to) {
    QMimeData data;
    // In text/uri-list each line ends in CR LF, the last one too: two URLs a and b become
    // "a\r\nb\r\n". The strings are passed on as given, so tests can also send URLs that are not
    // local files.
    data.setData(QStringLiteral("text/uri-list"), (urls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return drag(data, to);
  }
  QString writePicture(const QString& name, int width, int height) {
    const QString path = m_folder.file(name);
    // Only an EXPECT, as the function returns a value. A failed write is reported and the path is
    // still handed back.
    EXPECT_TRUE(test::writeBytes(path, test::encodeQImage(test::quadrantImage(width, height), "png")));
    return path;
  }
  // Chooses the menu item, and lets the turn's undo group close.
  bool choose(const QStringList& titles) {
    MenuItem* item = menuItem(titles);
    // The short circuit makes a missing item answer false, so the test's ASSERT_TRUE reports it.
    const bool done = item && item->performAction();
    RunLoop::runFor(0);
    return done;
  }
  // Walks down one submenu per title: for Insert, Line, Plain Line it goes from the main menu into
  // Insert, then into Line, and returns the item found there. An item without a submenu leaves the
  // menu null, so a further title gives null. An empty list gives null as well.
  MenuItem* menuItem(const QStringList& titles) const {
    Menu* menu = Menu::mainMenu();
    MenuItem* item = nullptr;
    for (const QString& title : titles) {
      item = menu ? menu->itemWithTitle(title) : nullptr;
      if (!item) return nullptr;
      menu = item->submenu();
    }
    return item;
  }
};

TEST_F(CanvasDropTest, ADroppedPictureFileBecomesAnImageWhereItWasDroppedAndIsSaved) {
  const QString path = writePicture(QStringLiteral("Kitten.png"), 40, 30);
  ASSERT_TRUE(dropFiles({QUrl::fromLocalFile(path).toString()}, {200, 300}));
  std::vector<Image*> images = onPage<Image>();
  ASSERT_EQ(images.size(), 1u);
  // Where the pointer was, to the window's pixel.
  const double pixel = 1.0 / controller()->zoom();
  // One window pixel covers 1 / zoom page units, so at a zoom of 0.5 the centre may be up to 2
  // units off.
  EXPECT_NEAR(images[0]->center().x, 200, pixel);
  EXPECT_NEAR(images[0]->center().y, 300, pixel);
  // One picture pixel becomes one page unit, so the 40 by 30 file is 40 by 30 on the page.
  EXPECT_NEAR(images[0]->size().width, 40, 0.5);
  EXPECT_NEAR(images[0]->size().height, 30, 0.5);
  EXPECT_EQ(selected(), std::vector<Element*>{images[0]});
  // The element marked as the drop's target must be forgotten once the drop is over.
  EXPECT_EQ(controller()->droppingContext(), nullptr);
  // One undo step.
  EXPECT_EQ(undo()->undoCount(), 1u);
  undo()->undo();
  EXPECT_TRUE(onPage<Image>().empty());
  undo()->redo();
  ASSERT_EQ(onPage<Image>().size(), 1u);
  // Taken from the page after redo rather than from the earlier pointer, since the image went
  // through being removed and put back.
  const Point dropped = onPage<Image>().front()->center();

  const QString saved = m_folder.file(QStringLiteral("Dropped.vignora"));
  // Stands in for the save dialog. The path is captured by value, so the lambda does not depend on
  // this local variable.
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  // The first window is closed before the file is opened again, so the checks below are made on
  // what was saved. They go through the new window, not m_window.
  m_window->window()->close();
  RunLoop::runFor(0);
  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  Page* reread = again->zkaDocument()->comic()->pages().front().get();
  std::vector<Image*> kept;
  for (const Ref<Element>& e : reread->elements())
    if (auto* image = dynamic_cast<Image*>(e.get())) kept.push_back(image);
  ASSERT_EQ(kept.size(), 1u);
  // Exact equality, without a tolerance: saving and reading must not move the image at all.
  EXPECT_EQ(kept[0]->center(), dropped);
}

TEST_F(CanvasDropTest, FilesThatAreNoPicturesAndOtherURLsAreRefusedWithABeep) {
  const QString notes = m_folder.file(QStringLiteral("notes.txt"));
  ASSERT_TRUE(test::writeBytes(notes, "not a picture"));
  // The name ends in .png but the bytes are no picture, so the refusal has to come from the
  // contents.
  const QString fake = m_folder.file(QStringLiteral("fake.png"));
  ASSERT_TRUE(test::writeBytes(fake, "not a picture either"));
  const QStringList refused[] = {
      {QUrl::fromLocalFile(notes).toString()},
      {QUrl::fromLocalFile(fake).toString()},
      // Never fetched, whatever the scheme.
      {QStringLiteral("http://127.0.0.1:9/picture.png")},
      {QStringLiteral("file://elsewhere.example/picture.png")},
  };
  for (const QStringList& urls : refused) {
    // The count runs on over the whole process, so it is read before each drop. Exactly one more
    // means a single beep for each refusal.
    const uint64_t beeps = Sound::beepCount();
    EXPECT_FALSE(dropFiles(urls, {200, 300})) << urls.join(' ').toStdString();
    EXPECT_EQ(Sound::beepCount(), beeps + 1) << urls.join(' ').toStdString();
  }
  EXPECT_TRUE(page()->elements().empty());
  EXPECT_EQ(undo()->undoCount(), 0u);
  // No image may stay registered with the comic either, even though no element would show it.
  EXPECT_TRUE(comic()->imageManager()->imageIDs().empty());
}

TEST_F(CanvasDropTest, APictureTooLargeToDecodeIsRefusedWithTheImageLayersLimitMessage) {
  const QString huge = m_folder.file(QStringLiteral("Huge.png"));
  // Declares 30000 by 30000, which is 900 million pixels and about 3.6 GB at four bytes each. The
  // refusal has to follow from the declared size.
  ASSERT_TRUE(test::writeBytes(huge, test::pngDeclaring(30000, 30000)));
  EXPECT_FALSE(dropFiles({QUrl::fromLocalFile(huge).toString()}, {200, 300}));
  EXPECT_TRUE(m_window->lastPresentedError().contains(QStringLiteral("too large"))) << m_window->lastPresentedError().toStdString();
  // The message also names the size, so the user can see which limit the picture exceeded.
  EXPECT_TRUE(m_window->lastPresentedError().contains(QStringLiteral("30000")));
  // The same header as dragged picture data.
  QMimeData data;
  data.setData(QStringLiteral("image/png"), test::pngDeclaring(30000, 30000));
  EXPECT_FALSE(drag(data, {200, 300}));
  EXPECT_TRUE(page()->elements().empty());
  EXPECT_TRUE(comic()->imageManager()->imageIDs().empty());
  EXPECT_EQ(undo()->undoCount(), 0u);
}

TEST_F(CanvasDropTest, ADroppedStyleRestylesTheElementUnderThePointer) {
  Stylesheet* sheet = comic()->stylesheet();
  StyleDef* plain = sheet->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  ASSERT_TRUE(plain);
  ASSERT_TRUE(choose({"Insert", "Caption"}));
  Caption* loud = onPage<Caption>().front();
  // Gives the loud caption a style of its own. The drop can only be told from no change if this
  // style differs from the default one, hence the ASSERT_NE below.
  sheet->makeNewStyleFromElementOverrides(loud);
  StyleDef* loudStyle = loud->styleDef();
  ASSERT_NE(loudStyle, plain);
  // Inserted captions start near the middle of the page. Moving the two apart makes sure that a
  // drop at the quiet one's centre cannot hit the loud one.
  loud->moveToPoint({150, 150});
  ASSERT_TRUE(choose({"Insert", "Caption"}));
  Caption* quiet = onPage<Caption>().back();
  quiet->moveToPoint({400, 500});
  ASSERT_EQ(quiet->styleDef(), plain);
  // Copy Style on the loud caption writes the style as a drag carries it.
  m_window->documentViewController()->selectElement(loud, false);
  ASSERT_TRUE(choose({"Format", "Copy Style"}));
  RunLoop::runFor(0);
  // Empties the history, so that the single step counted after the drop is the drop's own.
  undo()->removeAllActions();
  QMimeData data;
  // Carries the bytes that Copy Style put on the style pasteboard, under the MIME type that stands
  // for the same pasteboard type.
  data.setData(mimeTypeForPasteboardType(ZCKStyleDataPboardType),
               ZCKPasteboard::pasteboardWithName(ZCKStylePasteboardName)->dataForType(ZCKStyleDataPboardType));
  ASSERT_TRUE(drag(data, quiet->center()));
  EXPECT_EQ(quiet->styleDef(), loudStyle);
  EXPECT_EQ(undo()->undoCount(), 1u);
  undo()->undo();
  EXPECT_EQ(quiet->styleDef(), plain);
  // Dropped where no element is, or onto another kind, it changes nothing.
  EXPECT_FALSE(drag(data, {20, 20}));
  ASSERT_TRUE(choose({"Insert", "Panel"}));
  Panel* panel = onPage<Panel>().front();
  panel->moveToPoint({300, 700});
  StyleDef* panelStyle = panel->styleDef();
  // The data holds a caption style, so the panel under the pointer is no target for it and keeps
  // its style.
  EXPECT_FALSE(drag(data, {300, 700}));
  EXPECT_EQ(panel->styleDef(), panelStyle);
}

// A style from a stranger, dropped on a panel and pasted with Format > Paste Style, names
// a picture by an identifier this document lacks and holds a picture object referring to
// a private file: neither brings anything of that file, shown or saved.
TEST_F(CanvasDropTest, ACraftedStyleBringsNothingOfAPrivateFile) {
  // An unusual colour that nothing else in the window is expected to use, so a single pixel of it
  // in the grab would have to come from the file.
  const QRgb secretColour = qRgb(13, 201, 77);
  QImage solid(300, 200, QImage::Format_RGB32);
  solid.fill(secretColour);
  // Kept in memory to be compared with the files of the saved document later.
  const QByteArray secretBytes = test::encodeQImage(solid, "png");
  const QString secret = m_folder.file(QStringLiteral("private/secret.png"));
  ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("private"))));
  ASSERT_TRUE(test::writeBytes(secret, secretBytes));
  const QString decoy = writePicture(QStringLiteral("decoy.png"), 30, 20);
  ASSERT_TRUE(choose({"Insert", "Panel"}));
  Panel* panel = onPage<Panel>().front();
  // Works on a copy, so the panel's own style stays as it was until the paste.
  const Ref<Object> copied = panel->styleDef()->copy();
  Ref<StyleDef> crafted(dynamic_cast<StyleDef*>(copied.get()));
  ASSERT_TRUE(crafted);
  crafted->setName(QStringLiteral("Crafted"));
  // The handle has no manager and only an identifier, which the open document cannot resolve to a
  // picture.
  crafted->changeValueForKey(Value(ImageHandle::createWithManager(nullptr, QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000BB"))),
                             StyleFillImageHandle);
  crafted->changeValueForKey(Value(ZVImage::createByReferencingFile(decoy)), StyleTextureImageHandle);
  QByteArray archived = ZCKSmartCopyPaster::archiveRootObject(Value(crafted));
  // Makes sure the path stands in the archive as plain bytes. Otherwise the replacement below
  // would change nothing and the test would pass without proving anything.
  ASSERT_TRUE(archived.contains(decoy.toUtf8()));
  archived.replace(decoy.toUtf8(), secret.toUtf8());
  // Wraps the archive as the style pasteboard carries it: the source, the style type and the
  // style's data. The source names another program, so the style does not count as this document's
  // own.
  const QByteArray data = KeyedArchiver::archivedDataWithRootObject(Value(makeDictionary({
      {QStringLiteral("ZCKStylePasteboardStyleDataSourceKey"), Value(QStringLiteral("another program"))},
      {QStringLiteral("ZCKStylePasteboardStyleTypeKey"), Value(panel->styleType())},
      {QStringLiteral("ZCKStylePasteboardStyleDataKey"), Value::data(archived)},
  })));
  // Begins after the test has written the file itself, so only what the program opens from here on
  // is counted.
  test::FileOpenWatch watch({secret});
  ASSERT_TRUE(watch.isWatching(1));

  ZCKPasteboard* styles = ZCKPasteboard::pasteboardWithName(ZCKStylePasteboardName);
  // The type is declared before its data is set, as a pasteboard takes data for declared types.
  styles->declareTypes({ZCKStyleDataPboardType});
  styles->setDataForType(data, ZCKStyleDataPboardType);
  m_window->documentViewController()->selectElement(panel, false);
  ASSERT_TRUE(choose({"Format", "Paste Style"}));
  // The style itself has to arrive. Without this, a refused paste would also pass the checks on
  // pixels and files.
  EXPECT_EQ(panel->styleDef()->name(), QStringLiteral("Crafted"));
  ASSERT_TRUE(choose({"Insert", "Panel"}));
  Panel* second = onPage<Panel>().back();
  // Moved away from the first panel, so that the drop meets this one.
  second->moveToPoint({300, 700});
  QMimeData dragged;
  dragged.setData(mimeTypeForPasteboardType(ZCKStyleDataPboardType), data);
  EXPECT_TRUE(drag(dragged, second->center()));
  // Only the beginning is compared, because a style of that name is already in the document from
  // the paste and this one may get a name of its own.
  EXPECT_TRUE(second->styleDef()->name().startsWith(QStringLiteral("Crafted"))) << second->styleDef()->name().toStdString();

  // Draws what is pending, so the grab shows the panels with their new styles.
  controller()->comicView()->displayIfNeeded();
  const QImage shot = m_window->window()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  shot.save(m_folder.file(QStringLiteral("crafted-style.png")));
  // Counts the matching pixels, each comparison adding 0 or 1. The mask drops the top byte, which
  // holds no colour.
  int secretPixels = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) secretPixels += (shot.pixel(x, y) & 0xffffff) == (secretColour & 0xffffff);
  EXPECT_EQ(secretPixels, 0);
  const QString saved = m_folder.file(QStringLiteral("Styled.vignora"));
  ASSERT_TRUE(m_window->zkaDocument()->saveToPath(saved, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  // The saved document is a folder, so every file in it is compared, hidden ones and those in
  // subfolders included.
  QDirIterator files(saved, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) EXPECT_NE(FileManager::readFile(files.next()), secretBytes);
  // The strictest of the checks: the file may not even be opened, whether or not its contents were
  // used.
  EXPECT_EQ(watch.opened(), 0) << "the private picture was opened";
}

TEST_F(CanvasDropTest, ADragThatLeavesTheWindowChangesNothing) {
  ASSERT_TRUE(choose({"Insert", "Panel"}));
  Panel* panel = onPage<Panel>().front();
  // Handles drawn over the edge would change the colour that is read there below.
  m_window->documentViewController()->deselectAll();  // no handles over its edges
  RunLoop::runFor(0);
  undo()->removeAllActions();
  // Copied by value, so it can be compared with the panel's frame after the drag.
  const Rect frame = panel->frame();
  const QString path = writePicture(QStringLiteral("Kitten.png"), 40, 30);
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), (QUrl::fromLocalFile(path).toString() + "\r\n").toUtf8());
  // Over the panel the panel is outlined; leaving clears it and nothing changes.
  QWidget* widget = m_window->window()->widget();
  const QPoint at = widgetPoint(panel->center());
  // The events are sent one by one instead of through drag(), because the outline has to be looked
  // at between the move and the leave.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &move);
  EXPECT_EQ(controller()->droppingContext(), panel);
  // The panel is outlined in orange.
  controller()->comicView()->displayIfNeeded();
  const QImage shown = widget->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/drop-target.png");
  // The grab has device pixels and widgetPoint() gives widget pixels. At a ratio of 2, the widget
  // point 120, 80 is read at 240, 160.
  const double ratio = shown.devicePixelRatio();
  // The middle of the left edge, away from the corners.
  const QPoint edge = widgetPoint({frame.origin.x, frame.origin.y + frame.size.height / 2});
  const QColor outline = shown.pixelColor(int(edge.x() * ratio), int(edge.y() * ratio));
  // Orange is tested as an order of its channels with a margin of 40, not as an exact colour: 255,
  // 140, 0 passes, while grey, with three equal channels, fails.
  EXPECT_GT(outline.red(), outline.green() + 40) << outline.name().toStdString();
  EXPECT_GT(outline.green(), outline.blue() + 40) << outline.name().toStdString();
  QDragLeaveEvent leave;
  QApplication::sendEvent(widget, &leave);
  RunLoop::runFor(0);
  EXPECT_EQ(controller()->droppingContext(), nullptr);
  EXPECT_EQ(page()->elements().size(), 1u);
  EXPECT_EQ(panel->frame(), frame);
  EXPECT_EQ(undo()->undoCount(), 0u);
  EXPECT_TRUE(comic()->imageManager()->imageIDs().empty());
}

TEST_F(CanvasDropTest, ElementWellCodesMakeTheirElements) {
  // Plays a drop from the element well, whose data is nothing but the code in digits.
  auto well = [&](const char* code, Point at) {
    QMimeData data;
    data.setData(mimeTypeForPasteboardType(ZCKElementWellPBoardType), QByteArray(code));
    return drag(data, at);
  };
  ASSERT_TRUE(well("0", {150, 200}));
  ASSERT_EQ(onPage<Panel>().size(), 1u);
  // The default panel is a third of the page wide, as from the Insert menu.
  EXPECT_NEAR(onPage<Panel>().front()->size().width, comic()->pageRect().size.width / 3, 0.5);
  EXPECT_NEAR(onPage<Panel>().front()->center().x, 150, 1.0 / controller()->zoom());
  EXPECT_NEAR(onPage<Panel>().front()->center().y, 200, 1.0 / controller()->zoom());
  ASSERT_TRUE(well("1", {300, 500}));
  EXPECT_EQ(onPage<Caption>().size(), 1u);
  // Codes from 10 on mean a balloon, and what is above 10 is the type of its bubble, so 13 gives a
  // bubble of type 3.
  ASSERT_TRUE(well("13", {400, 400}));
  ASSERT_EQ(onPage<Balloon>().size(), 1u);
  Balloon* balloon = onPage<Balloon>().front();
  EXPECT_EQ(balloon->bubbles().front()->type(), 3);
  // Taken while the balloon has a single bubble. Both of the next drops go to this point, and only
  // the code decides what comes of them.
  const Point onBubble = balloon->bubbles().front()->center();
  // 12 onto the balloon adds a bubble of type 2; 14 makes a balloon of its own.
  ASSERT_TRUE(well("12", onBubble));
  ASSERT_EQ(balloon->bubbles().size(), 2u);
  EXPECT_EQ(balloon->bubbles().back()->type(), 2);
  // The new bubble is selected, not the balloon around it.
  EXPECT_EQ(selected(), std::vector<Element*>{balloon->bubbles().back()});
  // Lands on the existing balloon like 12 did, but leaves that one alone and adds a second balloon
  // to the page.
  ASSERT_TRUE(well("14", onBubble));
  EXPECT_EQ(onPage<Balloon>().size(), 2u);
  EXPECT_EQ(onPage<Balloon>().back()->bubbles().front()->type(), 4);
  // Codes with nothing to make take the drop and change nothing.
  const size_t count = page()->elements().size();
  // Unlike a refused file, these codes answer true. They add no undo step either, so the count
  // below is 5: one each for 0, 1, 13, 12 and 14.
  EXPECT_TRUE(well("5", {100, 100}));
  EXPECT_TRUE(well("-1", {100, 100}));
  EXPECT_EQ(page()->elements().size(), count);
  // Each drop was one step.
  EXPECT_EQ(undo()->undoCount(), 5u);
}

// The sounds that drops play: a new panel, text, a picture and a bubble added to a
// balloon, each among the program's own sounds.
TEST(CanvasDropSounds, EverySoundADropPlaysIsAmongTheProgramsSounds) {
  // Looks the sounds up by name without playing them. No window is needed, so this is a plain TEST
  // without the fixture.
  for (const char* name : {"r new frame", "r new text", "r new photo", "Inflate"})
    EXPECT_TRUE(Sound::soundNamed(QString::fromLatin1(name))) << name;
}

TEST_F(CanvasDropTest, AScriptBalloonWithContinuationsBecomesOneBalloonOfThreeBubbles) {
  Ref<ZCKScriptFragment> fragment = ZCKScriptFragment::scriptFragmentWithTextTypeSubtype(
      *AttributedString::withString(QStringLiteral("Look out!")), ZCKScriptFragment::Balloon, 0);
  // Holds a line break on purpose: the bubble's text must come out as "Behind you!", with the
  // break turned into a space.
  fragment->addContinuation(*AttributedString::withString(QStringLiteral("Behind\nyou!")));
  fragment->addContinuation(*AttributedString::withString(QStringLiteral("Too late.")));
  QMimeData data;
  data.setData(mimeTypeForPasteboardType(ZCKScriptFragmentUTI), fragment->archivedData());
  ASSERT_TRUE(drag(data, {300, 300}));
  ASSERT_EQ(onPage<Balloon>().size(), 1u);
  Balloon* balloon = onPage<Balloon>().front();
  // One bubble for the fragment's own text and one for each of its two continuations, in the order
  // they were added.
  ASSERT_EQ(balloon->bubbles().size(), 3u);
  EXPECT_EQ(balloon->bubbles()[0]->string()->string(), QStringLiteral("Look out!"));
  EXPECT_EQ(balloon->bubbles()[1]->string()->string(), QStringLiteral("Behind you!"));
  // The last bubble is left selected, not the first.
  EXPECT_EQ(selected(), std::vector<Element*>{balloon->bubbles()[2]});
  EXPECT_EQ(undo()->undoCount(), 1u);
  // A page entry (type 0) is refused.
  Ref<ZCKScriptFragment> pageEntry = ZCKScriptFragment::scriptFragmentWithTextTypeSubtype(
      *AttributedString::withString(QStringLiteral("PAGE 2")), ZCKScriptFragment::Page, 0);
  QMimeData pageData;
  pageData.setData(mimeTypeForPasteboardType(ZCKScriptFragmentUTI), pageEntry->archivedData());
  EXPECT_FALSE(drag(pageData, {300, 600}));
  // Still the one balloon from the first drop.
  EXPECT_EQ(page()->elements().size(), 1u);
}

TEST_F(CanvasDropTest, TheInsertMenuPutsDefaultElementsNearThePagesMiddle) {
  const Rect pageRect = comic()->pageRect();
  const Point middle{RectGetMidX(pageRect), RectGetMidY(pageRect)};
  ASSERT_TRUE(choose({"Insert", "Caption"}));
  ASSERT_TRUE(choose({"Insert", "Caption"}));
  for (Caption* caption : onPage<Caption>()) {
    const Point c = caption->center();
    // Leaves each caption room for an offset on either axis, so the two need not lie exactly on
    // top of each other.
    EXPECT_LE(std::abs(c.x - middle.x), 30.5);
    EXPECT_LE(std::abs(c.y - middle.y), 30.5);
  }
  ASSERT_TRUE(choose({"Insert", "Panel"}));
  Panel* panel = onPage<Panel>().front();
  EXPECT_NEAR(panel->size().width, pageRect.size.width / 3, 0.01);
  EXPECT_NEAR(panel->size().height, pageRect.size.height / 3, 0.01);
  EXPECT_EQ(selected(), std::vector<Element*>{panel});
  // A balloon leaves its bubble selected; a tail joins the selected balloon.
  ASSERT_TRUE(choose({"Insert", "Balloon", "Thought"}));
  Balloon* balloon = onPage<Balloon>().front();
  EXPECT_EQ(balloon->primaryBubble()->type(), 1);
  EXPECT_EQ(selected(), std::vector<Element*>{balloon->primaryBubble()});
  // Counted before the tail is added, since the tail has to become a part of the balloon and not
  // an element of the page.
  const size_t parts = balloon->elements().size();
  ASSERT_TRUE(choose({"Insert", "Balloon Tail"}));
  EXPECT_EQ(balloon->elements().size(), parts + 1);
  // Lines: tag 0 one arrowhead, 1 none, 2 two.
  for (const char* title : {"Arrow Line", "Plain Line", "Double Arrow Line"})
    ASSERT_TRUE(choose({"Insert", "Line", title}));
  std::vector<Shape*> lines = onPage<Shape>();
  ASSERT_EQ(lines.size(), 3u);
  // One row for each line in the order inserted, left end first. 3 is the end point value of an
  // arrowhead, and 0 stands for an end that the command leaves to the default style.
  const int arrowheads[3][2] = {{0, 3}, {0, 0}, {3, 3}};
  StyleDef* shapeStyle = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
  for (size_t i = 0; i < 3; ++i) {
    // A line is a shape without fill, whatever the shape style says.
    EXPECT_FALSE(lines[i]->valueForKey(StyleFillEnabled).toBool());
    const int left = lines[i]->valueForKey(StyleStrokeLeftEndPoint).toInt();
    const int right = lines[i]->valueForKey(StyleStrokeRightEndPoint).toInt();
    const int plainLeft = shapeStyle->styleValueForKey(StyleStrokeLeftEndPoint).toInt();
    const int plainRight = shapeStyle->styleValueForKey(StyleStrokeRightEndPoint).toInt();
    // For the arrow line, row 0 is {0, 3}: its left end must equal the style's value and its right
    // end must be 3. For the plain line both ends follow the style.
    EXPECT_EQ(left, arrowheads[i][0] ? arrowheads[i][0] : plainLeft) << i;
    EXPECT_EQ(right, arrowheads[i][1] ? arrowheads[i][1] : plainRight) << i;
    EXPECT_NEAR(lines[i]->size().width, 100, 0.01);
  }
  // The ninth insertion after two captions, a panel, a balloon, a tail and three lines, which
  // gives the count of 9 below.
  ASSERT_TRUE(choose({"Insert", "Shape", "Star"}));
  EXPECT_EQ(onPage<Shape>().back()->type(), Shape::Star);
  // Every insertion is one undo step.
  EXPECT_EQ(undo()->undoCount(), 9u);
}

}  // namespace
}  // namespace vg
