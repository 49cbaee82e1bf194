// Find and replace from the shared find panel over a comic shown on the canvas: typed
// text and clicked buttons change the comic's strings, the panel reports the outcome,
// the match is highlighted on the canvas and its page scrolled into view, replacements
// undo; the View menu's grid and guide items carry check marks of the settings.
#include <QLineEdit>
#include <functional>

#include "ComicTextTestSupport.h"
#include "ComicWindowTestSupport.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Imaging/ZCKPageImager.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Views/ClipView.h"

namespace vg {
namespace {

using test::ComicWindow;
using test::buttonTitled;
using test::textOf;
using test::typeInto;

// Clicks the panel's button with the title, as the user would.
void click(ZVFindPanel* panel, const char* title) {
  Button* button = buttonTitled(panel->contentView(), QString::fromUtf8(title));
  ASSERT_NE(button, nullptr) << title;
  test::click(button);
}

QString results(ZVFindPanel* panel) { return panel->resultsField()->stringValue(); }

Ref<Caption> addCaption(ComicWindow& w, size_t page, const QString& text, Point centre) {
  Comic* comic = w.comic.comic.get();
  StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  Ref<Caption> caption = Caption::captionWithStyleAndText(style, text);
  caption->moveToPoint(centre);
  w.comic.group([&] { comic->addElementToAssembly(caption.get(), comic->pages()[page].get()); });
  return caption;
}

bool isHighlight(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; }

// The highlighted pixels of the picture, and the dark ones (the text itself).
struct Ink {
  int highlight = 0, dark = 0;
};
Ink inkOf(const QImage& picture) {
  Ink ink;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (isHighlight(c)) ++ink.highlight;
      if (c.alpha() > 200 && c.lightness() < 100) ++ink.dark;
    }
  return ink;
}

// The shared panel, shown for this window's canvas.
ZVFindPanel* showFindPanel(ComicWindow& w) {
  w.window->makeFirstResponder(w.controller->comicView());
  w.controller->findAll(nullptr);
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  EXPECT_NE(panel, nullptr);
  if (panel) {
    EXPECT_EQ(panel->findDelegate(), w.controller.get());
  }
  return panel;
}

TEST(ZCKComicFind, ThePanelFindsAcrossPagesHighlightsRevealsAndReplacesWithUndo) {
  ComicWindow w(2);
  Ref<Caption> first = addCaption(w, 0, QStringLiteral("Hello cat"), {300, 200});
  Ref<Caption> second = addCaption(w, 1, QStringLiteral("A cat nap"), {300, 600});
  ZVFindPanel* panel = showFindPanel(w);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  ZCKComicTextSearcher* searcher = w.controller->comicTextSearcher();

  typeInto(panel->findTextField(), QStringLiteral("CAT"));
  click(panel, "Next");
  EXPECT_EQ(results(panel), QStringLiteral("1 Match"));
  EXPECT_EQ(searcher->currentElement(), first.get());
  EXPECT_EQ(searcher->currentRange(), (Range{6, 3}));

  // The match is highlighted on the canvas: yellow behind the text of the first caption.
  const QImage shot = w.grab("find-highlight.png");
  int yellow = 0;
  const Rect extent = first->extent();
  for (double x = extent.minX(); x < extent.maxX(); x += 2)
    for (double y = extent.minY(); y < extent.maxY(); y += 2) {
      const QColor c = shot.pixelColor(w.windowPixel({x, y}, 0));
      if (isHighlight(c)) ++yellow;
    }
  EXPECT_GT(yellow, 10);

  // The next match is on page 2, which the canvas scrolls into view.
  click(panel, "Next");
  EXPECT_EQ(searcher->currentElement(), second.get());
  const Rect onCanvas = w.controller->convertRectFromPage(second->extent(), w.controller->pages()[1]);
  const Rect visible = w.controller->clipView()->documentVisibleRect();
  EXPECT_TRUE(visible.minX() <= onCanvas.minX() && onCanvas.maxX() <= visible.maxX() && visible.minY() <= onCanvas.minY() &&
              onCanvas.maxY() <= visible.maxY())
      << onCanvas.origin.y << " " << visible.origin.y;
  click(panel, "Next");
  EXPECT_EQ(results(panel), QStringLiteral("No Matches"));
  EXPECT_EQ(searcher->currentElement(), nullptr);

  // Previous starts from the end; Replace changes the match and empties the outcome.
  click(panel, "Previous");
  EXPECT_EQ(searcher->currentElement(), second.get());
  typeInto(panel->replaceTextField(), QStringLiteral("dog"));
  w.comic.group([&] { click(panel, "Replace"); });
  EXPECT_EQ(textOf(second.get()), QStringLiteral("A dog nap"));
  EXPECT_EQ(results(panel), QString());
  // Replace & Find replaces the next one backwards and finds nothing more before it.
  w.comic.group([&] { click(panel, "Replace & Previous"); });
  EXPECT_EQ(textOf(second.get()), QStringLiteral("A dog nap"));
  EXPECT_EQ(searcher->currentElement(), first.get());
  w.comic.group([&] { click(panel, "Replace & Previous"); });
  EXPECT_EQ(textOf(first.get()), QStringLiteral("Hello dog"));
  EXPECT_EQ(results(panel), QStringLiteral("No Matches"));

  // Each replacement is a change of the comic that its undo manager takes back.
  w.comic.undo->undo();
  EXPECT_EQ(textOf(first.get()), QStringLiteral("Hello cat"));
  w.comic.undo->undo();
  EXPECT_EQ(textOf(second.get()), QStringLiteral("A cat nap"));
  w.comic.undo->redo();
  EXPECT_EQ(textOf(second.get()), QStringLiteral("A dog nap"));

  // Replace without a match changes nothing.
  w.comic.group([&] { click(panel, "Replace"); });
  EXPECT_EQ(textOf(first.get()), QStringLiteral("Hello cat"));
  panel->orderOut();
}

TEST(ZCKComicFind, TheHighlightStaysOnTheCanvasOutOfExportsAndGoesWhenThePanelStopsSearching) {
  ComicWindow w(1);
  Comic* comic = w.comic.comic.get();
  Ref<Caption> caption = addCaption(w, 0, QStringLiteral("Hello cat"), {300, 200});
  auto highlighted = [&] {
    LayoutManager* manager = caption->layoutManager();
    return manager && !manager->temporaryAttributeAtCharacterIndex(BackgroundColorAttributeName, 7).isNil();
  };
  for (const char* stop : {"another delegate", "closing"}) {
    ZVFindPanel* panel = showFindPanel(w);
    ASSERT_NE(panel, nullptr);
    w.controller->comicTextSearcher()->reset();
    typeInto(panel->findTextField(), QStringLiteral("cat"));
    click(panel, "Next");
    ASSERT_EQ(results(panel), QStringLiteral("1 Match")) << stop;
    ASSERT_TRUE(highlighted()) << stop;

    // The page leaves the program without the highlight, its text drawn all the same.
    std::unique_ptr<ZCKPageSource> pages = makeComicPageSource(*comic);
    const QImage exported = QImage::fromData(renderPageData(*pages, 0, "png", 72, 1));
    ZCKPageImager imager(comic->pageRect(), comic);
    imager.setIconRect(Rect{{0, 0}, comic->pageRect().size});
    Ref<ZVImage> icon = imager.iconForPage(comic->pages()[0].get());
    ASSERT_TRUE(icon);
    const QImage imaged = QImage::fromData(icon->PNGRepresentation());
    for (const QImage& picture : {exported, imaged}) {
      ASSERT_FALSE(picture.isNull()) << stop;
      const Ink ink = inkOf(picture);
      EXPECT_EQ(ink.highlight, 0) << stop;
      EXPECT_GT(ink.dark, 20) << stop;
    }

    if (QString::fromUtf8(stop) == QStringLiteral("closing")) {
      panel->close();
      ZVFindPanel::setFindPanel(nullptr);
    } else {
      auto other = make<Object>();
      panel->setDelegate(other.get());
      EXPECT_FALSE(highlighted()) << stop;
      panel->setDelegate(nullptr);
      panel->orderOut();
    }
    EXPECT_FALSE(highlighted()) << stop;
  }
  EXPECT_EQ(inkOf(w.grab("find-highlight-gone.png")).highlight, 0);
}

TEST(ZCKComicFind, ReplaceAllCountsEveryOccurrenceInBalloonsCaptionsAndLetterings) {
  ComicWindow w(2);
  Comic* comic = w.comic.comic.get();
  Ref<Caption> caption = addCaption(w, 1, QStringLiteral("Pow! pow"), {300, 200});
  Ref<Lettering> lettering = test::shapeLettering(QStringLiteral("pow pow"));
  lettering->moveToPoint({300, 600});
  w.comic.group([&] { comic->addElementToAssembly(lettering.get(), comic->pages()[1].get()); });
  std::vector<Ref<Balloon>> balloons;
  for (const QStringList& texts : {QStringList{"pow", "no"}, QStringList{"x", "POW pow"}}) {
    Ref<Balloon> balloon = test::simpleBalloon(0, {200, 400}, {120, 60}, {150, 520});
    test::addBubble(balloon.get(), {340, 400}, {120, 60});
    for (size_t i = 0; i < 2; ++i) balloon->bubbles()[i]->setString(test::styledText(texts[qsizetype(i)]).get());
    w.comic.group([&] { comic->addElementToAssembly(balloon.get(), comic->pages()[balloons.size()].get()); });
    balloons.push_back(balloon);
  }
  ZVFindPanel* panel = showFindPanel(w);
  ASSERT_NE(panel, nullptr);
  typeInto(panel->findTextField(), QStringLiteral("pow"));
  typeInto(panel->replaceTextField(), QStringLiteral("bam"));
  // A match found before does not shorten Replace All: it starts from the top.
  click(panel, "Previous");
  w.comic.group([&] { click(panel, "Replace All"); });
  EXPECT_EQ(results(panel), QStringLiteral("7 Replaced"));
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("bam! bam"));
  EXPECT_EQ(lettering->string(), QStringLiteral("bam bam"));
  EXPECT_EQ(textOf(balloons[0]->bubbles()[0]), QStringLiteral("bam"));
  EXPECT_EQ(textOf(balloons[0]->bubbles()[1]), QStringLiteral("no"));
  EXPECT_EQ(textOf(balloons[1]->bubbles()[1]), QStringLiteral("bam bam"));
  // One undo step takes all seven back.
  w.comic.undo->undo();
  EXPECT_EQ(textOf(caption.get()), QStringLiteral("Pow! pow"));
  EXPECT_EQ(lettering->string(), QStringLiteral("pow pow"));
  EXPECT_EQ(textOf(balloons[1]->bubbles()[1]), QStringLiteral("POW pow"));
  w.comic.undo->redo();
  click(panel, "Replace All");
  EXPECT_EQ(results(panel), QStringLiteral("0 Replaced"));
  // Emptying a bubble counts; a lettering keeps its text and is not counted.
  typeInto(panel->findTextField(), QStringLiteral("bam bam"));
  typeInto(panel->replaceTextField(), QString());
  w.comic.group([&] { click(panel, "Replace All"); });
  EXPECT_EQ(results(panel), QStringLiteral("1 Replaced"));
  EXPECT_EQ(textOf(balloons[1]->bubbles()[1]), QString());
  EXPECT_EQ(lettering->string(), QStringLiteral("bam bam"));
  panel->orderOut();
}

