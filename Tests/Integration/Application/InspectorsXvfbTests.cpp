// The inspectors beside the canvas in a real X server, used with the pointer and the keys
// from another X client: Return in a field ends the field's editing and nothing else.
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Support/AppInXServer.h"
// Last: Xlib's macros (None, Above, Below...) would break the headers above.
#include <X11/keysym.h>

namespace vg {
namespace {

class InspectorsInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    showFirstPageAtActualSize();
  }
  ZCKDocumentViewController* dvc() const { return m_window->documentViewController(); }
  ZCKFormatInspectorTabViewController* format() const {
    TabView* tabs = dvc()->inspectorTabView();
    tabs->selectTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    const int index = tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    return dynamic_cast<ZCKFormatInspectorTabViewController*>(tabs->tabViewItemAtIndex(index)->viewController());
  }
  template <class T>
  T* inspector(const char* identifier) {
    ZCKFormatInspectorTabViewController* f = format();
    f->tabView()->selectTabViewItemWithIdentifier(Value(QString::fromLatin1(identifier)));
    settle();
    return dynamic_cast<T*>(f->inspectorWithIdentifier(QString::fromLatin1(identifier)));
  }
  // A balloon on the first page, not new (a new one opens its text when chosen).
  Ref<Balloon> addBalloon(Point centre) {
    Ref<Balloon> balloon = test::simpleBalloon(1, centre, makeSize(120, 60), makePoint(centre.x, centre.y - 80));
    balloon->setVirgin(false);
    balloon->primaryBubble()->setVirgin(false);
    comic()->addElementToAssembly(balloon.get(), page());
    balloon->applyNewStyle(comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon")));
    settle();
    return balloon;
  }
  static QPoint middleOf(const View& view) {
    QWidget* w = view.widget();
    return w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
  }
};

TEST_F(InspectorsInXServer, ReturnInAFieldEndsItsEditingAndLeavesTheBalloonsTextAlone) {
  Ref<Balloon> balloon = addBalloon({250, 250});
  dvc()->selectElement(balloon->primaryBubble(), false);
  settle();
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  TextField* width = style->strokeWidthField();
  ASSERT_TRUE(width && width->window());
  click(middleOf(*width));
  ASSERT_TRUE(test::waitFor([&] { return width->controlWidget()->hasFocus(); }, 5000));
  typeKey(XK_a, {XK_Control_L});
  m_input.type(QStringLiteral("4"));
  typeKey(XK_Return);
  Bubble* bubble = balloon->primaryBubble();
  // Four of the user's units, centimetres at first.
  EXPECT_NEAR(balloon->valueForKey(StyleStrokeWidth).toDouble(), 4 * 72 / 2.54, 0.5) << "the field's value is applied";
  EXPECT_FALSE(bubble->textIsBeingEdited()) << "Return started editing the balloon's text";
  const QString before = bubble->textStorage() ? bubble->textStorage()->string() : QString();
  m_input.type(QStringLiteral("x"));
  typeKey(XK_Return);
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(bubble->textStorage() ? bubble->textStorage()->string() : QString(), before);
}

}  // namespace
}  // namespace vg
