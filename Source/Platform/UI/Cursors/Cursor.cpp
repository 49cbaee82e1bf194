/*
 * Wraps Qt cursors as shared objects and tracks which one is current. Pushed cursors form a stack
 * kept in step with Qt's override cursors, while set records a single cursor beneath that stack.
 * Both are process-wide and are recorded even without a widget application, so currentCursor still
 * answers then.
 */
#include "Platform/UI/Cursors/Cursor.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <map>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/UILog.h"

namespace vg {

VG_DEFINE_CLASS(Cursor)

namespace {

std::vector<Ref<Cursor>>& pushedCursors() {
  static std::vector<Ref<Cursor>> stack;
  return stack;
}

Ref<Cursor>& currentSetCursor() {
  static Ref<Cursor> cursor;
  return cursor;
}

}  // namespace

Cursor::Cursor() : m_cursor(std::make_unique<QCursor>()) {}
Cursor::~Cursor() = default;

// Each shape is made once and then shared, so two calls for the arrow return the same object. The
// map lookup inserts an empty slot, which the first call fills.
Ref<Cursor> Cursor::standard(int shape) {
  static std::map<int, Ref<Cursor>> cache;
  Ref<Cursor>& slot = cache[shape];
  if (!slot) {
    slot = make<Cursor>();
    slot->m_shape = shape;
    *slot->m_cursor = QCursor(Qt::CursorShape(shape));
  }
  return slot;
}

Ref<Cursor> Cursor::arrowCursor() { return standard(Qt::ArrowCursor); }
Ref<Cursor> Cursor::IBeamCursor() { return standard(Qt::IBeamCursor); }
Ref<Cursor> Cursor::crosshairCursor() { return standard(Qt::CrossCursor); }
Ref<Cursor> Cursor::pointingHandCursor() { return standard(Qt::PointingHandCursor); }
Ref<Cursor> Cursor::openHandCursor() { return standard(Qt::OpenHandCursor); }
Ref<Cursor> Cursor::closedHandCursor() { return standard(Qt::ClosedHandCursor); }
Ref<Cursor> Cursor::resizeLeftRightCursor() { return standard(Qt::SizeHorCursor); }
Ref<Cursor> Cursor::resizeUpDownCursor() { return standard(Qt::SizeVerCursor); }
Ref<Cursor> Cursor::operationNotAllowedCursor() { return standard(Qt::ForbiddenCursor); }
Ref<Cursor> Cursor::dragCopyCursor() { return standard(Qt::DragCopyCursor); }

Ref<Cursor> Cursor::create(const QImage& image, Point hotSpot) {
  if (image.isNull()) return nullptr;
  auto cursor = make<Cursor>();
  cursor->m_shape = -1;
  cursor->m_hotSpot = hotSpot;
  // QCursor takes the hot spot in device-independent pixels of the pixmap.
  QPixmap pixmap = QPixmap::fromImage(image);
  *cursor->m_cursor = QCursor(pixmap, int(hotSpot.x), int(hotSpot.y));
  return cursor;
}

Ref<Cursor> Cursor::cursorWithResourceNamed(const QString& name, Point hotSpot) {
  // Refuses separators and a leading dot, so a name cannot lead out of the Cursors folder.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) return nullptr;
  const QString base = Bundle::resourcePath() + QStringLiteral("/Cursors/") + name;
  QImage image;
  // The @2x image is preferred; if it exists but cannot be read, the plain one is tried. At ratio
  // 2 a 64-pixel image measures 32 points, so the same hot spot fits both.
  if (QFile::exists(base + QStringLiteral("@2x.png")) && image.load(base + QStringLiteral("@2x.png"), "PNG")) {
    image.setDevicePixelRatio(2);
  } else if (!image.load(base + QStringLiteral(".png"), "PNG")) {
    interfaceLog().write(LogType::Default, QStringLiteral("No cursor image named %1").arg(name));
    return nullptr;
  }
  return create(image, hotSpot);
}

// The cursor goes to the active window only. The const_cast is there because Ref takes a non-const
// pointer.
void Cursor::set() const {
  currentSetCursor() = Ref<Cursor>(const_cast<Cursor*>(this));
  if (!haveWidgetApplication()) return;
  if (QWidget* window = QApplication::activeWindow()) window->setCursor(*m_cursor);
}

void Cursor::push() const {
  pushedCursors().push_back(Ref<Cursor>(const_cast<Cursor*>(this)));
  if (haveWidgetApplication()) QApplication::setOverrideCursor(*m_cursor);
}

void Cursor::pop() {
  // An unmatched pop stops here and leaves alone any override cursor that was set without push.
  if (pushedCursors().empty()) return;
  pushedCursors().pop_back();
  if (haveWidgetApplication()) QApplication::restoreOverrideCursor();
}

// The top pushed cursor wins, then the one last set, then the arrow.
Ref<Cursor> Cursor::currentCursor() {
  if (!pushedCursors().empty()) return pushedCursors().back();
  return currentSetCursor() ? currentSetCursor() : arrowCursor();
}

}  // namespace vg
