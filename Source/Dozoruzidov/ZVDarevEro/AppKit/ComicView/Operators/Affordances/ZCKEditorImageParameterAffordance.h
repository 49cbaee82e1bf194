// An invisible handle of an image editor: it gives the palette of the image's filter
// parameter (the platform subclass) a place among the editor's affordances and the
// image it edits.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

class Image;
class ZCKElementEditor;

class ZCKEditorImageParameterAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKEditorImageParameterAffordance, ZCKOperatorAffordance)

 public:
  ZCKElementEditor* editor() const;
  ZCKElementEditor* imageEditor() const { return editor(); }
  // The image editor's image element.
  Image* image() const;
  Image* imageElement() const { return image(); }
  Rect extent() const override;
  bool hitTest(Point) override { return false; }
  void draw() override {}
};

}  // namespace vg
