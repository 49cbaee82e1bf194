/*
 * Keeps a list of segments and mirrors it in a row of Qt tool buttons, one per segment in the same
 * order. Setters change the list, then updateWidget copies it to the buttons, rebuilding the row
 * first if the counts differ. A click comes back through userClickedSegment, which changes the
 * selection by tracking mode and then reports the action. Selection lives in two places: a flag in
 * each segment and m_selected, the index last chosen, and the methods here must keep both in step
 * with the mode.
 */
#include "Platform/UI/Controls/SegmentedControl.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "Platform/UI/Controls/ButtonRow.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Controls/SegmentedCell.h"
#include "Platform/UI/Controls/WidgetPainting.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(SegmentedControl)

namespace {

// The row of segments; the control's cell draws under them.
class SegmentBox : public QWidget {
 public:
  explicit SegmentBox(SegmentedControl* control) : m_control(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // Both references keep the control and its cell alive until painting ends, even if a
    // subclass's drawing code replaces the cell or releases the control.
    Ref<SegmentedControl> hold(m_control);
    Ref<SegmentedCell> cell(m_control->cell());
    QPainter painter(this);
    paintThroughGraphicsContext(*this, painter, [&](GraphicsContext&) {
      cell->drawWithFrame(makeRect(0, 0, width(), height()), *m_control);
      for (int i = 0; i < m_control->segmentCount(); ++i) cell->drawSegment(i, m_control->frameForSegment(i), *m_control);
    });
  }

 private:
  SegmentedControl* m_control;
};

}  // namespace

void SegmentedControl::describe(ClassBuilder<SegmentedControl>& b) {
  b.property("selectedIndex", &SegmentedControl::selectedSegment, &SegmentedControl::setSelectedSegment)
      .property("selectedTag", &SegmentedControl::selectedTag, &SegmentedControl::setSelectedTagValue);
}

SegmentedControl::~SegmentedControl() = default;

SegmentedCell* SegmentedControl::cell() const {
  // Gives the slot a way to make a plain cell, as callers such as paintEvent and updateWidget use
  // the result without a null check.
  return m_cell.get(this, [] { return make<SegmentedCell>(); });
}

void SegmentedControl::setCell(SegmentedCell* cell) {
  m_cell.put(cell, this);
  // The new cell may answer drawsBackground differently, which decides whether the buttons are
  // flat.
  updateWidget();
}

Rect SegmentedControl::frameForSegment(int segment) const {
  QWidget* box = controlWidget();
  // The layout index is the segment index, because rebuildButtons adds the buttons in order. The
  // geometry is relative to the box, the same coordinates in which SegmentBox paints.
  QLayoutItem* item = box && valid(segment) ? box->layout()->itemAt(segment) : nullptr;
  if (!item || !item->widget()) return Rect{};
  const QRect r = item->widget()->geometry();
  return makeRect(r.x(), r.y(), r.width(), r.height());
}

Ref<SegmentedControl> SegmentedControl::create(const Rect& frame, const QStringList& labels,
                                               SegmentSwitchTracking tracking) {
  auto control = make<SegmentedControl>();
  control->m_tracking = tracking;
  // Tracking mode and segments are set before initWithFrame, so whatever it builds sees the final
  // list.
  control->m_segments.resize(size_t(labels.size()));
  for (qsizetype i = 0; i < labels.size(); ++i) control->m_segments[size_t(i)].label = labels[i];
  control->initWithFrame(frame);
  return control;
}

void SegmentedControl::setSegmentCount(int count) {
  m_segments.resize(size_t(std::max(0, count)));
  // Shrinking from five segments to three while segment 4 is selected leaves no selected index. A
  // negative count was taken as zero above.
  if (m_selected >= segmentCount()) m_selected = -1;
  rebuildButtons();
}

void SegmentedControl::setTrackingMode(SegmentSwitchTracking mode) {
  m_tracking = mode;
  // Momentary segments keep no flag, so the old ones are cleared; m_selected is left as it was.
  if (mode == SegmentSwitchTracking::Momentary)
    for (Segment& s : m_segments) s.selected = false;
  updateWidget();
}

