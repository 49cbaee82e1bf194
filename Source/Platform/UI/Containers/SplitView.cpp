/*
 * Wraps a QSplitter and keeps the pane views' frames equal to the geometry it gives their widgets.
 * Panes sit in order beside parallel lists of saved sizes, collapsibility and holding priorities,
 * and one index serves these lists and the splitter. Drags, resizes and sizes set in code end in
 * panesMoved, which copies geometry into frames and then saves the layout under the autosave name.
 * Collapsing hides a pane and remembers its size. Add the panes and set which may collapse before
 * setting the autosave name, because that restores the stored layout at once.
 */
#include "Platform/UI/Containers/SplitView.h"

#include <algorithm>

#include <QEvent>
#include <QPointer>
#include <QSplitter>
#include <algorithm>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/ControlWidget.h"

namespace vg {

VG_DEFINE_CLASS(SplitView)

namespace {
// The splitter lays its panes out when it shows or resizes, after the split view's own
// frame change: the panes' frames follow each geometry change of their widgets.
class PaneGeometryWatcher : public QObject {
 public:
  PaneGeometryWatcher(SplitView* split, QObject* parent) : QObject(parent), m_split(split) {}
  // Returns false so that the pane's widget still handles the event itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) m_split->panesMoved();
    return false;
  }

 private:
  SplitView* m_split;
};

// Split views with the same name share one stored layout, and changing the prefix would orphan the
// layouts already saved.
QString autosaveKey(const QString& name) { return QStringLiteral("NSSplitView Subview Frames ") + name; }
}  // namespace

SplitView::~SplitView() = default;

Ref<SplitView> SplitView::create(const Rect& frame, bool vertical) {
  auto view = make<SplitView>();
  // Set before the view is initialised, because makeWidget takes the splitter's orientation from
  // it.
  view->m_vertical = vertical;
  view->initWithFrame(frame);
  return view;
}

QWidget* SplitView::makeWidget() {
  // A vertical split view has upright dividers and panes side by side, which Qt calls a horizontal
  // splitter.
  auto* splitter = new QSplitter(m_vertical ? Qt::Horizontal : Qt::Vertical);
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(1);
  // Qt emits splitterMoved for moves of the handle, not for setSizes, so setPaneSizes calls
  // panesMoved itself.
  QObject::connect(splitter, &QSplitter::splitterMoved, [this] { panesMoved(); });
  m_splitter = splitter;
  auto* host = new ControlWidget(this, splitter);
  // The widget can outlive this view.
  WeakRef<SplitView> weak(this);
  QObject::connect(splitter, &QObject::destroyed, [weak] {
    if (Ref<SplitView> self = weak.lock()) self->m_splitter = nullptr;
  });
  return host;
}

void SplitView::addArrangedSubview(View* view) {
  // A null view or one that is already a pane is ignored, so a view has one index at most.
  if (!view || indexOf(view) >= 0) return;
  // The splitter sizes the panes; their own autoresizing would fight it when the
  // window is resized or maximised, and leave them outside the window.
  setAutoresizesSubviews(false);
  // The four lists must grow together, since every lookup uses the pane's index in m_panes for the
  // others.
  m_panes.push_back(Ref<View>(view));
  m_savedSizes.push_back(0);
  m_collapsible.push_back(false);
  m_holdingPriorities.push_back(DefaultHoldingPriority);
  addSubview(view);
  if (m_splitter && view->widget()) {
    m_splitter->addWidget(view->widget());
    view->widget()->installEventFilter(new PaneGeometryWatcher(this, m_splitter));
    m_splitter->setCollapsible(int(m_panes.size()) - 1, false);
  }
  // A new pane can change which priority is the lowest, and with it the stretch of the panes
  // already there.
  applyHoldingPriorities();
  panesMoved();
}

void SplitView::setVertical(bool vertical) {
  if (vertical == m_vertical) return;
  m_vertical = vertical;
  if (m_splitter) m_splitter->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
  panesMoved();
}