TEST(ZCKComicFind, TheSharedPanelFollowsTheFocusedCanvasAndKeepsItsFrame) {
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(ZVFindPanel::sharedFindPanelExists());
  EXPECT_EQ(ZVFindPanel::sharedFindPanel(), panel);
  EXPECT_EQ(panel->frameAutosaveName(), QStringLiteral("ZVFindPanel"));
  {
    ComicWindow a(1), b(1);
    // The canvas that takes the focus last is searched.
    a.window->makeFirstResponder(a.window.get());
    a.window->makeFirstResponder(a.controller->comicView());
    EXPECT_EQ(panel->findDelegate(), a.controller.get());
    b.window->makeFirstResponder(b.window.get());
    b.window->makeFirstResponder(b.controller->comicView());
    EXPECT_EQ(panel->findDelegate(), b.controller.get());
  }
  // A gone delegate leaves a panel that finds nothing.
  EXPECT_EQ(panel->findDelegate(), nullptr);
  panel->findNext(nullptr);
  EXPECT_EQ(results(panel), QStringLiteral("No Matches"));

  // The frame is stored as the panel moves and restored by the next panel.
  const Rect moved{{123, 211}, panel->frame().size};
  panel->setFrame(moved);
  QTest::qWait(20);
  panel->saveFrameUsingName(panel->frameAutosaveName());
  Ref<ZVFindPanel> old(panel);
  panel->close();
  ZVFindPanel::setFindPanel(nullptr);
  EXPECT_FALSE(ZVFindPanel::sharedFindPanelExists());
  ZVFindPanel* next = ZVFindPanel::sharedFindPanel();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, old.get());
  EXPECT_EQ(next->frame().origin, moved.origin);
}

