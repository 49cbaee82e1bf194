// The element editors by kind, which the editor factory picks by the element's class:
// what handles each kind shows, what it drags, how it keeps its aspect ratio and what a
// double press does.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

namespace vg {

class Balloon;
class Bubble;
class Caption;
class GroupElement;
class Image;
class Lettering;
class Panel;
class Shape;

// Balloons and bubbles: a primary bubble drags its whole balloon and carries the tail.
class ZCKBubbleEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKBubbleEditor, ZCKElementEditor)

 public:
  Balloon* balloon() const;
  Bubble* bubble() const;
  // The sub-element of the balloon selected last, else the bubble.
  Element* reshapingBubble() const;
  void updateAffordancesForUnlockedElement() override;
  Ref<Path> reshapingPath() const override;
  void replaceReshapingPath(const Path* path) override;
  Element* elementForDrag() const override;
  bool isReshaping() const override;
  void wasActivated() override;
  bool canDrawBottomMidAffordances() const override;
  Rect frameExpandedForAffordances() const override;
  void moveToPointWithSubElements(Point point, bool withSubElements) override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  bool doubleHit(Point point) override;
};

class ZCKCaptionEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKCaptionEditor, ZCKElementEditor)

 public:
  Caption* caption() const;
  void updateAffordancesForUnlockedElement() override;
  Ref<ZCKOperatorAffordance> captionThreadAffordance();
};

class ZCKImageEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKImageEditor, ZCKElementEditor)

 public:
  Image* imageElement() const;
  bool maintainAspectRatio() const override;
  void updateAffordancesForUnlockedElement() override;
  bool startMove(Point point) override;
  void endEditing() override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  // Resizes below this resolution are refused; 0 allows every size.
  static float minimumDPI();
  static void setMinimumDPI(float dpi);

 private:
  void adjustCenterAndSizeWithPanel(Panel* panel, bool canShrink);

  Ref<Panel> m_previousPanel;
  uint64_t m_previousZIndex = 0;
  bool m_didChangeElementZOrder = false;
};

class ZCKPanelEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKPanelEditor, ZCKElementEditor)

 public:
  Panel* panel() const;
  bool doubleHit(Point point) override;
  bool maintainAspectRatio() const override;
  bool shouldNudgeSubElements() override;
  bool resizeSubElements() const override { return true; }
};

class ZCKShapeEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKShapeEditor, ZCKElementEditor)

 public:
  Shape* shape() const;
  double lineAngle();
  Ref<ZCKOperatorAffordance> newReshapeAffordance() override;
  void updateAffordancesForUnlockedElement() override;
  void elementChanged(const Notification& note) override;
};

class ZCKStampEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKStampEditor, ZCKElementEditor)

 public:
  bool maintainAspectRatio() const override { return true; }
};

class ZCKLetteringEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKLetteringEditor, ZCKElementEditor)

 public:
  Lettering* lettering() const;
  // The lettering's layout mode: 0 for the envelope, else along a line.
  int64_t layoutMode() const;
  Ref<Path> reshapingPath() const override;
  void replaceReshapingPath(const Path* path) override;
  Ref<ZCKOperatorAffordance> newReshapeLetteringAffordance() override;
  void updateAffordancesForUnlockedElement() override;
  ZCKOperatorAffordance* reshapeAffordance() override;
  bool doubleHit(Point point) override;
  bool isPreparedToReceiveText() override;
  void wasActivated() override;
  void elementChanged(const Notification& note) override;
};

class ZCKGroupEditor : public ZCKElementEditor {
  VG_OBJECT(ZCKGroupEditor, ZCKElementEditor)

 public:
  GroupElement* groupElement() const;
  bool maintainAspectRatio() const override;
};

}  // namespace vg
