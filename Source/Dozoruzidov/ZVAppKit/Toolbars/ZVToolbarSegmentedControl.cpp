/*
 * Keeps a list of segment descriptions beside the control's own segments and turns them into
 * toolbar items or into actions. After wireActionToSelf the control is its own target:
 * segmentSelected looks up the description at the selected index and sends that segment's action
 * on. The two lists are matched by index alone, so descriptions must be added in the order of the
 * control's segments.
 */
#include "Dozoruzidov/ZVAppKit/Toolbars/ZVToolbarSegmentedControl.h"

#include "Platform/UI/Application/Application.h"

namespace vg {

VG_DEFINE_CLASS(ZVToolbarSegmentedControlSegment)
VG_DEFINE_CLASS(ZVToolbarSegmentedControl)

Ref<ZVToolbarSegmentedControlSegment> ZVToolbarSegmentedControlSegment::create(const QString& identifier,
                                                                               const QString& label,
                                                                               const QString& action,
                                                                               const QString& menuTitle,
                                                                               RasterImage* menuImage) {
  auto segment = make<ZVToolbarSegmentedControlSegment>();
  segment->m_toolbarItemIdentifier = identifier;
  segment->m_label = label;
  segment->m_action = action;
  segment->m_menuTitle = menuTitle;
  segment->m_menuImage = Ref<RasterImage>(menuImage);
  return segment;
}

Ref<ToolbarItem> ZVToolbarSegmentedControlSegment::toolbarItem() const {
  Ref<ToolbarItem> item = ToolbarItem::create(m_toolbarItemIdentifier);
  item->setLabel(m_label);
  item->setTitle(m_menuTitle);
  item->setImage(m_menuImage.get());
  item->setAction(m_action);
  return item;
}

void ZVToolbarSegmentedControl::describe(ClassBuilder<ZVToolbarSegmentedControl>& b) {
  // wireActionToSelf sets this same string as the action; the two must match for a click to reach
  // the method.
  b.action("segmentSelected:", &ZVToolbarSegmentedControl::segmentSelected);
}

Ref<ZVToolbarSegmentedControl> ZVToolbarSegmentedControl::create(const Rect& frame) {
  auto control = make<ZVToolbarSegmentedControl>();
  control->initWithFrame(frame);
  return control;
}

void ZVToolbarSegmentedControl::addSegmentWithIdentifier(const QString& identifier, const QString& label,
                                                         const QString& action, const QString& menuTitle,
                                                         RasterImage* menuImage) {
  m_segments.push_back(ZVToolbarSegmentedControlSegment::create(identifier, label, action, menuTitle, menuImage));
}

std::vector<Ref<ToolbarItem>> ZVToolbarSegmentedControl::toolbarItems() const {
  std::vector<Ref<ToolbarItem>> items;
  for (const auto& segment : m_segments) items.push_back(segment->toolbarItem());
  return items;
}

void ZVToolbarSegmentedControl::wireActionToSelf() {
  setTarget(this);
  setAction(QStringLiteral("segmentSelected:"));
}

void ZVToolbarSegmentedControl::segmentSelected(Object*) {
  const int index = selectedSegment();
  // A negative index, or one without a description, such as 2 when only two were added, sends
  // nothing.
  if (index < 0 || index >= int(m_segments.size())) return;
  // The null target leaves the choice of receiver to the application; the control itself goes
  // along as the sender.
  Application::shared().sendAction(m_segments[size_t(index)]->action(), nullptr, this);
}

}  // namespace vg
