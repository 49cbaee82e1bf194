// The read-outs shown beside the pointer while a handle is dragged, and the badges an
// element editor keeps over its element.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

namespace vg {

// "w: …    h: …" with the operator's editing size.
class ZCKOperatorSizeDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKOperatorSizeDecoration, ZCKOperatorTextDecoration)

 public:
  QString text() const override;
};

// The operator's editing angle, "%.1f°".
class ZCKOperatorAngleDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKOperatorAngleDecoration, ZCKOperatorTextDecoration)

 public:
  QString text() const override;
};

// "x: …    y: …" with the operator's editing centre.
class ZCKOperatorCenterDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKOperatorCenterDecoration, ZCKOperatorTextDecoration)

 public:
  QString text() const override;
};

// "%.1f°   l: …": a straight line's angle and the length of the shape's path.
class ZCKOperatorLineDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKOperatorLineDecoration, ZCKOperatorTextDecoration)

 public:
  QString text() const override;
};

// "Match Size"; nothing adds it.
class ZCKEditorMatchSizeDecoration : public ZCKOperatorTextDecoration {
  VG_OBJECT(ZCKEditorMatchSizeDecoration, ZCKOperatorTextDecoration)

 public:
  void initWithOperator(ZCKOperator* op) override;
  QString text() const override;
};

// The pin badge over the element's centre, enabled while the element is pinned.
class ZCKElementEditorPinnedDecoration : public ZCKOperatorDecoration {
  VG_OBJECT(ZCKElementEditorPinnedDecoration, ZCKOperatorDecoration)

 public:
  static constexpr double BadgeSide = 20;
  void initWithOperator(ZCKOperator* op) override;
  // The badge's square of page points, centred on the operator's centre.
  Rect badgeRect() const;
  Rect extent() const override { return badgeRect(); }
  void draw() override;
};

}  // namespace vg
