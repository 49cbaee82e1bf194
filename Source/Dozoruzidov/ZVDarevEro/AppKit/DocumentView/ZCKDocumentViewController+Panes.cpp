/*
 * Builds the document window's nested split panes and its format bar, and keeps the View menu
 * titles, the toolbar's inspector segments and the comic's view settings in step with them.
 * Actions arrive by name in performPaneAction, which reads a pane's present state and asks for the
 * opposite or for a given tab. The split items themselves hold whether a pane is shown, and the
 * format bar goes by its top offset. buildPanes has to run first, then revealInitialEditingViews
 * applies the recorded states; the lookups return null or hidden before that.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ImagesTab/ZCKImagesInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Containers/SplitViewController.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

// The window's panes follow the view settings and the View menu: a "toggleSidebar:"
// travelling the responder chain changes none of them. The View menu's goes to the
// split around the panes, whose sidebar is the pages strip; the one the canvas sends
// when a new document first appears is dropped, as the window opened a new document
// with the strip hidden already.
class ZCKPaneSplitViewController : public SplitViewController {
  VG_OBJECT(ZCKPaneSplitViewController, SplitViewController)
 public:
  // The walk starts at the superview and skips splits of this same class, because the panes'
  // splits are nested in one another and would otherwise catch the action again. The first other
  // split found gets it: its pages strip is flipped if it has one, else its own sidebar is
  // toggled. With no such split nothing happens.
  void passSidebarToggleOn(Object* sender) {
    if (!dynamic_cast<MenuItem*>(sender)) return;
    for (View* v = view()->superview(); v; v = v->superview())
      if (auto* split = dynamic_cast<SplitViewController*>(v->viewController());
          split && !dynamic_cast<ZCKPaneSplitViewController*>(split)) {
        if (auto* strip = ZCKPagesCollectionViewAppKitController::stripOfSplit(split)) return strip->setShown(!strip->isShown());
        return split->toggleSidebar(sender);
      }
  }
  template <class B> static void describe(B& b) {
    b.action("toggleSidebar:", &ZCKPaneSplitViewController::passSidebarToggleOn);
  }
  // The pages are shown or hidden only in a comic document: the window's controller says.
  bool validateUserInterfaceItem(const QString& action, Object* item) override {
    // Once the owner is gone the lock fails and the base class answers instead.
    if (Ref<ZCKDocumentViewController> owner = m_owner.lock(); owner && action == QLatin1String("toggleSidebar:"))
      return owner->validateUserInterfaceItem(action, item);
    return SplitViewController::validateUserInterfaceItem(action, item);
  }
  void setOwner(ZCKDocumentViewController* owner) { m_owner = WeakRef<ZCKDocumentViewController>(owner); }

 private:
  // Weak, because the owner keeps these splits and a strong reference back would form a cycle.
  WeakRef<ZCKDocumentViewController> m_owner;
};

VG_DEFINE_CLASS(ZCKPaneSplitViewController)

namespace {

// A vertical split has vertical dividers, so its panes stand side by side. The owner is set on
// each split so that any of them can ask it whether the sidebar action is allowed.
Ref<SplitViewController> splitController(ZCKDocumentViewController* owner, const Rect& frame, bool vertical) {
  Ref<ZCKPaneSplitViewController> controller = make<ZCKPaneSplitViewController>();
  controller->setOwner(owner);
  controller->view()->setFrame(frame);
  controller->splitView()->setVertical(vertical);
  controller->view()->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  return controller;
}

// Used for panes the user may hide. The items that hold a nested split are made directly with
// SplitViewItem::create in buildPanes and are not made collapsible here.
Ref<SplitViewItem> collapsibleItem(ViewController* controller, double minimum) {
  Ref<SplitViewItem> item = SplitViewItem::create(controller);
  item->setCanCollapse(true);
  item->setMinimumThickness(minimum);
  return item;
}

// Null for a missing split or an index past the end, so callers can use it before the panes are
// built. It suits only splits whose items keep their order.
SplitViewItem* itemAt(SplitViewController* split, size_t index) {
  return split && split->splitViewItems().size() > index ? split->splitViewItems()[index].get() : nullptr;
}

// Finds an item by its controller and not by its position, which matters in the editors' split,
// where setVerticalEditingLayout moves items.
SplitViewItem* itemOf(SplitViewController* split, const ViewController* controller) {
  if (!split || !controller) return nullptr;
  SplitViewItem* found = nullptr;  // the last one, should there be several
  for (const Ref<SplitViewItem>& item : split->splitViewItems())
    if (item->viewController() == controller) found = item.get();
  return found;
}

// A missing item counts as hidden, so each split pane reads as hidden until buildPanes has run.
bool isVisible(const SplitViewItem* item) { return item && !item->isCollapsed(); }

// A split resizes the items with the lowest holding priority first. Only the element well and the
// inspector are given this value; the editors' items keep their default.
constexpr float SidebarHoldingPriority = 260;

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The titles are untranslated keys, passed through localized() when a menu item is validated.
struct PaneToggle {
  const char* action;
  const char* hide;
  const char* show;
};
// The order is fixed: validatePaneAction indexes its array of visible states by position in this
// table, so a row added or moved here needs the same change there.
const PaneToggle PaneToggles[] = {
    {"toggleInspector:", "Hide Inspector", "Show Inspector"},
    {"toggleElementWell:", "Hide Element Well", "Show Element Well"},
    {"toggleScriptEditor:", "Hide Script Editor", "Show Script Editor"},
    {"toggleComicEditor:", "Hide Comic Editor", "Show Comic Editor"},
    {"toggleFormatBar:", "Hide Format Bar", "Show Format Bar"},
};

// Pane actions with no Show and Hide titles. A name handled in performPaneAction must also stand
// here or in PaneToggles, or isPaneAction will not recognise it.
const char* const OtherPaneActions[] = {
    "showImagesInspector:", "showFormatInspector:", "showDocumentInspector:", "showInspectorNextTab:",
    "showInspectorPreviousTab:", "toggleEditingLayout:", "showArrangeTools:", "backFront:", "backwardForward:",
    "inspectorSegmentClicked:",
};

}  // namespace

// The format bar over inspector | (editors | element well), the editors being comic | script.
void ZCKDocumentViewController::buildPanes(const Rect& frame) {
  // Starting widths only. The split items set lower minimums, 180 for the inspector and 120 for
  // the element well, so both can be dragged narrower.
  const double inspectorWidth = 260, wellWidth = 200;
  m_comicEditor = make<ViewController>();
  m_comicEditor->setView(m_comicController->scrollView());
  m_scriptController = ZCKNSScriptViewController::create(Rect{{0, 0}, {300, frame.size.height}});
  m_scriptController->setParentViewController(this);
  m_scriptController->viewDidLoad();
  m_scriptEditor = make<ViewController>();
  m_scriptEditor->setTitle(localized("Script"));
  m_scriptEditor->setView(m_scriptController->scrollView());

  // Tabless: the toolbar's Images, Format and Document segments switch the tabs.
  m_inspectorTabs = TabView::create(Rect{{0, 0}, {inspectorWidth, frame.size.height}}, true);
  // The order must match InspectorTab and the segments in makeInspectorItem, as showInspectorTab
  // uses the enum's value as the tab index. The first string is the fixed identifier, the second
  // the label to translate.
  const std::pair<const char*, const char*> tabs[] = {{"Images", "Images"}, {"Format", "Format"}, {"Document", "Document"}};
  for (const auto& [identifier, label] : tabs) {
    Ref<ViewController> content;
    if (QLatin1String(identifier) == QLatin1String("Format")) content = ZCKFormatInspectorTabViewController::create(this);
    else if (QLatin1String(identifier) == QLatin1String("Document")) content = ZCKDocumentInspectorTabViewController::create(this);
    else content = ZCKImagesInspectorTabViewController::create(this);
    // A tab's view is built when the tab is first shown.
    Ref<TabViewItem> item = TabViewItem::create(Value(QString::fromLatin1(identifier)), localized(label));
    item->setViewController(content.get());
    m_inspectorTabs->addTabViewItem(item.get());
  }
  auto inspector = make<ViewController>();
  inspector->setTitle(localized("Inspector"));
  inspector->setView(m_inspectorTabs.get());

  // The innermost split holds both editors as collapsible items, comic first. That is the side by
  // side order; setVerticalEditingLayout swaps them when they are stacked.
  m_scriptComicSplit = splitController(this, Rect{{0, 0}, frame.size}, true);
  m_scriptComicSplit->addSplitViewItem(collapsibleItem(m_comicEditor.get(), 200).get());
  m_scriptComicSplit->addSplitViewItem(collapsibleItem(m_scriptEditor.get(), 150).get());

  // The editors' split goes in first and the element well second, because elementWellSplitViewItem
  // looks for the well at index 1.
  m_editingSplit = splitController(this, Rect{{0, 0}, frame.size}, true);
  m_editingSplit->addSplitViewItem(SplitViewItem::create(m_scriptComicSplit.get()).get());
  // The element well and the inspector keep their widths as the window changes size;
  // the editors take the change.
  m_elementWell = make<ZCKElementWellViewController>();
  m_elementWell->setTitle(localized("Element Well"));
  m_elementWell->setDelegate(this);
  m_elementWell->view()->setFrameSize({wellWidth, frame.size.height});
  Ref<SplitViewItem> well = collapsibleItem(m_elementWell.get(), 120);
  well->setHoldingPriority(SidebarHoldingPriority);
  m_editingSplit->addSplitViewItem(well.get());

  // The same rule holds here: inspectorSplitViewItem expects the inspector at index 1, after the
  // editing split.
  m_mainSplit = splitController(this, frame, true);
  m_mainSplit->addSplitViewItem(SplitViewItem::create(m_editingSplit.get()).get());
  Ref<SplitViewItem> inspectorItem = collapsibleItem(inspector.get(), 180);
  inspectorItem->setHoldingPriority(SidebarHoldingPriority);
  m_mainSplit->addSplitViewItem(inspectorItem.get());

  m_formatBar = make<ZCKFormatBarViewController>();
  m_formatBar->setTitle(localized("Format Bar"));
  m_formatBar->setDvc(this);
  m_formatBar->view()->setFrameSize({frame.size.width, ZCKFormatBarHeight});
  // The margin below the bar is the flexible one, so the bar stays at the top edge and keeps its
  // height while the window is resized.
  m_formatBar->view()->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  m_view = View::create(frame);
  m_view->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_view->addSubview(m_formatBar->view());
  m_view->addSubview(m_mainSplit->view());
  // Runs last, since it places both the bar and the main split inside the finished view.
  layoutFormatBar();
}

void ZCKDocumentViewController::elementWellControllerDidAddElementWithTag(ZCKElementWellViewController&, int64_t tag) {
  // The range is checked while the tag is still 64 bits wide, so the narrowing to int below cannot
  // change its value.
  if (!m_comicController || !m_comicController->comicView() || tag < 0 || tag > 21) return;
  m_comicController->comicView()->addElementWithWellCodeAtPoint(int(tag), m_comicController->currentInsertPoint());
}

// The bar's top edge sits "topOffset" below the top; the panes fill the rest.
void ZCKDocumentViewController::layoutFormatBar() {
  if (!m_view || !m_formatBar) return;
  const Size size = m_view->bounds().size;
  // If the bar were 40 high in a view of 800, an offset of 0 would give panes of 760 with the bar
  // from 760 to 800. An offset of -40 gives panes of 800 and a bar starting at 800, just outside
  // the view. The maximum keeps the height from going negative in a very low window.
  const double panesHeight = std::max(0.0, size.height - ZCKFormatBarHeight - m_formatBarTopOffset);
  m_formatBar->view()->setFrame(Rect{{0, panesHeight}, {size.width, ZCKFormatBarHeight}});
  m_formatBar->view()->setHidden(m_formatBarTopOffset != 0);
  m_mainSplit->view()->setFrame(Rect{{0, 0}, {size.width, panesHeight}});
}

bool ZCKDocumentViewController::formatBarIsVisible() const {
  return m_formatBar && !m_formatBar->view()->isHidden();
}

void ZCKDocumentViewController::toggleFormatBar() {
  // The offset has two values, 0 for shown and minus the bar's height for hidden. Unlike the other
  // panes, the bar's state is not recorded in the view settings.
  m_formatBarTopOffset = m_formatBarTopOffset == 0 ? -ZCKFormatBarHeight : 0;
  const bool showing = m_formatBarTopOffset == 0;
  // The appearance calls are made by hand around the layout: the bar is told it will disappear
  // while it is still on view, and that it appears once it has its frame again.
  if (!showing && m_formatBar) m_formatBar->viewWillDisappear();
  layoutFormatBar();
  if (showing && m_formatBar) {
    m_formatBar->viewWillAppear();
    m_formatBar->viewDidAppear();
  }
}

Ref<ToolbarItem> ZCKDocumentViewController::makeInspectorItem() {
  const char* const labels[] = {"Images", "Format", "Document"};
  const char* const images[] = {"photo.on.rectangle.angled", "paintbrush", "doc.badge.gearshape"};
  QStringList titles;
  for (const char* label : labels) titles << localized(label);
  m_inspectorSegments = SegmentedControl::create(Rect{{0, 0}, {190, 40}}, titles, SegmentSwitchTracking::SelectOne);
  for (int i = 0; i < 3; ++i) {
    m_inspectorSegments->setWidth(60, i);
    // The tag equals the segment's index and so the tab's, which lets inspectorSegmentClicked:
    // turn it straight into an InspectorTab.
    m_inspectorSegments->setTag(i, i);
    m_inspectorSegments->setImage(imageWithSystemSymbolName(QString::fromLatin1(images[i]), 16).get(), i);
  }
  m_inspectorSegments->sizeToFit();  // "Document" is wider than 60 points in some fonts
  m_inspectorSegments->setTarget(this);
  m_inspectorSegments->setAction(QStringLiteral("inspectorSegmentClicked:"));
  Ref<ToolbarItem> item = ToolbarItem::create(ZCKInspectorToolbarItemIdentifier);
  item->setPaletteLabel(QStringLiteral("Inspector"));
  item->setView(m_inspectorSegments.get());
  // The new control takes over the present state at once, as the panes may have been built before
  // it.
  updateInspectorSegments();
  return item;
}

// No segment looks selected while the inspector is hidden.
void ZCKDocumentViewController::updateInspectorSegments() {
  // Either side may not exist yet, because the toolbar item and the panes are built separately.
  if (!m_inspectorSegments || !m_inspectorTabs) return;
  // With the inspector hidden the index is -1, which equals no segment, so the loop clears them
  // all.
  const int shown = inspectorIsVisible() ? m_inspectorTabs->indexOfSelectedTabViewItem() : -1;
  for (int i = 0; i < m_inspectorSegments->segmentCount(); ++i) updateInspectorSegmentAtIndex(i, i == shown);
}

SplitViewItem* ZCKDocumentViewController::inspectorSplitViewItem() const { return itemAt(m_mainSplit.get(), 1); }
SplitViewItem* ZCKDocumentViewController::elementWellSplitViewItem() const { return itemAt(m_editingSplit.get(), 1); }
// The two editors are looked up by controller because their positions change with the editing
// layout; the well and the inspector stay at index 1.
SplitViewItem* ZCKDocumentViewController::scriptEditorSplitViewItem() const {
  return itemOf(m_scriptComicSplit.get(), m_scriptEditor.get());
}
SplitViewItem* ZCKDocumentViewController::comicEditorSplitViewItem() const {
  return itemOf(m_scriptComicSplit.get(), m_comicEditor.get());
}
bool ZCKDocumentViewController::inspectorIsVisible() const { return isVisible(inspectorSplitViewItem()); }
bool ZCKDocumentViewController::elementWellIsVisible() const { return isVisible(elementWellSplitViewItem()); }
bool ZCKDocumentViewController::scriptEditorIsVisible() const { return isVisible(scriptEditorSplitViewItem()); }
bool ZCKDocumentViewController::comicEditorIsVisible() const { return isVisible(comicEditorSplitViewItem()); }

// A script-only document has no view settings: its pane changes are not recorded.
void ZCKDocumentViewController::recordPanes(const std::function<void(ViewSettings&)>& record) {
  // The callback runs at most once and before this returns, so callers may capture their locals by
  // reference.
  Comic* comic = this->comic();
  if (comic && comic->viewSettings()) record(*comic->viewSettings());
}

// The argument is the state wanted, not a flip. The segments are updated last because they read
// the visibility back from the split item.
void ZCKDocumentViewController::toggleInspector(bool visible) {
  if (SplitViewItem* item = inspectorSplitViewItem()) item->setCollapsed(!visible);
  recordPanes([&](ViewSettings& settings) { settings.setLayoutsAndPhotosShown(visible); });
  updateInspectorSegments();
}

void ZCKDocumentViewController::toggleElementWell(bool visible) {
  if (SplitViewItem* item = elementWellSplitViewItem()) item->setCollapsed(!visible);
  // Has to follow the collapse: the well's recorded state is read back from its split item, while
  // the other toggles record the state they were asked for.
  saveElementWellVisibilityState();
}

void ZCKDocumentViewController::saveElementWellVisibilityState() {
  recordPanes([&](ViewSettings& settings) { settings.setElementsWellShown(elementWellIsVisible()); });
}

void ZCKDocumentViewController::toggleScriptEditor(bool visible) {
  if (SplitViewItem* item = scriptEditorSplitViewItem()) item->setCollapsed(!visible);
  recordPanes([&](ViewSettings& settings) { settings.setScriptVisible(visible); });
}

void ZCKDocumentViewController::toggleComicEditor(bool visible) {
  if (SplitViewItem* item = comicEditorSplitViewItem()) item->setCollapsed(!visible);
  recordPanes([&](ViewSettings& settings) { settings.setComicVisible(visible); });
}

// Asking for the tab already selected flips the inspector; asking for another opens it if needed
// and selects that tab. With Images on view, choosing Format switches to it, and choosing Format
// again hides the inspector.
void ZCKDocumentViewController::showInspectorTab(InspectorTab tab) {
  if (!m_inspectorTabs) return;
  // While a script is edited, Format only shows or hides the inspector and leaves the selected tab
  // alone.
  if (tab == InspectorTab::Format && isScriptEditing()) return toggleInspector(!inspectorIsVisible());
  const int index = int(tab);
  if (index >= m_inspectorTabs->numberOfTabViewItems()) return;
  if (m_inspectorTabs->indexOfSelectedTabViewItem() == index) toggleInspector(!inspectorIsVisible());
  else if (!inspectorIsVisible()) toggleInspector(true);
  m_inspectorTabs->selectTabViewItemAtIndex(index);
  // Needed even after toggleInspector, whose own update ran before the new tab was selected.
  updateInspectorSegments();
}

void ZCKDocumentViewController::showInspectorNextTab() {
  const int count = m_inspectorTabs ? m_inspectorTabs->numberOfTabViewItems() : 0;
  if (count == 0) return;
  // Wraps round: with three tabs, index 2 gives (2 + 1) % 3 = 0. The early return above avoids a
  // division by zero. A hidden inspector changes tab but stays hidden.
  m_inspectorTabs->selectTabViewItemAtIndex((m_inspectorTabs->indexOfSelectedTabViewItem() + 1) % count);
  updateInspectorSegments();
}

void ZCKDocumentViewController::showInspectorPreviousTab() {
  const int count = m_inspectorTabs ? m_inspectorTabs->numberOfTabViewItems() : 0;
  if (count == 0) return;
  const int selected = m_inspectorTabs->indexOfSelectedTabViewItem();
  // From the first tab, or a negative index, this goes to the last one: with three tabs, 0 gives 2
  // and 2 gives 1.
  m_inspectorTabs->selectTabViewItemAtIndex(selected <= 0 ? count - 1 : selected - 1);
  updateInspectorSegments();
}

void ZCKDocumentViewController::setVerticalEditingLayout(bool vertical) {
  if (!m_scriptComicSplit) return;
  m_scriptComicSplit->splitView()->setVertical(vertical);
  // Side by side the comic editor comes first; stacked, the script editor.
  SplitViewItem* first = vertical ? comicEditorSplitViewItem() : scriptEditorSplitViewItem();
  // Moving one item to the front is enough, as the split holds only two and the other falls to
  // index 1.
  if (first) m_scriptComicSplit->moveSplitViewItem(first, 0);
  recordPanes([&](ViewSettings& settings) { settings.setScriptVerticalLayout(vertical); });
  // Comes after the change of direction and the move, so the panes are laid out in their final
  // order.
  m_scriptComicSplit->splitView()->adjustSubviews();
}

// The editing layout and the script-only inspector are set when editing is prepared.
void ZCKDocumentViewController::revealInitialEditingViews() {
  if (isScriptEditing()) revealInitialScriptEditingViews();
  else revealInitialComicEditingViews();
}

void ZCKDocumentViewController::revealInitialScriptEditingViews() {
  hideElementWell();
  hideComicEditor();
}

void ZCKDocumentViewController::revealInitialComicEditingViews() {
  Comic* comic = this->comic();
  ViewSettings* settings = comic ? comic->viewSettings() : nullptr;
  // With no comic or no settings there is nothing to restore, and the panes stay as they are.
  if (!settings) return;
  // Read every recorded state first: each toggle records its own.
  const bool well = settings->elementsWellShown(), inspector = settings->layoutsAndPhotosShown();
  // An empty script's editor stays hidden, whatever was recorded.
  const bool script = document()->script() && document()->script()->hasContent() && settings->scriptVisible();
  toggleElementWell(well);
  // If the script is empty but was recorded as shown, this hides its editor and records it as
  // hidden.
  toggleScriptEditor(script);
  toggleInspector(inspector);
}

// Answers from the two tables alone and performs nothing. The tables and the branches of
// performPaneAction have to name the same actions.
bool ZCKDocumentViewController::isPaneAction(const QString& action) {
  for (const PaneToggle& toggle : PaneToggles)
    if (action == QLatin1String(toggle.action)) return true;
  for (const char* other : OtherPaneActions)
    if (action == QLatin1String(other)) return true;
  return false;
}

// Returns true for any name it knows, even when the action had no effect, such as a click whose
// sender is not a segmented control. Only an unknown name gives false.
bool ZCKDocumentViewController::performPaneAction(const QString& action, Object* sender) {
  if (action == QLatin1String("toggleInspector:")) toggleInspector(!inspectorIsVisible());
  else if (action == QLatin1String("toggleFormatBar:")) toggleFormatBar();
  else if (action == QLatin1String("toggleElementWell:")) elementWellIsVisible() ? hideElementWell() : revealElementWell();
  else if (action == QLatin1String("toggleScriptEditor:")) toggleScriptEditor(!scriptEditorIsVisible());
  else if (action == QLatin1String("toggleComicEditor:")) toggleComicEditor(!comicEditorIsVisible());
  else if (action == QLatin1String("showImagesInspector:")) showInspectorTab(InspectorTab::Images);
  else if (action == QLatin1String("showFormatInspector:")) showInspectorTab(InspectorTab::Format);
  else if (action == QLatin1String("showDocumentInspector:")) showInspectorTab(InspectorTab::Document);
  else if (action == QLatin1String("showInspectorNextTab:")) showInspectorNextTab();
  else if (action == QLatin1String("showInspectorPreviousTab:")) showInspectorPreviousTab();
  else if (action == QLatin1String("toggleEditingLayout:"))
    setVerticalEditingLayout(!(m_scriptComicSplit && m_scriptComicSplit->splitView()->isVertical()));
  else if (action == QLatin1String("inspectorSegmentClicked:")) {
    auto* control = dynamic_cast<SegmentedControl*>(sender);
    // A sender of another kind gives -1, which the range check below turns away before the cast to
    // InspectorTab.
    const int64_t tag = control ? control->tagForSegment(control->selectedSegment()) : -1;
    if (tag >= 0 && tag <= int64_t(InspectorTab::Document)) showInspectorTab(InspectorTab(tag));
    // The control selects the clicked segment by itself, so the highlight is set again here. A
    // click that has just hidden the inspector must leave no segment selected.
    updateInspectorSegments();
  } else if (action == QLatin1String("showArrangeTools:"))
    showArrangeTools(sender);
  else if (action == QLatin1String("backFront:") || action == QLatin1String("backwardForward:")) {
    // Segment 0 sends back (backward), segment 1 to the front (forward); other tags nothing.
    auto* control = dynamic_cast<SegmentedControl*>(sender);
    const int64_t tag = control ? control->tagForSegment(control->selectedSegment()) : -1;
    // Both controls share this branch: backFront: moves all the way, backwardForward: by one step.
    // Segment 1 of backwardForward:, for example, sends bringForward:.
    const bool whole = action == QLatin1String("backFront:");
    if (tag == 0) performAction(whole ? QStringLiteral("sendToBack:") : QStringLiteral("sendBackward:"), this);
    else if (tag == 1) performAction(whole ? QStringLiteral("bringToFront:") : QStringLiteral("bringForward:"), this);
  } else {
    return false;
  }
  return true;
}

// Besides saying whether the action is enabled, this sets a menu item's title to the Hide or Show
// wording for the pane's present state. Senders of other kinds keep their titles.
bool ZCKDocumentViewController::validatePaneAction(const QString& action, Object* item) {
  if (auto* menuItem = dynamic_cast<MenuItem*>(item)) {
    // In the order of the PaneToggles rows, which the loop below relies on.
    const bool visible[] = {inspectorIsVisible(), elementWellIsVisible(), scriptEditorIsVisible(), comicEditorIsVisible(),
                            formatBarIsVisible()};
    for (size_t i = 0; i < std::size(PaneToggles); ++i)
      if (action == QLatin1String(PaneToggles[i].action))
        menuItem->setTitle(localized(visible[i] ? PaneToggles[i].hide : PaneToggles[i].show));
  }
  const bool comic = !isScriptEditing();
  if (action == QLatin1String("toggleSidebar:")) return comic;
  // The last editor shown cannot be hidden.
  if (action == QLatin1String("toggleScriptEditor:")) return comic && comicEditorIsVisible();
  // Each editor's toggle depends on the other editor being shown. With only the comic editor on
  // view, the script toggle is enabled and the comic toggle is not.
  if (action == QLatin1String("toggleComicEditor:")) return comic && scriptEditorIsVisible();
  if (action == QLatin1String("showImagesInspector:") || action == QLatin1String("showDocumentInspector:") ||
      action == QLatin1String("toggleElementWell:") || action == QLatin1String("toggleEditingLayout:"))
    return comic;
  // The rest stay enabled for a script too, among them showFormatInspector:, which
  // showInspectorTab then treats as a plain inspector toggle.
  return true;
}

}  // namespace vg