QString SegmentedControl::labelForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].label : QString(); }
RasterImage* SegmentedControl::imageForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].image.get() : nullptr; }
Menu* SegmentedControl::menuForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].menu.get() : nullptr; }
int64_t SegmentedControl::tagForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].tag : 0; }
bool SegmentedControl::isEnabledForSegment(int s) const { return valid(s) && m_segments[size_t(s)].enabled; }
QString SegmentedControl::toolTipForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].toolTip : QString(); }
double SegmentedControl::widthForSegment(int s) const { return valid(s) ? m_segments[size_t(s)].width : 0; }
bool SegmentedControl::isSelectedForSegment(int s) const { return valid(s) && m_segments[size_t(s)].selected; }

// The return leaves the setter that uses the macro, so a bad index changes nothing. The macro
// expects that setter to have a parameter named segment.
#define VG_SET_SEGMENT(field, value) \
  if (!valid(segment)) return;       \
  m_segments[size_t(segment)].field = value; \
  updateWidget();

void SegmentedControl::setLabel(const QString& label, int segment) { VG_SET_SEGMENT(label, label) }
void SegmentedControl::setImage(RasterImage* image, int segment) { VG_SET_SEGMENT(image, Ref<RasterImage>(image)) }
void SegmentedControl::setMenu(Menu* menu, int segment) { VG_SET_SEGMENT(menu, Ref<Menu>(menu)) }
void SegmentedControl::setTag(int64_t tag, int segment) { VG_SET_SEGMENT(tag, tag) }
void SegmentedControl::setEnabled(bool enabled, int segment) { VG_SET_SEGMENT(enabled, enabled) }
void SegmentedControl::setToolTip(const QString& toolTip, int segment) { VG_SET_SEGMENT(toolTip, toolTip) }
void SegmentedControl::setWidth(double width, int segment) { VG_SET_SEGMENT(width, width) }
#undef VG_SET_SEGMENT

void SegmentedControl::setSelected(bool selected, int segment) {
  // In momentary mode only a click moves m_selected to a segment; selecting one from code has no
  // effect.
  if (!valid(segment) || m_tracking == SegmentSwitchTracking::Momentary) return;
  // Clearing every flag first keeps at most one segment selected in this mode.
  if (selected && m_tracking == SegmentSwitchTracking::SelectOne)
    for (Segment& s : m_segments) s.selected = false;
  m_segments[size_t(segment)].selected = selected;
  // m_selected follows the latest selection only. In SelectAny mode, selecting 0 and then 2 makes
  // it 2; deselecting 0 leaves it at 2, while deselecting 2 makes it -1 even though 0 is still
  // flagged.
  if (selected) m_selected = segment;
  else if (m_selected == segment) m_selected = -1;
  updateWidget();
}

int SegmentedControl::selectedSegment() const { return m_selected; }

void SegmentedControl::setNilValueForKey(const QString& key) {
  if (key == QLatin1String("selectedTag")) return setSelectedSegment(-1);
  Control::setNilValueForKey(key);
}

void SegmentedControl::setSelectedSegment(int segment) {
  // Any index out of range, not just -1, clears the whole selection, in every tracking mode.
  if (!valid(segment)) {
    for (Segment& s : m_segments) s.selected = false;
    m_selected = -1;
    updateWidget();
    return;
  }
  setSelected(true, segment);
}

// The first match wins when tags repeat; new segments all have tag 0, so 0 finds the first of
// them. Without a match the selection stays as it was.
bool SegmentedControl::selectSegmentWithTag(int64_t tag) {
  for (int i = 0; i < segmentCount(); ++i)
    if (m_segments[size_t(i)].tag == tag) {
      setSelectedSegment(i);
      return true;
    }
  return false;
}

// No selection gives -1, unlike tagForSegment, which gives 0 for a bad index. A segment whose own
// tag is -1 cannot be told from no selection here.
int64_t SegmentedControl::selectedTag() const { return valid(m_selected) ? m_segments[size_t(m_selected)].tag : -1; }