// The index is the pane's final place, counted after it has been taken out: moving A from 0 to 2
// in A B C D gives B C A D. Unknown views and indices out of range change nothing.
void SplitView::moveArrangedSubview(View* view, int index) {
  const int from = indexOf(view);
  if (from < 0 || index < 0 || index >= int(m_panes.size()) || from == index) return;
  auto move = [&](auto& list) {
    auto value = list[size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, value);
  };
  move(m_panes);
  move(m_savedSizes);
  move(m_collapsible);
  move(m_holdingPriorities);
  if (m_splitter && view->widget()) {
    // Inserting a widget the splitter already holds moves it to the new place.
    m_splitter->insertWidget(index, view->widget());
    for (size_t i = 0; i < m_panes.size(); ++i) m_splitter->setCollapsible(int(i), m_collapsible[i]);
  }
  applyHoldingPriorities();
  panesMoved();
}

void SplitView::setHoldingPriority(View* view, float priority) {
  const int index = indexOf(view);
  if (index < 0) return;
  m_holdingPriorities[size_t(index)] = priority;
  applyHoldingPriorities();
}

float SplitView::holdingPriority(const View* view) const {
  const int index = indexOf(view);
  return index < 0 ? DefaultHoldingPriority : m_holdingPriorities[size_t(index)];
}

// The splitter gives a change of size to the panes with a stretch: those of the lowest
// holding priority. The others keep their size while those can take it.
void SplitView::applyHoldingPriorities() {
  if (!m_splitter || m_holdingPriorities.empty()) return;
  // Panes that tie for the lowest share the stretch: priorities 250, 260 and 250 give factors 1, 0
  // and 1.
  const float lowest = *std::min_element(m_holdingPriorities.begin(), m_holdingPriorities.end());
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i]->widget() && m_splitter->indexOf(m_panes[i]->widget()) >= 0)
      m_splitter->setStretchFactor(m_splitter->indexOf(m_panes[i]->widget()), m_holdingPriorities[i] <= lowest ? 1 : 0);
}

int SplitView::indexOf(const View* view) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].get() == view) return int(i);
  return -1;
}

std::vector<double> SplitView::paneSizes() const {
  std::vector<double> sizes;
  // Without a splitter, the sizes come from the panes' frames along the split direction.
  if (m_splitter) {
    for (int size : m_splitter->sizes()) sizes.push_back(size);
  } else {
    for (const Ref<View>& pane : m_panes) sizes.push_back(m_vertical ? pane->frame().size.width : pane->frame().size.height);
  }
  return sizes;
}

void SplitView::setPaneSizes(const std::vector<double>& sizes) {
  if (!m_splitter) return;
  QList<int> list;
  for (double s : sizes) list << int(std::lround(s));
  // Qt fits the list to the room it has, so the sizes that result can differ from those asked for.
  m_splitter->setSizes(list);
  panesMoved();
}

double SplitView::positionOfDividerAtIndex(int index) const {
  const std::vector<double> sizes = paneSizes();
  double position = 0;
  // Adds the panes up to the divider and the handles before it, not its own: sizes 200, 300 and
  // 400 with handles of 1 put divider 1 at 200 + 1 + 300 = 501.
  for (int i = 0; i <= index && i < int(sizes.size()); ++i) position += sizes[size_t(i)] + (i < index && m_splitter ? m_splitter->handleWidth() : 0);
  return position;
}

