// The floating palettes of the handles on a plain X server with no compositing manager:
// each palette's controls are on the screen, where the X server shows them, and a drag
// of the slider's knob reaches the element. (The bubble-variety palette is the image
// amount's palette under another name; the canvas never offers it.)
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Screens/Compositing.h"
#include "Support/AppInXServer.h"

namespace vg {
namespace {

class PalettesInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    showFirstPageAtActualSize();
  }
  // The floating palette shown, if any.
  static ZVFloatingWindow* shownPalette() {
    for (const Ref<Window>& w : Application::shared().windows())
      if (auto* palette = dynamic_cast<ZVFloatingWindow*>(w.get()); palette && palette->isVisible()) return palette;
    return nullptr;
  }
  static QSlider* sliderIn(ZVFloatingWindow* palette) { return palette->widget()->findChild<QSlider*>(); }
  // The knob's centre on the screen, along the horizontal slider's groove.
  static QPoint knobOf(QSlider* slider) {
    const int length = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const double span = slider->maximum() - slider->minimum();
    const double along = span > 0 ? (slider->value() - slider->minimum()) / span : 0;
    return slider->mapToGlobal(QPoint(int(length / 2 + along * (slider->width() - length)), slider->height() / 2));
  }
};

struct PaletteCase {
  const char* name;
  // Puts an element on the page and selects it; answers the value its palette's slider sets.
  std::function<std::function<double()>(test::AppInXServer&, ZKAWindowController*, Page*)> select;
};

TEST_F(PalettesInXServer, EachFloatingPaletteIsOnTheScreenAndItsKnobMovesTheElement) {
  ASSERT_FALSE(displayComposites()) << "a bare X server: nobody owns _NET_WM_CM_S0";
  const PaletteCase cases[] = {
      {"smart shape",
       [](test::AppInXServer&, ZKAWindowController* w, Page* page) {
         Comic* comic = w->zkaDocument()->comic();
         StyleDef* style = comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Shape"));
         Ref<Shape> star = Shape::createWithSizeStyleType({120, 120}, style, Shape::Star);
         comic->addElementToAssembly(star.get(), page);
         star->moveToPoint({260, 200});
         w->documentViewController()->selectElement(star.get(), false);
         return std::function<double()>([star] { return double(star->count()); });
       }},
      {"image parameter",
       [](test::AppInXServer&, ZKAWindowController* w, Page* page) {
         Ref<Image> image = Image::createWithSizeStyle({160, 120}, nullptr);
         image->setCenter({260, 220});
         w->zkaDocument()->comic()->addElementToAssembly(image.get(), page);
         image->setValueForKey(Value(QStringLiteral("Photo/Sepia")), StyleImageFilterID);
         image->setFloatValueForKey(0.1f, StyleImageFilterParameter);
         w->documentViewController()->selectElement(image.get(), false);
         return std::function<double()>([image] { return image->floatValueForKey(StyleImageFilterParameter); });
       }},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::function<double()> value = c.select(*this, m_window, page());
    settle();
    ZVFloatingWindow* palette = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (palette = shownPalette()) != nullptr; }, 5000));
    QWidget* widget = palette->widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->windowHandle()));
    QSlider* slider = sliderIn(palette);
    ASSERT_TRUE(slider);
    // The window is cut to what its controls draw: the knob is inside the cut.
    const QPoint knob = knobOf(slider);
    ASSERT_TRUE(test::waitFor([&] { return widget->mask().contains(widget->mapFromGlobal(knob)); }, 5000))
        << "shape " << widget->mask().boundingRect().width() << "x" << widget->mask().boundingRect().height();
    // The screen shows the slider there, as the slider draws itself.
    const QImage own = slider->grab().toImage();
    const QPoint inSlider = slider->mapFromGlobal(knob);
    const QRgb drawn = own.pixel(int(inSlider.x() * own.devicePixelRatio()), int(inSlider.y() * own.devicePixelRatio()));
    QRgb shown = 0;
    EXPECT_TRUE(test::waitFor([&] {
      shown = QGuiApplication::primaryScreen()->grabWindow(0, knob.x(), knob.y(), 1, 1).toImage().pixel(0, 0);
      return std::abs(qGray(shown) - qGray(drawn)) <= 8;
    }, 5000)) << std::hex << shown << " on the screen, " << drawn << " drawn";
    if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
      QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(widget->geometry().adjusted(-40, -40, 40, 40)).save(
          qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/palette-%1.png").arg(QString::fromLatin1(c.name)));
    // The knob dragged to the slider's right end through the X server.
    const double before = value();
    const QPoint end = slider->mapToGlobal(QPoint(slider->width() - 2, slider->height() / 2));
    drag({knob, knob + QPoint(10, 0), QPoint(end.x(), knob.y())});
    EXPECT_TRUE(test::waitFor([&] { return value() > before; }, 5000)) << before << " stayed " << value();
    m_window->documentViewController()->deselectAll();
    settle();
    EXPECT_TRUE(test::waitFor([] { return shownPalette() == nullptr; }, 5000));
  }
}

}  // namespace
}  // namespace vg
