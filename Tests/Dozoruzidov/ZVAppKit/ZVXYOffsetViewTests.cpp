// The offset pad: a scripted press and drag set the offset through its observed keys,
// clamped to the range; a disabled pad ignores the mouse; the pad takes its enclosing
// view's colour and a rounded frame; the box variant draws the box at the offset and the
// white resting square at zero.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// A shadow offset as a model holds it.
class ShadowOffset : public Object {
  VG_OBJECT(ShadowOffset, Object)
 public:
  double x() const { return m_x; }
  void setX(double v) { setAndNotify(m_x, v, QStringLiteral("x")); }
  double y() const { return m_y; }
  void setY(double v) { setAndNotify(m_y, v, QStringLiteral("y")); }
  static void describe(ClassBuilder<ShadowOffset>& b) {
    b.property("x", &ShadowOffset::x, &ShadowOffset::setX).property("y", &ShadowOffset::y, &ShadowOffset::setY);
  }

 private:
  double m_x = 3, m_y = -4;
};
VG_DEFINE_CLASS(ShadowOffset)

namespace {

// What a binding to the pad sees: each observed change of the offset keys.
class OffsetModel : public Object {
 public:
  std::vector<std::pair<QString, double>> changes;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change&, void*) override {
    changes.emplace_back(keyPath, object->valueForKey(keyPath).toDouble());
  }
};

Ref<Event> mouse(EventType type, Window* window, const View& view, Point inView) {
  return Event::mouseEvent(type, view.convertPointToView(inView, nullptr), 0, window);
}

TEST(ZVXYOffsetView, ScriptedDragSetsTheClampedOffsetAndTellsItsObservers) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 200), WindowStyleTitled);
  // 44 x 44: 40 points for 40 units, one unit a point, zero at (22, 22).
  Ref<ZVXYOffsetView> pad = ZVXYOffsetView::create(makeRect(50, 50, 44, 44));
  pad->awakeFromNib();
  window->contentView()->addSubview(pad.get());
  auto model = make<OffsetModel>();
  pad->addObserver(model.get(), QStringLiteral("xOffsetValue"));
  pad->addObserver(model.get(), QStringLiteral("yOffsetValue"));
  EXPECT_EQ(pad->zeroPoint(), makePoint(22, 22));

  // Press at (32, 17), drag to (60, 5) (beyond the right edge), release at (0, 0) (not processed).
  EventSource& source = EventSource::shared();
  source.enqueue(mouse(EventType::LeftMouseDragged, window.get(), *pad, makePoint(60, 5)));
  source.enqueue(mouse(EventType::LeftMouseUp, window.get(), *pad, makePoint(0, 0)));
  Ref<Event> down = mouse(EventType::LeftMouseDown, window.get(), *pad, makePoint(32, 17));
  pad->mouseDown(*down);
  EXPECT_FLOAT_EQ(pad->xOffsetValue(), 20);
  EXPECT_FLOAT_EQ(pad->yOffsetValue(), -17);
  const std::vector<std::pair<QString, double>> expected{
      {"xOffsetValue", 10}, {"yOffsetValue", -5}, {"xOffsetValue", 20}, {"yOffsetValue", -17}};
  EXPECT_EQ(model->changes, expected);

  pad->setIsEnabled(false);
  model->changes.clear();
  source.enqueue(mouse(EventType::LeftMouseUp, window.get(), *pad, makePoint(0, 0)));
  Ref<Event> ignored = mouse(EventType::LeftMouseDown, window.get(), *pad, makePoint(2, 2));
  pad->mouseDown(*ignored);
  EXPECT_TRUE(model->changes.empty());
  EXPECT_TRUE(source.nextEvent(EventMaskAny, 0));  // the release stayed queued
  // A nil value through key-value coding leaves the offset as it is.
  pad->setValueForKey(Value(), QStringLiteral("xOffsetValue"));
  EXPECT_FLOAT_EQ(pad->xOffsetValue(), 20);
  pad->removeObserver(model.get(), QStringLiteral("xOffsetValue"));
  pad->removeObserver(model.get(), QStringLiteral("yOffsetValue"));
  window->close();
}

// A view that offers its colour, as an inspector's section does.
class ColouredView : public View {
  VG_OBJECT(ColouredView, View)
 public:
  Ref<Color> colour = Color::calibratedRGB(0.2, 0.4, 0.9);
  Ref<Color> color() const { return colour; }
  static void describe(ClassBuilder<ColouredView>& b) { b.property("color", &ColouredView::color); }
};
VG_DEFINE_CLASS_NAMED(ColouredView, "OffsetPadColouredView")