void SplitView::setPosition(double position, int dividerIndex) {
  // There is one divider fewer than panes, so the last pane's index is refused.
  if (!m_splitter || dividerIndex < 0 || dividerIndex + 1 >= int(m_panes.size())) return;
  // QSplitter::moveSplitter is protected: move the divider by resizing the two panes beside it.
  std::vector<double> sizes = paneSizes();
  // The leading edge of the pane before the divider. With sizes 200, 300 and 400, divider 1 starts
  // from 501 - 300 = 201; moving it to 401 makes the pair 200 and 500, and the first pane keeps
  // its size.
  const double start = positionOfDividerAtIndex(dividerIndex) - sizes[size_t(dividerIndex)];
  const double pair = sizes[size_t(dividerIndex)] + sizes[size_t(dividerIndex) + 1];
  const double first = std::clamp(position - start, 0.0, pair);
  sizes[size_t(dividerIndex)] = first;
  sizes[size_t(dividerIndex) + 1] = pair - first;
  setPaneSizes(sizes);
}

// Counts both a hidden pane and one squeezed to nothing by its divider; a view that isn't a pane
// is never collapsed.
bool SplitView::isSubviewCollapsed(const View* view) const {
  const int index = indexOf(view);
  if (index < 0) return false;
  if (view->isHidden()) return true;
  // Before the split view shows, its panes have no sizes yet.
  return m_splitter && m_splitter->isVisible() && paneSizes()[size_t(index)] <= 0;
}

bool SplitView::canCollapseSubview(const View* view) const {
  const int index = indexOf(view);
  return index >= 0 && m_collapsible[size_t(index)];
}

void SplitView::setCanCollapse(View* view, bool can) {
  const int index = indexOf(view);
  if (index < 0) return;
  m_collapsible[size_t(index)] = can;
  if (m_splitter) m_splitter->setCollapsible(index, can);
}

// Works whether or not the pane may be collapsed by dragging; m_collapsible isn't consulted here.
void SplitView::setSubviewCollapsed(View* view, bool collapsed) {
  const int index = indexOf(view);
  if (index < 0 || collapsed == isSubviewCollapsed(view)) return;
  const size_t i = size_t(index);
  if (collapsed) {
    const std::vector<double> sizes = paneSizes();
    // Read before hiding, and stored only when positive, so a pane already at 0 keeps the size
    // remembered earlier.
    if (sizes[i] > 0) m_savedSizes[i] = sizes[i];
    view->setHidden(true);
    panesMoved();
    return;
  }
  if (view->isHidden()) {
    view->setHidden(false);
    panesMoved();
    // Showing the pane may be enough for the splitter to give it room; only a pane still at 0 goes
    // on to borrow.
    if (!isSubviewCollapsed(view)) return;
  }
  // Sized to nothing by its divider: give it back its size from its neighbour.
  std::vector<double> sizes = paneSizes();
  if (sizes.size() < 2 || !m_splitter) return;
  // The next pane gives up the room, or the previous one when this pane is last.
  const size_t neighbour = i + 1 < sizes.size() ? i + 1 : i - 1;
  // With nothing saved, half the neighbour is taken: 300 of 600. A saved 200 beside a neighbour of
  // 150 is cut to 150, so the neighbour never goes below 0.
  const double wanted = m_savedSizes[i] > 0 ? m_savedSizes[i] : sizes[neighbour] / 2;
  const double taken = std::min(wanted, sizes[neighbour]);
  sizes[neighbour] -= taken;
  sizes[i] = taken;
  setPaneSizes(sizes);
}

void SplitView::setMinimumSize(View* view, double size) {
  if (QWidget* w = view ? view->widget() : nullptr) {
    // The limit applies along the split direction, and a fraction of a point is dropped.
    if (m_vertical) w->setMinimumWidth(int(size));
    else w->setMinimumHeight(int(size));
  }
}

void SplitView::setAutosaveName(const QString& name) {
  m_autosaveName = name;
  restoreState();
}

