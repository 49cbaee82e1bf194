// A segmented control whose segments each stand for a toolbar item (identifier,
// label, action, menu title and image), so that it can be the view of a toolbar item
// group whose subitems show when the toolbar shows text only or overflows.
#pragma once
#include <vector>

#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZVToolbarSegmentedControlSegment : public Object {
  VG_OBJECT(ZVToolbarSegmentedControlSegment, Object)

 public:
  ZVToolbarSegmentedControlSegment() = default;
  static Ref<ZVToolbarSegmentedControlSegment> create(const QString& identifier, const QString& label,
                                                      const QString& action, const QString& menuTitle,
                                                      RasterImage* menuImage);
  const QString& toolbarItemIdentifier() const { return m_toolbarItemIdentifier; }
  const QString& label() const { return m_label; }
  const QString& action() const { return m_action; }
  const QString& menuTitle() const { return m_menuTitle; }
  RasterImage* menuImage() const { return m_menuImage.get(); }
  // A new toolbar item standing for the segment.
  Ref<ToolbarItem> toolbarItem() const;

 private:
  QString m_toolbarItemIdentifier, m_label, m_action, m_menuTitle;
  Ref<RasterImage> m_menuImage;
};

class ZVToolbarSegmentedControl : public SegmentedControl {
  VG_OBJECT(ZVToolbarSegmentedControl, SegmentedControl)

 public:
  ZVToolbarSegmentedControl() = default;
  static Ref<ZVToolbarSegmentedControl> create(const Rect& frame);
  static void describe(ClassBuilder<ZVToolbarSegmentedControl>& b);

  // Appends a segment description; the caller sets the control's own segments.
  void addSegmentWithIdentifier(const QString& identifier, const QString& label, const QString& action,
                                const QString& menuTitle, RasterImage* menuImage);
  const std::vector<Ref<ZVToolbarSegmentedControlSegment>>& segments() const { return m_segments; }
  // One new item per segment, in segment order.
  std::vector<Ref<ToolbarItem>> toolbarItems() const;
  void wireActionToSelf();
  // Sends the selected segment's action to the first responder.
  void segmentSelected(Object* sender);

 private:
  std::vector<Ref<ZVToolbarSegmentedControlSegment>> m_segments;
};

}  // namespace vg
