#include "Platform/UI/Menus/MenuWidget.h"

#include <QPainter>
#include <QPaintEvent>

namespace vg {

void MenuWidget::paintEvent(QPaintEvent* event) {
  if (m_rendering || activeAction() || isTearOffMenuVisible()) return QMenu::paintEvent(event);
  const double ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (m_resting.size() != pixels || m_resting.devicePixelRatio() != ratio) {
    QPixmap picture(pixels);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    m_rendering = true;
    render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    m_rendering = false;
    m_resting = picture;
  }
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawPixmap(event->rect(), m_resting, QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

void MenuWidget::actionEvent(QActionEvent* event) {
  forgetRestingPicture();
  QMenu::actionEvent(event);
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
