// One text-bearing body of a balloon: a bubble type and variety choose its generated
// outline and text area; a secondary bubble keeps the bend of the connecting tail
// from the bubble before it. Style, page, panel and flags are the balloon's.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonCoordination.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTextBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/ConnectingTailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/TailGeometry.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"

namespace vg {

class Balloon;
class ImageHandle;
class ImageHelper;
class MutablePathNode;
class PathNode;
class ZVImage;

class Bubble : public BubbleTextBase,
               public BalloonCoordination,
               public ZVImageCorrectionProcessorDelegate,
               public CorrectedPictureElement {
  VG_OBJECT(Bubble, BubbleTextBase)
 public:
  // A picture helper and default correction settings, both bound to the bubble.
  Bubble();
  ~Bubble() override;
  static void describe(ClassBuilder<Bubble>& builder);
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  static QStringList requiredStyleFragments();
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  static QString classStyleType(const Class&) { return QStringLiteral("Balloon"); }
  QString styleType() const override { return QStringLiteral("Balloon"); }

  Bubble& initWithSizeTypeBalloon(Size size, int32_t type, Balloon* balloon);
  static Ref<Bubble> create(Size size, int32_t type, Balloon* balloon);

  Balloon* balloon() const;
  void setBalloon(Balloon* balloon);
  bool isPrimary() const;
  Element* mainElement() override;
  bool isMainElement() const override { return false; }
  bool hasEditableContour() const override { return true; }
  bool hasBubble() const override { return true; }
  bool hasBubbleVariety() const override { return true; }
  bool hasTail() const override { return true; }

  int32_t type() const { return m_type; }
  void setType(int32_t type);
  float variety() const { return m_variety; }
  void setVariety(float variety);
  int32_t balloonType() const { return m_type; }
  void setBalloonType(int32_t type);
  float balloonVariety() const { return m_variety; }
  // Type change with the new type's default variety, inside a balloon transaction.
  void changeType(int32_t type);

  PathNode* curvature() const { return m_curvature.get(); }
  // Stores a copy.
  void setCurvature(const PathNode* node);
  bool isTailEdited() const { return m_tailIsEdited; }
  void setTailIsEdited(bool edited);
  bool autocurve() const { return !m_tailIsEdited; }
  bool isTailAutocurving() const { return !m_tailIsEdited; }
  void setAutocurve(bool on);

  // Style keys: "font", "text" and "image" keys may be the bubble's own; others the balloon's.
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  void _setValueForFontKey(const Value& value, const QString& key) override;
  // Drops the bubble's own override of the key without notifications.
  void removeOverrideForKey(const QString& key);
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;
  // Every change lays the text out again: the type and variety choose the text area.
  void didChangeValueForKey(const QString& key) override;

  // Replaces the text by a plain string restyled from the style.
  void setPlainText(const QString& text);
  // Own "font", "text" and "image" overrides, else the balloon's effective value.
  Value effectiveStyleValue(const QString& key) const override;
  // The balloon draws the bubbles' texts.
  void drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;

  // Picture fill (Bubble+Picture.cpp): a picture clipped to the outline, covering its
  // bounds, corrected by the bubble's own settings.
  ImageHelper* imageHelper() const { return m_imageHelper.get(); }
  // Binds the helper to the bubble; none gives a fresh helper.
  void setImageHelper(ImageHelper* helper);
  ZVImageCorrectionProcessor* filterSettings() const override { return m_filterSettings.get(); }
  // Stores a copy with the bubble as its delegate; none gives default settings.
  void setFilterSettings(const ZVImageCorrectionProcessor* settings);
  ImageHandle* imageHandle() const;
  void setImageHandle(ImageHandle* handle);
  Ref<ZVImage> image() const;
  QString fileInfo() const;
  bool hasFileInfo() const { return true; }
  bool isImage() const override;
  bool canBeFlipped() const override { return isImage(); }
  bool flippedHorizontalAxis() const;
  void setFlippedHorizontalAxis(bool flip);
  bool flippedVerticalAxis() const;
  void setFlippedVerticalAxis(bool flip);
  bool hasFilteredImage() const override;
  ValueArray imageHandles() const override;
  bool isUsingImage(const Value& handle) const override;
  void reconnectImagesFromComic(ComicBase* comic) override;
  void purge() override;
  void comicWillClose() override;
  // The picture is scaled and corrected afresh at the next draw.
  void elementImageChanged() override;
  // Every correction back to its default, and no source picture.
  void initImageCorrection();
  void reset();
  Ref<FilterImage> correctedImage();
  void imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                     const QString& key) override;
  void imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                    const QString& key) override;
  bool respondsToWillFilterUncorrectedImage() const override { return true; }
  void imageCorrectionProcessorWillFilterUncorrectedImage(ZVImageCorrectionProcessor* processor) override;
  bool keyIsModelProperty(const QString& key) const override;
  // The picture in the rect covering the outline's bounds, clipped to the outline.
  void drawImageWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // Where the picture goes: a rect of the picture's proportions covering the bounds.
  static Rect pictureRectForSizeInBounds(Size pictureSize, const Rect& outlineBounds);

  // Geometry (Bubble+Geometry.cpp).
  BubbleFrame bubbleFrame() const { return {center(), size(), angle()}; }
  Ref<ZVBezierPath> transformPathWithMarginRotate(const ZVBezierPath* path, float margin, bool rotate) const;
  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  Ref<ZVBezierPath> rotatedOutlinePath() const { return _internalOutlinePathRotated(true); }
  Ref<ZVBezierPath> _internalOutlinePathRotated(bool rotate) const;
  Ref<ZVBezierPath> _internalOutlinePathRotatedType(bool rotate, int32_t type) const;
  Ref<ZVBezierPath> textOutline() const override;
  Ref<ZVBezierPath> _userTextOutline() const;
  Ref<ZVBezierPath> _builtinTextOutline() const;
  Ref<ZVBezierPath> pathAsTypeTailTypeTailKind(int32_t type, int32_t tailType, int32_t tailKind) const;
  // The same parts appended as further subpaths, without boolean operations.
  Ref<ZVBezierPath> simplePathAsTypeTailTypeTailKind(int32_t type, int32_t tailType, int32_t tailKind) const;
  bool extensionContainsPoint(Point p) const;
  void resetControlPoints();
  void changeAutocurve(bool on);
  void moveToPointWithSubElementsUpdateBalloon(Point p, bool withSubElements, bool updateBalloon) override;
  void rotateByDegreesWithSubElementsUpdateBalloon(double degrees, bool withSubElements, bool updateBalloon) override;
  void applyTransformWithSubElementsUpdateBalloon(const ZVAffineTransform* t, bool withSubElements,
                                                  bool updateBalloon) override;
  void moveToPoint(Point p) override;
  void rotateByDegrees(double degrees) override { rotateByDegreesWithSubElementsUpdateBalloon(degrees, true, true); }
  void resizeToSize(Size size) override;
  void applyTransform(const ZVAffineTransform* t) override { applyTransformWithSubElementsUpdateBalloon(t, true, true); }
  bool shouldKeepCenteredWhenEditing() const override;
  bool resizeToFitLayout() override;

  // Connecting tails (Bubble+ConnectingTails.cpp).
  void addConnectingTailAtPointToPathTypeTailTypeTailKind(Point p, ZVBezierPath* path, int32_t type, int32_t tailType,
                                                         int32_t tailKind,
                                                         OutlineForm join = OutlineForm::Exact) const;
  bool _intersectsWithPreceedingBubble() const;
  TailSpine connectingSpine(Point origin) const;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;
  QString description() const override;

 private:
  // The picture keys and the coding of the picture fill (Bubble+Picture.cpp).
  Value pictureValueForKey(const QString& key, bool* handled) const;
  bool setPictureValueForKey(const Value& value, const QString& key);
  void decodePicture(Coder& coder);
  void decodeOlderPicture(Coder& coder);
  void copyPictureTo(Bubble& copy) const;
  Ref<ZVBezierPath> pathWithTails(int32_t type, int32_t tailType, int32_t tailKind, OutlineForm join) const;
  void followTail(bool withSubElements, const std::function<void(MutablePathNode&)>& moveEditedNode);

  int32_t m_type = 0;
  float m_variety = 0;
  WeakRef<Object> m_balloon;
  Ref<PathNode> m_curvature;
  bool m_tailIsEdited = false;
  Ref<ImageHelper> m_imageHelper;
  Ref<ZVImageCorrectionProcessor> m_filterSettings;
};

}  // namespace vg
