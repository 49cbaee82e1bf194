// The toolbar segmented control: one toolbar item per segment in order, and a click
// on a segment sends that segment's action to the first responder.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Toolbars/ZVToolbarSegmentedControl.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Stands in for the responder that handles segment actions. It logs the name and sender of an
// action in the two vectors, which grow together, so the same index in both describes one action.
class SegmentActionView : public View {
  VG_OBJECT(SegmentActionView, View)
 public:
  std::vector<QString> received;
  std::vector<Object*> senders;
  // Must be true for makeFirstResponder to settle on this view, which is where the clicked
  // segments' actions are expected.
  bool acceptsFirstResponder() const override { return true; }
  void zoomIn(Object* sender) { record("zoomIn:", sender); }
  void zoomOut(Object* sender) { record("zoomOut:", sender); }
  void fit(Object* sender) { record("fit:", sender); }
  // Maps the action strings to methods. They must match the strings given to
  // addSegmentWithIdentifier below, or a click would find no handler here.
  template <class B> static void describe(B& b) {
    b.action("zoomIn:", &SegmentActionView::zoomIn).action("zoomOut:", &SegmentActionView::zoomOut).action("fit:", &SegmentActionView::fit);
  }

 private:
  void record(const char* action, Object* sender) {
    received.push_back(QString::fromLatin1(action));
    senders.push_back(sender);
  }
};
VG_DEFINE_CLASS(SegmentActionView)

namespace {

TEST(ZVToolbarSegmentedControl, SegmentsBecomeItemsAndClicksSendTheirActions) {
  Ref<Window> window = Window::create(makeRect(100, 100, 300, 100), WindowStyleTitled);
  Ref<ZVToolbarSegmentedControl> control = ZVToolbarSegmentedControl::create(makeRect(10, 10, 180, 24));
  // The segments must exist before the loop labels them by index 0 to 2.
  control->setSegmentCount(3);
  const char* ids[] = {"ZoomOut", "ZoomIn", "Fit"};
  const char* actions[] = {"zoomOut:", "zoomIn:", "fit:"};
  for (int i = 0; i < 3; ++i) {
    // The segment shows the identifier, while its toolbar item carries "Label 0" and so on, so the
    // two texts can be told apart.
    control->setLabel(QString::fromLatin1(ids[i]), i);
    control->addSegmentWithIdentifier(QString::fromLatin1(ids[i]), QStringLiteral("Label %1").arg(i),
                                      QString::fromLatin1(actions[i]), QStringLiteral("Menu %1").arg(i), nullptr);
  }
  // Done before any click, so that a segment's click reaches the control, which then forwards the
  // action of that segment.
  control->wireActionToSelf();
  const std::vector<Ref<ToolbarItem>> items = control->toolbarItems();
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[size_t(i)]->itemIdentifier(), QString::fromLatin1(ids[i]));
    EXPECT_EQ(items[size_t(i)]->label(), QStringLiteral("Label %1").arg(i));
    // The customise palette names it as the toolbar does; the menu title is its menu form's.
    EXPECT_EQ(items[size_t(i)]->paletteLabel(), QStringLiteral("Label %1").arg(i));
    EXPECT_EQ(items[size_t(i)]->title(), QStringLiteral("Menu %1").arg(i));
  }

  auto responder = make<SegmentActionView>();
  responder->initWithFrame(makeRect(0, 0, 10, 10));
  window->contentView()->addSubview(responder.get());
  window->contentView()->addSubview(control.get());
  window->makeKeyAndOrderFront();
  // Follows adding the view to the window, since a first responder has to belong to the window.
  window->makeFirstResponder(responder.get());

  // A click on the second segment's button.
  QList<QToolButton*> buttons = control->controlWidget()->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 3);
  // Index 1 is "ZoomIn" in the ids above, so "zoomIn:" is expected even though "zoomOut:" was
  // added first.
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_EQ(control->selectedSegment(), 1);
  EXPECT_EQ(responder->received, (std::vector<QString>{"zoomIn:"}));
  // The sender is the segmented control itself, not the toolbar item made for the segment.
  EXPECT_EQ(responder->senders, (std::vector<Object*>{control.get()}));
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  EXPECT_EQ(responder->received.back(), QStringLiteral("fit:"));
  window->close();
}

}  // namespace
}  // namespace vg
