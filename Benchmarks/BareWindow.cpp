// The launch benchmark's peer: a bare Qt Widgets window and nothing else, shown at the
// size given (`BareWindow <width> <height>`), painted with the style's background.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = QApplication::arguments();
  const int width = arguments.size() > 2 ? arguments[1].toInt() : 800;
  const int height = arguments.size() > 2 ? arguments[2].toInt() : 600;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(width > 0 ? width : 800, height > 0 ? height : 600);
  window.show();
  return QApplication::exec();
}
