// The last-component path control: a nested file's URL shows one component, the
// file's name with its icon, and a drag of it offers a copy in every context.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "ControlShots.h"
#include "Dozoruzidov/ZVAppKit/PathControls/ZVLastComponentPathControl.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

TEST(ZVLastComponentPathControl, ShowsOnlyTheFilesNameWithItsIcon) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkpath("Series/Issue 1"));
  const QString path = folder.path() + "/Series/Issue 1/Cover page.vignora";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  Ref<Window> window = Window::create(makeRect(100, 100, 300, 60), WindowStyleTitled);
  Ref<ZVLastComponentPathControl> control = ZVLastComponentPathControl::create(makeRect(10, 10, 280, 26));
  window->contentView()->addSubview(control.get());
  window->makeKeyAndOrderFront();
  EXPECT_NE(dynamic_cast<ZVLastComponentPathCell*>(control->cell()), nullptr);

  control->setURL(QUrl::fromLocalFile(path).toString());
  const auto& components = control->cell()->pathComponentCells();
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0]->title, QStringLiteral("Cover page.vignora"));
  EXPECT_EQ(QUrl(components[0]->url).toLocalFile(), path);
  EXPECT_EQ(QUrl(control->url()).toLocalFile(), path);
  EXPECT_TRUE(components[0]->image);
  const QList<QToolButton*> buttons = control->controlWidget()->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cover page.vignora"));
  EXPECT_FALSE(buttons[0]->icon().isNull());

  window->display();
  QApplication::processEvents();
  const QImage shot = control->controlWidget()->grab().toImage();
  keepShot(shot, "last-component-path-control");
  EXPECT_TRUE(hasDarkPixels(shot, 0, shot.height(), 24, shot.width()));

  for (DraggingContext context : {DraggingContext::OutsideApplication, DraggingContext::WithinApplication})
    EXPECT_EQ(control->draggingSourceOperationMask(context), unsigned(DragOperationCopy));

  // A remote URL shows its name, and no icon of the local file at its path.
  control->setURL(QStringLiteral("https://example.com") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded));
  ASSERT_EQ(control->cell()->pathComponentCells().size(), 1u);
  EXPECT_EQ(control->cell()->pathComponentCells()[0]->title, QStringLiteral("Cover page.vignora"));
  EXPECT_FALSE(control->cell()->pathComponentCells()[0]->image);

  // No URL: no component.
  control->setURL(QString());
  EXPECT_TRUE(control->cell()->pathComponentCells().empty());
  window->close();
}

}  // namespace
}  // namespace vg
