// The marker of a drop proposed in a collection view: a bar in the gap where the items
// would go, or a frame around the item they would go on. The mouse passes through it.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class CollectionDropIndicator : public View {
  VG_OBJECT(CollectionDropIndicator, View)

 public:
  CollectionDropIndicator() = default;
  static Ref<CollectionDropIndicator> create();
  // A frame around an item rather than a bar.
  bool framesItem() const { return m_framesItem; }
  void setFramesItem(bool frames);
  void drawRect(const Rect& dirtyRect) override;
  View* hitTest(Point) override { return nullptr; }

 private:
  bool m_framesItem = false;
};

}  // namespace vg
