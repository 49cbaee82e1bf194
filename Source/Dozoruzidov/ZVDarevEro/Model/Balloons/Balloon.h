// The comic's speech balloon: an assembly of bubbles (the first is the primary one,
// which carries the tails; each further bubble hangs on the one before it by a
// connecting tail) and tails. Its type, variety and tail settings are style values.
#pragma once
#include <optional>

#include "Platform/Text/AttributedString.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonCoordination.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

class Bubble;
class Tail;

class Balloon : public Assembly, public BalloonCoordination {
  VG_OBJECT(Balloon, Assembly)
 public:
  static void describe(ClassBuilder<Balloon>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  ~Balloon() override;
  bool hasBubble() const override { return true; }
  bool hasTail() const override { return true; }

  // Type and the type's default variety as own values; no parts.
  Balloon& initWithTypeStyle(int32_t type, StyleDef* style);
  static Ref<Balloon> create(int32_t type, StyleDef* style);

  // A complete new balloon (Balloon+Text.cpp): one bubble of the type holding the text,
  // fitted to it and wider than tall, and one tail to its lower left; on no page.
  static Ref<Balloon> balloonWithTypeStyleAndAttributedText(int32_t type, StyleDef* style,
                                                            const AttributedString* text);
  static Ref<Balloon> balloonWithTypeStyleAndText(int32_t type, StyleDef* style, const QString& text);

  // Text settings held by the bubbles (Balloon+Text.cpp).
  int textAlignment() const override;
  void setTextAlignment(int alignment);
  double lineSpacing() const;
  void setLineSpacing(double spacing);
  double paragraphSpacing() const;
  void setParagraphSpacing(double spacing);
  double paragraphSpacingBefore() const;
  void setParagraphSpacingBefore(double spacing);
  double kerning() const;
  void setKerning(double kerning);
  // The bubbles' common value of the aspect; none when they differ.
  Value valueForFontAspect(int aspect) const override;
  void setValueForFontAspect(const Value& value, int aspect) override;
  void relayoutText() override;

  // Balloon-wide settings.
  int32_t type() const;
  // Type 1 also makes the tails the bubbles kind.
  void setType(int32_t type);
  // The balloon's type, then every bubble's.
  void changeType(int32_t type);
  int32_t balloonType() const { return type(); }
  void setBalloonType(int32_t type) { changeType(type); }
  float variety() const;
  void setVariety(float variety);
  void changeVariety(float variety);
  float balloonVariety() const { return variety(); }
  void setBalloonVariety(float variety) { changeVariety(variety); }
  int32_t tailType() const;
  // Writes the tail type and recomputes every tail's bend.
  void setTailType(int32_t type);
  int32_t tailKind() const;
  void changeTailKind(int32_t kind);
  bool tailIsStroked() const { return tailKind() == kTailKindStroked; }
  float tailWidth() const;
  // The common automatic-curve flag of all parts; none when they differ or there are none.
  std::optional<bool> autocurve() const;
  void setAutocurve(bool on);
  // What stroked tails need of the balloon.
  StrokedTailSettings strokedTailSettings() const;

  // Parts.
  std::vector<Bubble*> bubbles() const;
  std::vector<Tail*> tails() const;
  Bubble* primaryBubble() const;
  bool isPrimaryBubble(const Bubble* bubble) const;
  Bubble* bubblePreceding(const Bubble* bubble) const;
  Point tailOriginForBubble(const Bubble* bubble) const;
  Bubble* bubbleUnderPoint(Point p) const;
  Tail* tailUnderPoint(Point p) const;
  Element* lastSelectedSubelementOrPrimaryBubble() const;
  void addElementAtIndex(Element* element, size_t index) override;
  void deleteElement(Element* element) override;
  Ref<Bubble> newBubble();
  Point bestLocationForNewBubble(const Bubble* bubble) const;
  void updateTails();
  void updateBubbles();
  void flipTailConnection();

  // Outlines and geometry (Balloon+Geometry.cpp).
  Ref<ZVBezierPath> mainBubbleAndTailOutline() const;
  Ref<ZVBezierPath> otherBubblesAndTailsOutlines() const;
  Ref<ZVBezierPath> rotatedOutlinePath() const;
  // The union of the main and other outlines, cached while no part changes.
  Ref<ZVBezierPath> unitedOutline() const;
  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  Rect styledExtent() override;
  void updateCenterFromSubcomponents();
  void updateGeometryFromSubcomponents() override;
  void moveToPointWithSubElementsUpdateBalloon(Point p, bool withSubElements, bool updateBalloon) override;
  void moveToPointWithSubElements(Point p, bool withSubElements) override;
  void rotateByDegreesWithSubElements(double degrees, bool withSubElements) override;
  void applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) override;
  bool containsPointWithinClipPath(Point p, bool withinClipPath) const override;

  // Drawing (Balloon+Drawing.cpp): one united outline of every part with the balloon's
  // fill, stroke and shadow, stroked tails, then the bubbles' pictures; texts uncached.
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  // 101 (dashes of 10 and 5) for a whisper balloon, else the element's.
  int32_t strokeTypeInContext(ComicDrawingContext& context) override;
  void doStrokeTailWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context);

  // Style propagation (Balloon+Style.cpp).
  void _doSetValueForUndefinedKey(const Value& value, const QString& key) override;
  // Font and text values and their change calls reach every part, whose texts restyle.
  void _setValueForFontKey(const Value& value, const QString& key) override;
  void _setValueForTextKey(const Value& value, const QString& key) override;
  void fontStyleWillChangeForKey(const QString& key) override;
  void fontStyleChangedForKey(const QString& key) override;
  void textStyleWillChangeForKey(const QString& key) override;
  void textStyleDidChangeForKey(const QString& key) override;
  // A change of a text layout key lays every bubble's text out again.
  void didChangeValueForKey(const QString& key) override;
  void applyNewStyle(StyleDef* style) override;
  void adaptToStyle(StyleDef* style) override;
  void cleanOverrideForKey(const QString& key) override;
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;
  bool textAlignmentValid() const override { return true; }
  bool fontColorValid() const override { return true; }
  bool fontFamilyValid() const override { return true; }
  bool fontStyleValid() const override { return true; }
  bool fontSizeValid() const override { return true; }

  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;
  QString description() const override;

 private:
  // Runs the change inside an extent transaction.
  template <class F>
  void inTransaction(F&& change);
  // The bubbles' common value of a text setting: -1 without bubbles, 0 when they differ.
  double commonBubbleValue(double (Bubble::*getter)() const) const;
  // Every input of the united outline, compared to decide whether the cache holds.
  std::vector<double> outlineSignature() const;

  mutable std::vector<double> m_unitedOutlineSignature;
  mutable Ref<ZVBezierPath> m_unitedOutline;
};

}  // namespace vg
