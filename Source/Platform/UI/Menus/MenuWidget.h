// The QMenu that shows a Menu. It keeps the picture of its resting state (no item
// highlighted), drawn when it shows, and shows that again while nothing it draws has
// changed, so that reopening a long menu does not draw every title anew.
#pragma once
#include <QMenu>
#include <QPixmap>

namespace vg {

class MenuWidget : public QMenu {
 public:
  explicit MenuWidget(const QString& title) : QMenu(title) {}
  // Whether the next resting paint reuses the kept picture (for tests).
  bool hasRestingPicture() const { return !m_resting.isNull(); }
  // Drops the kept picture: the next paint draws every item anew.
  void forgetRestingPicture() { m_resting = QPixmap(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void actionEvent(QActionEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool restingPictureFits() const;
  bool canKeepPicture() const;
  // Item pictures show at their own size: the icon size grows to the largest.
  void fitIconSize();
  QPixmap m_resting;
  int m_iconSide = 0;
  bool m_rendering = false;
};

}  // namespace vg
