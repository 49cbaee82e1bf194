// Removes a colour region from an image element: press on the colour and drag outward;
// the distance sets the tolerance (300 page units for all of it), a circle shows the
// reach and the image previews over red. The release stores the result as the element's
// edited picture, in PNG form. No editor puts it up unless its interface registers the
// class (the canvas's instant-alpha tool does this work for users).
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Image;
class ZCKElementEditor;
class ZVInstantAlphaProcessor;

class ZCKEditorInstantAlphaAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorInstantAlphaAffordance, ZCKOperatorAffordance)

 public:
  ZCKEditorInstantAlphaAffordance();
  ~ZCKEditorInstantAlphaAffordance() override;
  void initWithOperator(ZCKOperator* op) override;
  ZCKElementEditor* editor() const;
  Image* image() const;
  ZVInstantAlphaProcessor* processor() const { return m_processor.get(); }
  Size imageSize() const { return m_imageSize; }

  // The press point in the image's picture coordinates.
  Point imageLocationForPoint(Point framePoint) const;
  // The tolerance for a drag to this page point.
  float toleranceForPoint(Point point) const;
  // A square centred on the press with twice the drag's length as side; null while idle.
  Rect editedCircleFrame() const;
  Rect extent() const override;
  bool drawsHandlesDuringInteraction() const override { return true; }
  bool hitTest(Point point) override;
  void beginDrag(Point point) override;
  void continueDrag(Point point) override;
  void endDrag(Point point) override;
  void validate() override;
  void draw() override;
  void drawImage();
  void drawCircle();
  QString undoActionName() const override;

 private:
  Size m_imageSize;
  Ref<ZVInstantAlphaProcessor> m_processor;
};

}  // namespace vg
