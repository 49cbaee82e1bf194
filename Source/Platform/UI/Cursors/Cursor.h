// Cursors: the standard shapes and cursors from PNG resources (1x and 2x) with a hot
// spot in points from the image's top-left corner; push and pop over the
// application's override stack.
#pragma once
#include <QString>
#include <memory>

#include "Platform/Foundation/Runtime.h"

class QCursor;
class QImage;

namespace vg {

class Cursor : public Object {
  VG_OBJECT(Cursor, Object)

 public:
  Cursor();
  ~Cursor() override;

  static Ref<Cursor> arrowCursor();
  static Ref<Cursor> IBeamCursor();
  static Ref<Cursor> crosshairCursor();
  static Ref<Cursor> pointingHandCursor();
  static Ref<Cursor> openHandCursor();
  static Ref<Cursor> closedHandCursor();
  static Ref<Cursor> resizeLeftRightCursor();
  static Ref<Cursor> resizeUpDownCursor();
  static Ref<Cursor> operationNotAllowedCursor();
  static Ref<Cursor> dragCopyCursor();

  // A cursor of an image (its device pixel ratio says how many pixels a point has).
  static Ref<Cursor> create(const QImage& image, Point hotSpot);
  // The cursor of the resource "Cursors/<name>.png" (with "<name>@2x.png" where it
  // exists); none when the image is missing or unreadable.
  static Ref<Cursor> cursorWithResourceNamed(const QString& name, Point hotSpot);

  Point hotSpot() const { return m_hotSpot; }
  // The standard shape (a Qt::CursorShape), or -1 for an image cursor.
  int shape() const { return m_shape; }
  const QCursor& qcursor() const { return *m_cursor; }

  // Makes the cursor current until the pointer moves over a cursor rect.
  void set() const;
  // The override stack of the application.
  void push() const;
  static void pop();
  static Ref<Cursor> currentCursor();

 private:
  static Ref<Cursor> standard(int shape);
  int m_shape = 0;
  Point m_hotSpot;
  std::unique_ptr<QCursor> m_cursor;
};

}  // namespace vg