void SegmentedControl::userClickedSegment(int segment) {
  if (!valid(segment) || !isEnabled() || !m_segments[size_t(segment)].enabled) return;
  // The action sent by userActed may drop the last reference to the control, so it is held until
  // this method returns.
  Ref<SegmentedControl> hold(this);
  switch (m_tracking) {
    // Qt toggles a checkable button before it sends clicked, so clicking the selected segment
    // unchecks its button. The updateWidget call inside setSelected checks it again.
    case SegmentSwitchTracking::SelectOne: setSelected(true, segment); break;
    case SegmentSwitchTracking::SelectAny: setSelected(!m_segments[size_t(segment)].selected, segment); break;
    case SegmentSwitchTracking::Momentary:
      // Only the index is recorded, so that the action can tell which segment was clicked; the
      // segment's flag stays off.
      m_selected = segment;
      updateWidget();
      break;
  }
  userActed();
}

QWidget* SegmentedControl::makeControlWidget() {
  return makeButtonRow(new SegmentBox(this));
}

void SegmentedControl::rebuildButtons() {
  QWidget* box = controlWidget();
  if (!box) return;
  QHBoxLayout* layout = clearedButtonRow(box);
  for (int i = 0; i < segmentCount(); ++i) {
    auto* button = new QToolButton(box);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setFocusPolicy(Qt::TabFocus);
    // The index is captured by value, so a button stands for the same position for as long as it
    // exists.
    QObject::connect(button, &QToolButton::clicked, [this, i] { userClickedSegment(i); });
    layout->addWidget(button);
  }
  updateWidget();
}

void SegmentedControl::updateWidget() {
  QWidget* box = controlWidget();
  if (!box) return;
  auto* layout = static_cast<QHBoxLayout*>(box->layout());
  // rebuildButtons calls back into this method. The two stop calling each other once the row holds
  // one button per segment.
  if (layout->count() != segmentCount()) {
    rebuildButtons();
    return;
  }
  for (int i = 0; i < segmentCount(); ++i) {
    const Segment& s = m_segments[size_t(i)];
    auto* button = static_cast<QToolButton*>(layout->itemAt(i)->widget());
    button->setText(literalTitle(s.label));
    button->setIcon(iconFromImage(s.image.get()));
    button->setToolButtonStyle(s.image && !s.label.isEmpty() ? Qt::ToolButtonTextBesideIcon
                               : s.image                     ? Qt::ToolButtonIconOnly
                                                             : Qt::ToolButtonTextOnly);
    button->setToolTip(s.toolTip);
    button->setEnabled(s.enabled);
    // This must come before setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(m_tracking != SegmentSwitchTracking::Momentary);
    button->setChecked(s.selected);
    button->setMenu(s.menu ? s.menu->qMenu() : nullptr);
    // With MenuButtonPopup only the arrow part opens the menu; the rest of the button still sends
    // clicked.
    button->setPopupMode(s.menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    button->setAutoRaise(cell()->drawsBackground());
    // A width set for a segment is kept unless the label would be cut at it: the
    // platform's font may be wider than the one the width was chosen for.
    if (s.width > 0) button->setFixedWidth(std::max(int(s.width), button->sizeHint().width()));
    // Segments with a width of their own do not stretch; the others share the space that is left.
    layout->setStretch(i, s.width > 0 ? 0 : 1);
  }
  // Repaints the cell's drawing under the buttons, which may depend on what has just changed.
  box->update();
}

void SegmentedControl::sizeToFit() {
  ensureWidget();
  // The buttons must carry the current labels and images before the layout is measured.
  updateWidget();
  QWidget* box = controlWidget();
  if (!box || !box->layout()) return;
  const double width = box->layout()->minimumSize().width();
  // The control is never narrowed: a frame of 120 grows to a needed 150, but one of 200 stays.
  if (width > frame().size.width) setFrameSize(makeSize(width, frame().size.height));
}

}  // namespace vg
