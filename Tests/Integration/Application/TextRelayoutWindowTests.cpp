// A balloon's text is laid out again by every control that changes its font, its size
// or its text area: the format bar, the inspector, Redefine Style, undo of a type or a
// variety change and the font panel. What the canvas and the exports draw is the
// layout a fresh copy of the balloon makes; the font panel also grows the balloon to fit.
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "Application/Window/ZKADocumentViewController.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKBIUSControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/EventSource.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/FontPanel.h"

namespace vg {
namespace {

// What a bubble's layout holds: the text area, the glyphs laid out, and whether it overflows.
struct Layout {
  Rect area;
  uint64_t glyphs = 0;
  bool tooSmall = false;
  bool operator==(const Layout& o) const {
    return std::abs(area.origin.x - o.area.origin.x) < 0.01 && std::abs(area.origin.y - o.area.origin.y) < 0.01 &&
           std::abs(area.size.width - o.area.size.width) < 0.01 && std::abs(area.size.height - o.area.size.height) < 0.01 &&
           glyphs == o.glyphs && tooSmall == o.tooSmall;
  }
};
std::ostream& operator<<(std::ostream& os, const Layout& l) {
  return os << "area " << l.area.origin.x << "," << l.area.origin.y << " " << l.area.size.width << "x" << l.area.size.height
            << " glyphs " << l.glyphs << (l.tooSmall ? " too small" : "");
}
Layout layoutOf(Bubble* b) {
  Layout l;
  if (ZVShapeTextContainer* c = b->textContainer()) {
    if (c->shape()) l.area = c->shape()->bounds();
    l.glyphs = b->layoutManager()->glyphRangeForTextContainer(c).length;
  }
  l.tooSmall = b->isTooSmall();
  return l;
}
// The layout the canvas draws with (a draw lays out what is marked stale).
Layout drawnLayout(Bubble* b) {
  b->relayoutTextIfNeeded();
  return layoutOf(b);
}
// The layout a fresh copy of the bubble makes from the same model.
Layout freshLayout(Bubble* b) {
  Ref<Object> copied = b->copy();
  auto* fresh = dynamic_cast<Bubble*>(copied.get());
  fresh->relayoutText();
  return layoutOf(fresh);
}

class TextRelayoutWindowTest : public test::DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    test::finishDeferredWork();
    dvc = c->documentViewController();
    comic = c->zkaDocument()->comic();
    undo = c->zkaDocument()->undoManager();
  }
  // A speech balloon made to fit its text, selected.
  Balloon* addSelectedBalloon(const QString& text) {
    StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, text);
    balloon->setVirgin(false);
    balloon->primaryBubble()->setVirgin(false);
    comic->addElementToAssembly(balloon.get(), comic->pages().front().get());
    balloon->moveToPoint({250, 250});
    RunLoop::runFor(0);
    clickOnPage(balloon->primaryBubble()->center());
    EXPECT_FALSE(balloon->primaryBubble()->isTooSmall()) << "the text fits to begin with";
    return balloon.get();
  }
  template <class T>
  T* inspector(const char* identifier) const {
    TabView* tabs = dvc->inspectorTabView();
    const int index = tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    auto* format = index < 0 ? nullptr : dynamic_cast<ZCKFormatInspectorTabViewController*>(tabs->tabViewItemAtIndex(index)->viewController());
    return format ? dynamic_cast<T*>(format->inspectorWithIdentifier(QString::fromLatin1(identifier))) : nullptr;
  }
  // A click on the canvas at a page point, as the user makes it.
  void clickOnPage(Point pagePoint) {
    ZCKComicViewController* controller = c->comicViewController();
    Page* page = comic->pages().front().get();
    controller->comicView()->setZoom(1);
    controller->revealPage(page);
    const Point at = controller->comicView()->convertPointToView(controller->convertPointFromPage(pagePoint, page), nullptr);
    EventSource::shared().enqueue(Event::mouseEvent(EventType::LeftMouseUp, at, 0, c->window(), 1));
    Ref<Event> down = Event::mouseEvent(EventType::LeftMouseDown, at, 0, c->window(), 1);
    c->window()->sendEvent(*down);
    RunLoop::runFor(0);
  }
  static void type(TextField* field, const QString& text) {
    field->userTyped(text);
    field->endEditing();
    RunLoop::runFor(0);
  }
  // The item of a menu of the menu bar that sends the action; the test fails without one.
  static MenuItem* menuItem(const char* menu, const char* action) {
    Menu* m = Menu::mainMenu()->itemWithTitle(QString::fromUtf8(menu))->submenu();
    for (const Ref<MenuItem>& item : m->items()) {
      if (item->actionName() == QLatin1String(action)) return item.get();
      if (Menu* sub = item->submenu())
        for (const Ref<MenuItem>& inner : sub->items())
          if (inner->actionName() == QLatin1String(action)) return inner.get();
    }
    ADD_FAILURE() << "no " << action << " in " << menu;
    static Ref<MenuItem> none = MenuItem::create(QString());
    return none.get();
  }

  ZKAWindowController* c = nullptr;
  ZKADocumentViewController* dvc = nullptr;
  Comic* comic = nullptr;
  UndoManager* undo = nullptr;
};