void SplitView::saveState() const {
  // While restoring, the panes are only partly in place, and saving then would overwrite the
  // stored layout with a half-applied one.
  if (m_autosaveName.isEmpty() || m_restoring) return;
  auto panes = makeArray();
  const std::vector<double> sizes = paneSizes();
  for (size_t i = 0; i < sizes.size(); ++i) {
    const bool collapsed = sizes[i] <= 0 || m_panes[i]->isHidden();
    // A collapsed pane is stored with its remembered size rather than 0, so it can return to that
    // size in a later run.
    panes->push_back(Value(makeDictionary({{QStringLiteral("size"), Value(collapsed ? m_savedSizes[i] : sizes[i])},
                                           {QStringLiteral("collapsed"), Value(collapsed)}})));
  }
  UserDefaults::standardUserDefaults().setObjectForKey(Value(panes), autosaveKey(m_autosaveName));
}

bool SplitView::restoreState() {
  if (m_autosaveName.isEmpty() || !m_splitter) return false;
  ArrayPtr saved = UserDefaults::standardUserDefaults().arrayForKey(autosaveKey(m_autosaveName));
  // Sizes are matched to panes by position alone, so a layout with another number of panes is
  // refused.
  if (!saved || saved->size() != m_panes.size()) return false;
  std::vector<double> sizes;
  std::vector<bool> collapsed;
  for (size_t i = 0; i < saved->size(); ++i) {
    DictionaryPtr pane = (*saved)[i].dictionary();
    // A missing entry becomes -1, which the next test rejects.
    const double size = pane ? pane->get(QStringLiteral("size")).toDouble() : -1;
    if (!pane || !std::isfinite(size) || size < 0 || size > 1e6) return false;  // a damaged entry: keep the layout
    m_savedSizes[i] = size;
    // A stored collapse counts only if the pane may collapse now, so setCanCollapse has to come
    // before setAutosaveName.
    const bool isCollapsed = pane->get(QStringLiteral("collapsed")).toBool() && m_collapsible[i];
    collapsed.push_back(isCollapsed);
    sizes.push_back(size);
  }
  m_restoring = true;
  // Collapsed as setSubviewCollapsed collapses: hidden, its size kept for when it shows.
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (collapsed[i]) m_panes[i]->setHidden(true);
  setPaneSizes(sizes);
  m_restoring = false;
  return true;
}

void SplitView::setFrame(const Rect& frame) {
  View::setFrame(frame);
  panesMoved();
}

// Scales the shown panes to fill the split view in their present proportions. Sizes 100 and 300 in
// a length of 801, less one handle of 1, become 200 and 600.
void SplitView::adjustSubviews() {
  if (!m_splitter || m_panes.empty()) return;
  std::vector<double> sizes = paneSizes();
  sizes.resize(m_panes.size(), 0);
  int shown = 0;
  double total = 0;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i]->isHidden()) sizes[i] = 0;
    shown += m_panes[i]->isHidden() ? 0 : 1;
    total += sizes[i];
  }
  // Handles are counted only between shown panes, so hidden ones take no room.
  const double length = (m_vertical ? bounds().size.width : bounds().size.height) -
                        double(m_splitter->handleWidth()) * std::max(0, shown - 1);
  if (shown == 0 || length <= 0) return;
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (!m_panes[i]->isHidden()) sizes[i] = total > 0 ? sizes[i] * length / total : length / shown;
  setPaneSizes(sizes);
}

void SplitView::panesMoved() {
  if (!m_splitter) return;
  // The splitter lays the panes out at once only when shown; otherwise work it out.
  const double height = bounds().size.height;
  for (const Ref<View>& pane : m_panes) {
    QWidget* w = pane->widget();
    if (!w) continue;
    const QRect g = w->geometry();
    // Qt measures y down from the top, frames up from the bottom: in a height of 300, a widget at
    // y 0 that is 100 high gets frame y 200.
    const Rect frame = makeRect(g.x(), height - g.y() - g.height(), g.width(), g.height());
    // Setting a frame can move the widget and bring the watcher back here; skipping equal frames
    // lets that settle.
    if (pane->frame() != frame) pane->setFrame(frame);
  }
  saveState();
}

}  // namespace vg
