// Path controls: the components of file and web URLs, a click or a menu choice
// recording the component and sending the action, and what a drag allows.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/UI/Controls/PathControl.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// Reads the cell's components, while buttons() reads the child widgets. The tests compare the two,
// so a row that was not rebuilt after a new URL shows up as a difference in number.
QStringList titles(const PathControl& control) {
  QStringList result;
  for (const auto& component : control.cell()->pathComponentCells()) result << component->title;
  return result;
}

// Direct children only, so a tool button nested deeper in the widget is not taken for a component.
// The tests index the list in component order.
QList<QToolButton*> buttons(const PathControl& control) {
  return control.controlWidget()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

struct PathControlFixture : ::testing::Test {
  Ref<Window> window = Window::create(makeRect(100, 100, 500, 100), WindowStyleTitled);
  Ref<ActionRecorder> target = make<ActionRecorder>();
  void SetUp() override { window->makeKeyAndOrderFront(); }
  void TearDown() override { window->close(); }
  Ref<PathControl> placed(PathStyle style) {
    Ref<PathControl> control = PathControl::create(makeRect(10, 10, 480, 26), style);
    control->setTarget(target.get());
    control->setAction(QStringLiteral("act:"));
    window->contentView()->addSubview(control.get());
    return control;
  }
};

TEST_F(PathControlFixture, ComponentsOfFileAndWebURLs) {
  Ref<PathControl> control = placed(PathStyle::Standard);
  // The cases cover a bare path read as a file, "a%20b" shown as "a b", a colon that does not turn
  // a relative path into a scheme, a web host as the first component, and a trailing slash that
  // adds no component.
  struct Case {
    QString url;
    QStringList titles;
    QString lastURL;
  } cases[] = {
      {"/home/ann/Comics/Page one.vignora", {"home", "ann", "Comics", "Page one.vignora"}, "file:///home/ann/Comics/Page one.vignora"},
      {"file:///tmp/a%20b/c", {"tmp", "a b", "c"}, "file:///tmp/a b/c"},
      {"file:///tmp/x y/z", {"tmp", "x y", "z"}, "file:///tmp/x%20y/z"},
      {"relative/name:colon", {"relative", "name:colon"}, ""},
      {"https://example.org/books/issue/", {"example.org", "books", "issue"}, "https://example.org/books/issue"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    control->setURL(c.url);
    EXPECT_EQ(titles(*control), c.titles) << c.url.toStdString();
    EXPECT_EQ(buttons(*control).size(), c.titles.size()) << c.url.toStdString();
    // An empty lastURL skips the comparison. The empty URL needs this, because it has no
    // components and back() may not be called on an empty list.
    if (!c.lastURL.isEmpty()) {
      // Compared as QUrl values rather than text, so a space and %20 count as the same address.
      EXPECT_EQ(QUrl(control->cell()->pathComponentCells().back()->url), QUrl(c.lastURL)) << c.url.toStdString();
    }
  }
}

TEST_F(PathControlFixture, AClickOrAMenuChoiceRecordsTheComponentAndSendsTheAction) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkpath("Series/Issue"));
  const QString issue = folder.path() + "/Series/Issue";
  Ref<PathControl> control = placed(PathStyle::Standard);
  control->setURL(issue);
  window->display();
  // Folders that exist carry the desktop's icon.
  EXPECT_TRUE(control->cell()->pathComponentCells().back()->image);
  const QList<QToolButton*> row = buttons(*control);
  ASSERT_GE(row.size(), 2);
  // The temporary folder's depth varies, so components are counted from the end: the last is Issue
  // and the one before it Series.
  QTest::mouseClick(row[row.size() - 2], Qt::LeftButton);
  ASSERT_TRUE(control->clickedPathComponentCell());
  EXPECT_EQ(control->clickedPathComponentCell()->title, QStringLiteral("Series"));
  EXPECT_EQ(QUrl(control->clickedPathComponentCell()->url).toLocalFile(), folder.path() + "/Series");
  EXPECT_EQ(target->count("act:"), 1);

  // A click that navigates to the clicked folder rebuilds the row under the button.
  const int navigation =
      control->addUserChangeObserver([&](Control&) { control->setURL(control->clickedPathComponentCell()->url); });
  // The buttons are looked up again because setURL may have replaced the earlier ones; from here
  // on row serves only for its size. The observer moves the control to Series, so the row ends one
  // button shorter.
  QTest::mouseClick(buttons(*control)[row.size() - 2], Qt::LeftButton);
  // Lets events queued by the rebuild run before the child buttons are counted.
  QApplication::processEvents();
  EXPECT_EQ(titles(*control).last(), QStringLiteral("Series"));
  EXPECT_EQ(buttons(*control).size(), row.size() - 1);
  // Without this, the menu choice below would navigate as well. Setting the URL again brings back
  // the Issue component that the navigation dropped.
  control->removeUserChangeObserver(navigation);
  control->setURL(issue);

  // The pop-up style: one button showing the last component, a menu of all, last first.
  control->setPathStyle(PathStyle::PopUp);
  ASSERT_EQ(buttons(*control).size(), 1);
  QToolButton* button = buttons(*control).first();
  EXPECT_EQ(button->text(), QStringLiteral("Issue"));
  ASSERT_TRUE(button->menu());
  const QList<QAction*> choices = button->menu()->actions();
  ASSERT_EQ(choices.size(), row.size());
  EXPECT_EQ(choices[1]->text(), QStringLiteral("Series"));
  choices[1]->trigger();
  EXPECT_EQ(control->clickedPathComponentCell()->title, QStringLiteral("Series"));
  // Three sends in all: the first click, the click that navigated and the menu choice.
  EXPECT_EQ(target->count("act:"), 3);

  // A disabled control ignores clicks; a new URL forgets the clicked component.
  control->setEnabled(false);
  // Calls the control directly, since Qt itself would keep a mouse click from a disabled button.
  // Component 0 exists, so only the disabled state can be the reason to ignore it.
  control->userClickedComponent(0);
  EXPECT_EQ(target->count("act:"), 3);
  control->setURL(folder.path());
  EXPECT_EQ(control->clickedPathComponentCell(), nullptr);
  // The URL was given as a plain path, yet the value reads back as the text of a file URL.
  EXPECT_EQ(control->objectValue(), Value(QUrl::fromLocalFile(folder.path()).toString()));
  control->userClickedComponent(99);
  EXPECT_EQ(control->clickedPathComponentCell(), nullptr);
}

}  // namespace
}  // namespace vg
