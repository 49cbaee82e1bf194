// The segmented cell: its segments sit on a rounded background of its colour, white
// when unset, and of its disabled colour (grey when unset) while the control is disabled.
#include <QApplication>
#include <gtest/gtest.h>

#include "ControlShots.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVSegmentedCell.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

TEST(ZVSegmentedCell, SegmentsSitOnARoundedBackgroundOfTheCellsColour) {
  Ref<Window> window = Window::create(makeRect(100, 100, 320, 80), WindowStyleTitled);
  Ref<SegmentedControl> control =
      SegmentedControl::create(makeRect(10, 20, 300, 40), {"Left", "Middle", "Right"}, SegmentSwitchTracking::SelectOne);
  auto cell = make<ZVSegmentedCell>();
  control->setCell(cell.get());
  window->contentView()->addSubview(control.get());
  window->makeKeyAndOrderFront();
  auto shot = [&](const char* name) {
    window->display();
    QApplication::processEvents();
    const QImage image = control->controlWidget()->grab().toImage();
    keepShot(image, name);
    return image;
  };
  // Probes: inside the first segment away from its label, and the rounded corner.
  auto inside = [](const QImage& image) { return QColor(image.pixel(4, image.height() / 2)); };
  auto corner = [](const QImage& image) { return QColor(image.pixel(0, 0)); };

  QImage image = shot("segmented-cell-default");
  EXPECT_EQ(inside(image), QColor(Qt::white));

  cell->setBackgroundColor(Color::calibratedRGB(1, 0, 0).get());
  image = shot("segmented-cell-red");
  EXPECT_EQ(inside(image), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(image.width() - 4, image.height() / 2)), QColor(Qt::red));
  EXPECT_NE(corner(image), QColor(Qt::red));
  EXPECT_TRUE(hasDarkPixels(image, 0, image.height()));  // the labels on top

  control->setEnabled(false);
  image = shot("segmented-cell-disabled");
  EXPECT_EQ(inside(image), QColor(128, 128, 128));
  cell->setDisabledBackgroundColor(Color::calibratedRGB(0, 0, 1).get());
  image = shot("segmented-cell-disabled-blue");
  EXPECT_EQ(inside(image), QColor(Qt::blue));

  // Clicks still choose segments.
  control->setEnabled(true);
  control->userClickedSegment(2);
  EXPECT_EQ(control->selectedSegment(), 2);
  window->close();
}

}  // namespace
}  // namespace vg