TEST(ZCKComicFind, GridAndGuideMenuItemsShowTheSettingsAsCheckMarks) {
  ComicWindow w(1);
  ViewSettings* settings = w.controller->settings();
  ASSERT_NE(settings, nullptr);
  struct Case {
    const char* action;
    std::function<bool()> setting;
    std::function<void()> toggle;
  };
  const Case cases[] = {
      {"showGrid:", [&] { return settings->showGrid(); }, [&] { w.controller->showGrid(nullptr); }},
      {"snapToGrid:", [&] { return settings->snapToGrid(); }, [&] { w.controller->snapToGrid(nullptr); }},
      {"showAlignmentGuides:", [&] { return settings->showAlignmentGuides(); },
       [&] { settings->setShowAlignmentGuides(!settings->showAlignmentGuides()); }},
      {"lockAlignmentGuides:", [&] { return settings->manualGuidesLocked(); },
       [&] { settings->setManualGuidesLocked(!settings->manualGuidesLocked()); }},
  };
  auto mark = [](bool on) { return on ? ControlStateValue::On : ControlStateValue::Off; };
  for (const Case& c : cases) {
    Ref<MenuItem> item = MenuItem::create(QStringLiteral("Item"), QString::fromLatin1(c.action));
    const bool before = c.setting();
    EXPECT_TRUE(w.controller->validateMenuItem(*item)) << c.action;
    EXPECT_EQ(item->state(), mark(before)) << c.action;
    c.toggle();
    ASSERT_NE(c.setting(), before) << c.action;
    EXPECT_TRUE(w.controller->validateMenuItem(*item)) << c.action;
    EXPECT_EQ(item->state(), mark(!before)) << c.action;
    c.toggle();
    w.controller->validateMenuItem(*item);
    EXPECT_EQ(item->state(), mark(before)) << c.action;
  }
  // Other items are decided by the action validation: a single page has no next page,
  // and the camera and phone imports do not exist here.
  for (const char* action : {"gotoNextPage:", "captureImage:", "importFromDevice:"}) {
    Ref<MenuItem> item = MenuItem::create(QStringLiteral("Item"), QString::fromLatin1(action));
    EXPECT_FALSE(w.controller->validateMenuItem(*item)) << action;
  }
  Ref<MenuItem> find = MenuItem::create(QStringLiteral("Find…"), QStringLiteral("findAll:"));
  EXPECT_TRUE(w.controller->validateMenuItem(*find));
}

}  // namespace
}  // namespace vg
