// A document window of the program with the canvas's tools, and presses, drags and
// releases fed to it as the window system would: the press through the window's event
// dispatch, the rest through the event queue its tracking loops read.
#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg::test {

class ComicToolFixture : public DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    m_window->window()->makeKeyWindow();
    m_window->window()->widget()->activateWindow();
    ASSERT_TRUE(finishDeferredWork());
    controller()->comicView()->setZoom(1);
    controller()->revealPage(page());
  }
  void TearDown() override {
    EventSource::shared().discardEvents(EventMaskAny);
    DocumentWindowFixture::TearDown();
  }

  ZCKComicViewController* controller() const { return m_window->comicViewController(); }
  ZCKComicView* canvas() const { return controller()->comicView(); }
  ZCKBaseDocumentViewController* dvc() const { return m_window->documentViewController(); }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  Page* page() const { return comic()->pages().front().get(); }
  UndoManager* undo() const { return m_window->zkaDocument()->undoManager(); }
  Window* window() const { return m_window->window(); }

  // Elements on the first page, through the model's own insertion; they are not new (a
  // new text element opens its text editor when first selected).
  Ref<Balloon> addBalloon(Point center, const QString& text = QStringLiteral("Hello there")) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
    Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, text);
    comic()->addElementToAssembly(balloon.get(), page());
    balloon->moveToPoint(center);
    notNew(balloon.get());
    settle();
    return balloon;
  }
  Ref<Panel> addPanel(const Rect& frame) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Panel"));
    Ref<Panel> panel = Panel::panelWithStyleSize(style, frame.size);
    comic()->addElementToAssembly(panel.get(), page());
    panel->moveToPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    settle();
    return panel;
  }
  Ref<Shape> addShape(const Rect& frame) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
    Ref<Shape> shape = Shape::createWithSizeStyleType(frame.size, style, Shape::Rectangle);
    comic()->addElementToAssembly(shape.get(), page());
    shape->moveToPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    notNew(shape.get());
    settle();
    return shape;
  }
  static void notNew(Element* element) {
    element->setVirgin(false);
    if (auto* balloon = dynamic_cast<Balloon*>(element))
      for (const auto& bubble : balloon->bubbles()) bubble->setVirgin(false);
  }
  // The turn ends: what the test did so far is one undo step of its own.
  void settle() {
    RunLoop::runFor(0);
    EXPECT_EQ(undo()->groupingLevel(), 0u);
  }

  // A page point in the window's base coordinates.
  Point inWindow(Point pagePoint) const {
    return canvas()->convertPointToView(controller()->convertPointFromPage(pagePoint, page()), nullptr);
  }
  Ref<Event> mouse(EventType type, Point windowPoint, uint64_t flags = 0, int clicks = 1) const {
    Ref<Event> e = Event::mouseEvent(type, windowPoint, flags, window(), clicks);
    if (type == EventType::OtherMouseDown || type == EventType::OtherMouseDragged || type == EventType::OtherMouseUp)
      e->setButtonNumber(2);
    return e;
  }
  // Presses at the first page point, drags through the others and lets go at the last.
  void drag(const std::vector<Point>& pagePoints, uint64_t flags = 0, bool middle = false) {
    const EventType dragged = middle ? EventType::OtherMouseDragged : EventType::LeftMouseDragged;
    for (size_t i = 1; i < pagePoints.size(); ++i) EventSource::shared().enqueue(mouse(dragged, inWindow(pagePoints[i]), flags));
    EventSource::shared().enqueue(mouse(middle ? EventType::OtherMouseUp : EventType::LeftMouseUp, inWindow(pagePoints.back()), flags));
    Ref<Event> down = mouse(middle ? EventType::OtherMouseDown : EventType::LeftMouseDown, inWindow(pagePoints.front()), flags);
    window()->sendEvent(*down);
    RunLoop::runFor(0);
  }
  // The tool palette's help text is shown whole: its label holds every line it wraps
  // to, and lies inside the palette. The palette is saved for a look when VG_UI_GRAB_DIR is set.
  static void expectPaletteHelpWhole(Window* palette, const QString& ending, const QString& name) {
    ASSERT_TRUE(palette && palette->widget());
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
      palette->widget()->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QLatin1Char('/') + name);
    QLabel* help = nullptr;
    for (QLabel* label : palette->widget()->findChildren<QLabel*>())
      if (label->text().endsWith(ending)) help = label;
    ASSERT_TRUE(help) << "no help ending " << ending.toStdString();
    EXPECT_TRUE(help->wordWrap());
    EXPECT_LE(help->heightForWidth(help->width()), help->height()) << help->text().toStdString();
    const QRect inPalette(help->mapTo(palette->widget(), QPoint(0, 0)), help->size());
    EXPECT_TRUE(palette->widget()->rect().contains(inPalette));
  }
  void click(Point pagePoint, uint64_t flags = 0, int clicks = 1) {
    EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, inWindow(pagePoint), flags, clicks));
    Ref<Event> down = mouse(EventType::LeftMouseDown, inWindow(pagePoint), flags, clicks);
    window()->sendEvent(*down);
    RunLoop::runFor(0);
  }

  ZKAWindowController* m_window = nullptr;
};

}  // namespace vg::test
