// Nib controllers and the document warnings panel: closing tells every view of the
// file once; the panel lists the warnings, clears them from its button and toggles.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDocumentWarningsController.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Panel.h"
#include "TestSupport.h"

namespace vg {

// Exercises a controller that builds its views from a registered interface, and the document
// warnings controller, down to the pixels and the button of its panel. The registered builder
// makes a small tree in which these counting views sit both directly and below a plain view. The
// count is static, so one number covers the whole tree and has to be reset before a test reads it.
// The panel test runs in order: show, grab, click, hide, close.
class ClosingView : public View, public ZVPrepareToClose {
  VG_OBJECT(ClosingView, View)
 public:
  static inline int closed = 0;
  void prepareToClose() override { ++closed; }
};
VG_DEFINE_CLASS(ClosingView)

class ClosingNibOwner : public ZVNibController {
  VG_OBJECT(ClosingNibOwner, ZVNibController)
 public:
  // Matches the name passed to the registration below, which is how loadNib finds the builder.
  QString nibName() const override { return QStringLiteral("NibControllerTestTree"); }
};
VG_DEFINE_CLASS(ClosingNibOwner)

VG_REGISTER_INTERFACE("NibControllerTestTree", [](NibContext& c) {
  // Made through the context, so it becomes a top-level object; the views made with plain make are
  // reachable just as its descendants, which is why the test expects one top-level object.
  Ref<ClosingView> top = c.make<ClosingView>();
  auto plain = View::create(makeRect(0, 0, 10, 10));
  top->addSubview(plain.get());
  // Sits below a view without prepareToClose, so a walk that stopped at such views would count 2
  // instead of 3.
  plain->addSubview(make<ClosingView>().get());
  top->addSubview(make<ClosingView>().get());
});

namespace {

TEST(ZVNibController, CloseTellsEveryViewOfTheTreeOnce) {
  ClosingView::closed = 0;
  auto owner = make<ClosingNibOwner>();
  ASSERT_TRUE(owner->loadNib());
  EXPECT_EQ(owner->topLevelObjects().size(), 1u);
  owner->close();
  EXPECT_EQ(ClosingView::closed, 3);
  EXPECT_TRUE(owner->topLevelObjects().empty());
  owner->close();  // nothing left to tell
  EXPECT_EQ(ClosingView::closed, 3);
  // The base controller, without the nibName override, has no interface to load and reports
  // failure.
  EXPECT_FALSE(make<ZVNibController>()->loadNib());
}

// The keys are the identifiers of the table's columns, which the test below uses to read the
// values back.
DictionaryPtr warning(const char* type, const char* description) {
  return makeDictionary({{"type", QString::fromUtf8(type)}, {"description", QString::fromUtf8(description)}});
}

TEST(ZVDocumentWarningsController, ListsWarningsAndClearsThemFromItsButton) {
  auto controller = ZVDocumentWarningsController::create(
      {warning("Missing font", "\"Comic Hand\" is not installed; Helvetica is used."),
       warning("Missing image", "photo-3.jpg could not be found.")});
  ASSERT_NE(controller->panel(), nullptr);
  EXPECT_EQ(controller->nibName(), QStringLiteral("ZVDocumentWarningsController"));
  TableView* table = controller->table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->numberOfRows(), 2);
  EXPECT_EQ(table->value(table->tableColumnWithIdentifier("description"), Value(1)), Value(QStringLiteral("photo-3.jpg could not be found.")));
  EXPECT_EQ(controller->objectValue(*table, table->tableColumnWithIdentifier("type"), 0), Value(QStringLiteral("Missing font")));
  // Row 7 is past the two warnings and gives an empty value instead of reading out of range.
  EXPECT_EQ(controller->objectValue(*table, table->tableColumnWithIdentifier("type"), 7), Value());
  // The base hides the resolve button.
  EXPECT_EQ(controller->resolveButton(), nullptr);

  controller->toggleVisibility();
  EXPECT_TRUE(controller->isVisible());
  // Runs the event loop briefly so that the shown panel can lay out and paint before it is
  // grabbed.
  QTest::qWait(20);
  const QImage shot = controller->panel()->contentView()->widget()->window()->grab().toImage();
  if (const char* dir = std::getenv("VG_TEST_OUTPUT_DIR")) shot.save(QString::fromUtf8(dir) + "/document-warnings.png");
  // The table fills the top (a white field below the rows), the buttons sit below it.
  EXPECT_EQ(shot.pixelColor(300, 180), QColor(Qt::white));
  EXPECT_NE(shot.pixelColor(300, 262), QColor(Qt::white));
  // "Clear All" clicked.
  QPushButton* clear = nullptr;
  // The button has no accessor here, so it is searched for by its title through the panel's widget
  // tree.
  for (QPushButton* b : controller->panel()->contentView()->widget()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Clear All")) clear = b;
  ASSERT_NE(clear, nullptr);
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_TRUE(controller->warnings().empty());
  EXPECT_EQ(table->numberOfRows(), 0);

  controller->toggleVisibility();
  EXPECT_FALSE(controller->isVisible());
  controller->close();
  EXPECT_TRUE(controller->topLevelObjects().empty());
}

}  // namespace
}  // namespace vg
