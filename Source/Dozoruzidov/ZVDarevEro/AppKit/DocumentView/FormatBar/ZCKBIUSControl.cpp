/*
 * Shows up to four text styles as segments that switch on and off independently, each tied to the
 * model through a key of its own. Values from the model arrive in setValueForUndefinedKey, which
 * sets the segment and records its state in m_bound; click compares the segments with that record
 * and pushes those that differ. setController has to come before establishBindings, which binds
 * nothing without a controller.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKBIUSControl.h"

#include "Dozoruzidov/ZVAppKit/Bindings/ZVAppKitBindingAdditions.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZCKBIUSControl)

namespace {
const char* const SegmentAttributes[] = {"bold", "italic", "font_underlined", "strikeThrough"};
}  // namespace

ZCKBIUSControl::~ZCKBIUSControl() {
  // Goes over all four possible keys, because the segment count may be lower or may have changed
  // since binding.
  for (int i = 0; i < 4; ++i) unbind(propertyNameFromIndex(i));
}

Ref<ZCKBIUSControl> ZCKBIUSControl::create(const Rect& frame, int segments) {
  auto control = make<ZCKBIUSControl>();
  control->initWithFrame(frame);
  const char* const labels[] = {"B", "I", "U", "S"};
  control->setSegmentCount(segments);
  for (int i = 0; i < segments && i < 4; ++i) {
    control->setLabel(QString::fromLatin1(labels[i]), i);
    // The width is shared equally: 96 over 4 segments gives 24 each.
    control->setWidth(frame.size.width / segments, i);
  }
  control->setTrackingMode(SegmentSwitchTracking::SelectAny);
  control->setTarget(control.get());
  control->setAction(QStringLiteral("click:"));
  return control;
}

QString ZCKBIUSControl::propertyNameFromIndex(int index) { return QStringLiteral("segmentSelected_%1").arg(index); }

int ZCKBIUSControl::indexFromPropertyName(const QString& name) {
  // "segmentSelected_2" splits in two and gives 2; "enabled" does not split and gives -1, which
  // sends the key on to the base class.
  const QStringList parts = name.split(u'_');
  if (parts.size() != 2) return -1;
  return parts[1].toInt();  // a part that is no number reads as 0
}

void ZCKBIUSControl::establishBindings() {
  Object* source = controller();
  if (!source) return;
  for (int i = 0; i < segmentCount() && i < 4; ++i)
    bind(propertyNameFromIndex(i), source,
         QStringLiteral("dvc.textSelectionController.selection.") + QString::fromLatin1(SegmentAttributes[i]));
}

Value ZCKBIUSControl::valueForUndefinedKey(const QString& key) const {
  const int index = indexFromPropertyName(key);
  if (index == -1) return SegmentedControl::valueForUndefinedKey(key);
  return Value(index >= 0 && index < segmentCount() && isSelectedForSegment(index));
}

void ZCKBIUSControl::setValueForUndefinedKey(const Value& value, const QString& key) {
  const int index = indexFromPropertyName(key);
  if (index == -1) return SegmentedControl::setValueForUndefinedKey(value, key);
  if (index < 0 || index >= segmentCount()) return;
  // Selection markers (several values, nothing selected) show the segment off.
  const bool on = value.isNumber() && value.toInt() != 0;
  setSelected(on, index);
  if (m_bound.size() < size_t(segmentCount())) m_bound.resize(size_t(segmentCount()), false);
  m_bound[size_t(index)] = on;
}

void ZCKBIUSControl::click(Object*) {
  if (m_bound.size() < size_t(segmentCount())) m_bound.resize(size_t(segmentCount()), false);
  for (int i = 0; i < segmentCount(); ++i) {
    const bool on = isSelectedForSegment(i);
    // An equal state means this segment was not clicked. A click on B therefore leaves a mixed
    // italic alone, since that is both shown and recorded as off.
    if (on == m_bound[size_t(i)]) continue;
    // Recorded before the push, so that a value the model sends back in answer has the last word.
    m_bound[size_t(i)] = on;
    notifyBoundObjectForKey(*this, propertyNameFromIndex(i));
  }
}

}  // namespace vg
