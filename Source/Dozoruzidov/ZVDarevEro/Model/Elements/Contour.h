// An element whose outline may be a user path; once set, the frame follows the path.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

namespace vg {

class Contour : public Element {
  VG_OBJECT(Contour, Element)
 public:
  static void describe(ClassBuilder<Contour>& builder);
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }

  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  ZVBezierPath* path() const { return m_path.get(); }
  // Stores a copy; the frame is left as it is.
  void setPath(const ZVBezierPath* path);
  bool hasEditableContour() const override { return true; }
  bool hasUserContour() const override { return m_path != nullptr; }
  virtual void makeContourEditable();
  virtual void replacePath(const ZVBezierPath* path);
  void smoothPath();
  void sharpenPath();

  void updateGeometry() override;
  bool containsPointWithinClipPath(Point p, bool withinClipPath) const override;
  void applyTransform(const ZVAffineTransform* t) override;
  void moveToPoint(Point p) override;
  void resizeToSize(Size size) override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;

 private:
  Ref<ZVBezierPath> m_path;
};

}  // namespace vg
