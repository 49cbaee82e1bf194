/*
 * Paints a menu from a kept pixmap while no item is highlighted, and enlarges the style's icon
 * size to suit the largest item icon. showEvent renders the pixmap and paintEvent copies the
 * exposed part of it. The action, change, resize and wheel handlers drop it before passing the
 * event on, and painting then goes through QMenu until the menu is next shown.
 */
#include "Platform/UI/Menus/MenuWidget.h"

#include <QActionEvent>
#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QStyle>

namespace vg {

namespace {
// The application's style with a larger small-icon size, for one menu.
class LargeIconMenuStyle : public QProxyStyle {
 public:
  explicit LargeIconMenuStyle(int side) : m_side(side) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    // Only this metric grows, and it does not fall below the base style's value.
    return metric == PM_SmallIconSize ? std::max(value, m_side) : value;
  }

 private:
  int m_side;
};
}  // namespace

void MenuWidget::fitIconSize() {
  int side = 0;
  for (QAction* action : actions())
    for (const QSize& size : action->icon().availableSizes()) side = std::max({side, size.width(), size.height()});
  // Asks the application's style, since this widget's own may already be the enlarged one.
  const int standard = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
  // Zero stands for the standard size: with a standard of 16, a largest icon of 32 gives 32, and
  // one of 16 gives 0.
  side = side > standard ? side : 0;
  if (side == m_iconSide) return;
  m_iconSide = side;
  QStyle* previous = style();
  if (side) {
    auto* large = new LargeIconMenuStyle(side);
    // setStyle does not take ownership, so the menu is made the parent that deletes the style.
    large->setParent(this);
    setStyle(large);
  } else {
    setStyle(nullptr);
  }
  // The cast tells this menu's own style from the application's, which must not be deleted here.
  if (dynamic_cast<LargeIconMenuStyle*>(previous)) previous->deleteLater();
}

bool MenuWidget::restingPictureFits() const {
  const double ratio = devicePixelRatioF();
  // Pixmap sizes are in device pixels: a 200 by 300 menu at ratio 2 needs a 400 by 600 picture. A
  // move to a screen with another ratio makes it unfit.
  return !m_resting.isNull() && m_resting.size() == size() * ratio && m_resting.devicePixelRatio() == ratio;
}

// A menu that scrolls (in styles whose long menus scroll) moves under the picture.
bool MenuWidget::canKeepPicture() const {
  return !isTearOffMenuVisible() &&
         (!style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, this) || sizeHint().height() <= height());
}

void MenuWidget::showEvent(QShowEvent* event) {
  QMenu::showEvent(event);
  if (!canKeepPicture()) return forgetRestingPicture();
  // With an item active, the picture would have its highlight drawn in.
  if (activeAction() || restingPictureFits()) return;
  // Drawn here rather than while painting: a widget cannot render itself from its own paint event.
  const double ratio = devicePixelRatioF();
  QPixmap picture(size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  // render() calls paintEvent, and the flag sends that call to QMenu instead of the kept picture.
  m_rendering = true;
  render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  m_rendering = false;
  m_resting = picture;
}

void MenuWidget::paintEvent(QPaintEvent* event) {
  if (m_rendering || activeAction() || !restingPictureFits() || !canKeepPicture()) return QMenu::paintEvent(event);
  const double ratio = devicePixelRatioF();
  QPainter painter(this);
  // Replaces the pixels, alpha included, so transparent parts of the picture are not blended over
  // what was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The source rectangle is in device pixels: at ratio 2, a 50 by 30 area at (10, 20) is read as
  // 100 by 60 from (20, 40).
  painter.drawPixmap(event->rect(), m_resting, QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

void MenuWidget::actionEvent(QActionEvent* event) {
  forgetRestingPicture();
  QMenu::actionEvent(event);
  fitIconSize();
}

void MenuWidget::changeEvent(QEvent* event) {
  forgetRestingPicture();
  QMenu::changeEvent(event);
}

void MenuWidget::resizeEvent(QResizeEvent* event) {
  forgetRestingPicture();
  QMenu::resizeEvent(event);
}

void MenuWidget::wheelEvent(QWheelEvent* event) {
  forgetRestingPicture();
  QMenu::wheelEvent(event);
}

}  // namespace vg