// The pad takes its colour from the view it sits in (light grey without one) and draws
// its rounded frame: the corner pixel stays outside it.
TEST(ZVXYOffsetView, TakesTheEnclosingViewsColourAndDrawsARoundedFrame) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 200), WindowStyleTitled);
  auto section = make<ColouredView>();
  section->initWithFrame(makeRect(0, 0, 200, 200));
  window->contentView()->addSubview(section.get());
  Ref<ZVXYOffsetView> pad = ZVXYOffsetView::create(makeRect(20, 20, 80, 80));
  pad->awakeFromNib();
  pad->setEnabled(false);  // the background alone
  section->addSubview(pad.get());
  window->makeKeyAndOrderFront();
  EXPECT_NEAR(pad->color().blue, 0.9, 1e-6);
  const QImage shot = window->widget()->grab().toImage();
  const double ratio = shot.devicePixelRatio();
  auto at = [&](double x, double y) { return QColor(shot.pixel(int(x * ratio), int((200 - y) * ratio))); };
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shot.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/offset-pad.png");
  const QColor middle = at(60, 60);
  EXPECT_GT(middle.blue(), middle.red() + 60) << "the section's blue, under the shade";
  pad->setEnabled(true);
  const QImage framed = window->widget()->grab().toImage();
  const QColor corner(framed.pixel(int(20 * ratio), int((200 - 20.5) * ratio)));
  const QColor edge(framed.pixel(int(60 * ratio), int((200 - 20.5) * ratio)));
  EXPECT_LT(edge.lightness(), 80) << "the frame along the edge";
  EXPECT_GT(corner.lightness(), edge.lightness() + 40) << "the corner is rounded off";
  Ref<ZVXYOffsetView> loose = ZVXYOffsetView::create(makeRect(0, 0, 40, 40));
  EXPECT_NEAR(loose->color().red, 2.0 / 3, 1e-6);
  window->close();
}

TEST(ZVXYOffsetView, BoxVariantDrawsTheBoxAtTheOffsetAndTheRestingSquareAtZero) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 200), WindowStyleTitled);
  Ref<ZVBoxOffsetView> pad = ZVBoxOffsetView::create(makeRect(0, 0, 84, 84));
  pad->awakeFromNib();
  pad->setXOffsetValue(-20);
  pad->setYOffsetValue(20);
  window->contentView()->addSubview(pad.get());
  window->makeKeyAndOrderFront();
  const QImage shot = window->widget()->grab().toImage();
  // Scale 2 points a unit: the offset (-20, 20) at (2, 82), zero at (42, 42); squares of side 42.
  auto at = [&](double x, double y) { return QColor(shot.pixel(int(x), int(200 - y))); };
  EXPECT_LT(at(10, 75).lightness(), 120);   // inside the dark box (clipped at the pad's corner)
  EXPECT_GT(at(50, 35).lightness(), 200);   // inside the white resting square
  window->close();
}

TEST(ZVXYOffsetView, ADragThroughTheWindowWritesTheBoundOffset) {
  Ref<Window> window = Window::create(makeRect(100, 100, 200, 200), WindowStyleTitled);
  Ref<ZVXYOffsetView> pad = ZVXYOffsetView::create(makeRect(50, 50, 44, 44));
  pad->awakeFromNib();
  window->contentView()->addSubview(pad.get());
  auto shadow = make<ShadowOffset>();
  pad->bind(QStringLiteral("xOffsetValue"), shadow.get(), QStringLiteral("x"));
  pad->bind(QStringLiteral("yOffsetValue"), shadow.get(), QStringLiteral("y"));
  EXPECT_FLOAT_EQ(pad->xOffsetValue(), 3);
  EXPECT_FLOAT_EQ(pad->yOffsetValue(), -4);
  EventSource::shared().enqueue(mouse(EventType::LeftMouseDragged, window.get(), *pad, makePoint(30, 12)));
  EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, window.get(), *pad, makePoint(30, 12)));
  Ref<Event> down = mouse(EventType::LeftMouseDown, window.get(), *pad, makePoint(22, 22));
  window->sendEvent(*down);
  EXPECT_DOUBLE_EQ(shadow->x(), 8);
  EXPECT_DOUBLE_EQ(shadow->y(), -10);
  pad->unbind(QStringLiteral("xOffsetValue"));
  pad->unbind(QStringLiteral("yOffsetValue"));
}

}  // namespace
}  // namespace vg
