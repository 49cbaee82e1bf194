// A figure fitted to the frame (rectangle, oval, star, ...) or a user path, which may
// be open and end in end-point figures.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"

namespace vg {

class Panel;

class Shape : public Contour {
  VG_OBJECT(Shape, Contour)
 public:
  enum Type : int32_t {
    Rectangle = 0, RoundedRectangle = 1, Oval = 2, Triangle = 3, RightTriangle = 4, Arrow = 5, DoubleArrow = 6,
    Diamond = 7, Star = 8, Polygon = 9, User = 99
  };
  static void describe(ClassBuilder<Shape>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  static const KeySet& otherUndoableProperties();
  static const KeySet& geometryProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  const KeySet& geometryKeys() const override { return geometryProperties(); }

  Shape& initWithSizeStyleType(Size size, StyleDef* style, int32_t type);
  static Ref<Shape> createWithSizeStyleType(Size size, StyleDef* style, int32_t type);
  // A user shape running from the bottom left to the top right; kind 0 ends in an arrow,
  // kind 1 has arrows at both ends.
  static Ref<Shape> createLineShapeTypeSizeAndStyle(int32_t lineKind, Size size, StyleDef* style);
  static QString nameOfType(int32_t type);

  int32_t type() const { return m_type; }
  void setType(int32_t type);
  int32_t count() const { return m_count; }
  void setCount(int32_t count);
  Point inset() const { return m_inset; }
  void setInset(Point inset);

  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  bool shouldClipInterior() const override;
  bool hasUserContour() const override { return m_type == User; }
  void makeContourEditable() override;
  bool hasEndpoints() const override;
  Ref<ZVBezierPath> leftEndPointPathOfType(int32_t type) const override;
  Ref<ZVBezierPath> rightEndPointPathOfType(int32_t type) const override;
  bool convertableToPanel() const;
  Ref<Panel> convertToPanel() const;

  QString description() const override;
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;

 private:
  Ref<ZVBezierPath> endPointPath(int32_t type, bool atStart) const;
  int32_t m_count = 0;
  int32_t m_type = Rectangle;
  Point m_inset;
};

}  // namespace vg
