// The pointer of a balloon: a start point at the primary bubble, an end point at the
// speaker and one curvature node that bends the spine between them. Style, page,
// panel and flags are the balloon's.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonCoordination.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"

namespace vg {

class Balloon;
class PathNode;

class Tail : public Element, public BalloonCoordination {
  VG_OBJECT(Tail, Element)
 public:
  static void describe(ClassBuilder<Tail>& builder);
  static const KeySet& geometryProperties();
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  const KeySet& geometryKeys() const override { return geometryProperties(); }
  static QString classStyleType(const Class&) { return QStringLiteral("Balloon"); }
  QString styleType() const override { return QStringLiteral("Balloon"); }

  Tail& initWithEndPointBalloon(Point end, Balloon* balloon);
  // A new tail with its tip turned away from the balloon's existing tips.
  static Ref<Tail> tailForBalloon(Balloon* balloon);

  Balloon* balloon() const;
  void setBalloon(Balloon* balloon);
  Point startPoint() const { return m_startPoint; }
  void setStartPoint(Point p);
  Point endPoint() const { return m_endPoint; }
  void setEndPoint(Point p);
  PathNode* curvature() const { return m_curvature.get(); }
  // Stores a copy.
  void setCurvature(const PathNode* node);
  bool isEdited() const { return m_isEdited; }
  void setIsEdited(bool edited);
  bool isAutocurving() const { return !m_isEdited; }
  bool autocurve() const { return !m_isEdited; }
  void setAutocurve(bool on) { changeAutocurve(on); }
  // Reports the balloon's bubbles kind; the stored flag (the primary bubble is a
  // thought bubble) only steers the automatic bend.
  bool isThoughtTail() const;
  bool storedThoughtFlag() const { return m_isThoughtTail; }
  void setIsThoughtTail(bool thought);
  int32_t tailType() const;
  void setTailType(int32_t type);
  int32_t tailKind() const;
  QString _typeName() const { return tailTypeName(tailType()); }

  Element* mainElement() override;
  bool isMainElement() const override { return false; }
  bool hasTail() const override { return true; }
  bool canBeRotated() const override { return false; }
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;

  // Geometry.
  TailSpine spine() const { return TailSpine::make(m_startPoint, m_endPoint, m_curvature.get()); }
  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  // The open stroked line of the given type with its end decoration.
  void addStrokedTailToPathTailType(ZVBezierPath* path, int32_t tailType) const;
  bool containsPointWithinClipPath(Point p, bool withinClipPath) const override;
  Rect tailFrame() const;
  void moveEndPoint(Point p);
  void changeAutocurve(bool on);
  void resetControlPoints();
  void moveToPointWithSubElementsUpdateBalloon(Point p, bool withSubElements, bool updateBalloon) override;
  void rotateByDegreesWithSubElementsUpdateBalloon(double degrees, bool withSubElements, bool updateBalloon) override;
  void applyTransformWithSubElementsUpdateBalloon(const ZVAffineTransform* t, bool withSubElements,
                                                  bool updateBalloon) override;
  void moveToPoint(Point p) override { moveToPointWithSubElementsUpdateBalloon(p, true, true); }
  void rotateByDegrees(double degrees) override { rotateByDegreesWithSubElementsUpdateBalloon(degrees, true, true); }
  void applyTransform(const ZVAffineTransform* t) override { applyTransformWithSubElementsUpdateBalloon(t, true, true); }

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;
  QString description() const override;

 private:
  Ref<ZVBezierPath> outline(OutlineForm form) const;

  Point m_endPoint;
  bool m_isEdited = false;
  bool m_isThoughtTail = false;
  Point m_startPoint;
  WeakRef<Object> m_balloon;
  Ref<PathNode> m_curvature;
};

}  // namespace vg