// Each route starts from a balloon whose text fits; afterwards the canvas draws the text
// as a fresh copy of the balloon lays it out, in the text area its type, variety, font
// and stroke now give, with the clip marker where it no longer fits.
TEST_F(TextRelayoutWindowTest, EveryControlThatChangesTheTextAreaOrFontLaysTheTextOutAgain) {
  ASSERT_TRUE(menuItem("View", "toggleFormatBar:")->performAction());
  struct Route {
    const char* name;
    std::function<void(Balloon*)> change;
  };
  const Route routes[] = {
      {"format bar size and bold",
       [&](Balloon*) {
         ZCKFormatBarViewController* bar = dvc->formatBarViewController();
         type(bar->fontSizeField(), QStringLiteral("16"));
         bar->biusControl()->userClickedSegment(0);
         RunLoop::runFor(0);
       }},
      {"inspector stroke width",
       [&](Balloon*) {
         auto* balloonInspector = inspector<ZCKBalloonInspectorViewController>("selection");
         ASSERT_TRUE(balloonInspector);
         type(balloonInspector->strokeWidthField(), QStringLiteral("9"));
       }},
      {"Redefine Style, then undo",
       [&](Balloon*) {
         type(inspector<ZCKBalloonInspectorViewController>("selection")->strokeWidthField(), QStringLiteral("9"));
         inspector<ZCKStyleInspectorViewController>("style")->redefineStyle(nullptr);
         RunLoop::runFor(0);
         EXPECT_EQ(undo->undoActionName(), QStringLiteral("Redefine Style"));
         ASSERT_TRUE(menuItem("Edit", "undo:")->performAction());
         RunLoop::runFor(0);
       }},
      {"undo of a variety change",
       [&](Balloon* balloon) {
         const float variety = balloon->primaryBubble()->variety();
         balloon->primaryBubble()->setVariety(1.0f);
         RunLoop::runFor(0);
         ASSERT_TRUE(menuItem("Edit", "undo:")->performAction());
         RunLoop::runFor(0);
         EXPECT_FLOAT_EQ(balloon->primaryBubble()->variety(), variety);
       }},
      {"undo of a type change",
       [&](Balloon* balloon) {
         balloon->changeType(1);
         RunLoop::runFor(0);
         ASSERT_TRUE(menuItem("Edit", "undo:")->performAction());
         RunLoop::runFor(0);
         EXPECT_EQ(balloon->primaryBubble()->type(), 0);
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    Balloon* balloon = addSelectedBalloon(QStringLiteral("Hmm, what shall we do about all of this now?"));
    Bubble* bubble = balloon->primaryBubble();
    route.change(balloon);
    const Layout drawn = drawnLayout(bubble);
    EXPECT_EQ(drawn, freshLayout(bubble));
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) {
      c->comicViewController()->comicView()->displayIfNeeded();
      c->window()->widget()->grab().toImage().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QLatin1Char('/') +
                                                   QString::fromUtf8(route.name).replace(u' ', u'-') + QStringLiteral(".png"));
    }
    comic->removeElementFromAssembly(balloon, comic->pages().front().get());
    RunLoop::runFor(0);
  }
}

// The font panel's family, chosen for a selected balloon, grows it until its text fits.
TEST_F(TextRelayoutWindowTest, AFontFromThePanelGrowsTheBalloonToFitItsText) {
  Balloon* balloon = addSelectedBalloon(QStringLiteral("Hmm, what shall we do about all of this now?"));
  Bubble* bubble = balloon->primaryBubble();
  const Size before = bubble->size();
  ASSERT_TRUE(menuItem("Format", "orderFrontFontPanel:")->performAction());
  FontPanel& panel = FontPanel::shared();
  panel.userChoseSize(24);
  RunLoop::runFor(0);
  panel.close();
  EXPECT_DOUBLE_EQ(bubble->selectedFontSize().toDouble(), 24);
  EXPECT_FALSE(drawnLayout(bubble).tooSmall);
  EXPECT_EQ(drawnLayout(bubble), freshLayout(bubble));
  EXPECT_GT(bubble->size().height, before.height);
  EXPECT_EQ(undo->undoActionName(), QString());
}

}  // namespace
}  // namespace vg
