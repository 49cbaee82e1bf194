/*
 * Keeps the inspector's tabs in step with what is selected and which editor is in use. Selection
 * changes, the two focus notices and changes of an element's locked state end in
 * syncTabsWithSelection, which works out the valid titles, compares them with the tabs on show and
 * rebuilds on a difference. The validity tests decide which tabs exist, and the name methods turn
 * the selected class into a tab title and an inspector class. The document inspector shares the
 * strip layout and action but builds a single fixed tab.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"

#include "Dozoruzidov/ZVAppKit/Views/ZVTabControl.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorClasses.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

VG_DEFINE_CLASS(ZCKFormatInspectorTabViewController)
VG_DEFINE_CLASS(ZCKDocumentInspectorTabViewController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The notices of the editors that took the keyboard focus (script view, canvas).
const QString ScriptViewDidGainFocus = QStringLiteral("ZCKScriptViewDidGainFocusNotification");
const QString ComicViewDidGainFocus = QStringLiteral("ZCKComicViewDidGainFocusNotification");
const QString SelectionKey = QStringLiteral("selection");
constexpr double TabControlHeight = 27;  // kZVTabControlHeight

// Compares class identity, so a subclass of a listed class does not match. A null class matches
// nothing and gives false, which arrangeInspectionValid relies on.
bool isOneOf(const Class* cls, std::initializer_list<const Class*> classes) {
  for (const Class* c : classes)
    if (cls == c) return true;
  return false;
}

}  // namespace

// ---- The strip over the tab view ------------------------------------------------------------

void ZCKInspectorTabStrip::build(ViewController& owner, TabView* tabView) {
  // With these sizes the tab view covers y 0 to 600 - 27 - 4 = 569 and the strip y 571 to 598. The
  // strip's flexible lower margin keeps it at the top edge when the view grows, while the tab view
  // takes up the extra height.
  const double width = ZCKInspectorViewController::InspectorWidth + 10, height = 600;
  Ref<View> view = View::create(makeRect(0, 0, width, height));
  view->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_tabView = Ref<TabView>(tabView);
  // Below the strip: top = strip bottom + 2; the strip sits 2 points in from the edges.
  m_tabView->setFrame(makeRect(0, 0, width, height - TabControlHeight - 4));
  m_tabView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_tabControl = ZVTabControl::create(makeRect(2, height - 2 - TabControlHeight, width - 4, TabControlHeight));
  m_tabControl->setAutoresizingMask(ViewWidthSizable | ViewMinYMargin);
  view->addSubview(m_tabView.get());
  view->addSubview(m_tabControl.get());
  m_tabControl->setTabView(m_tabView.get());
  m_tabControl->setTarget(&owner);
  // The owner must register this exact action name in its describe(), as both controllers here do.
  m_tabControl->setAction(QStringLiteral("takeSelectedTabViewItemFromSender:"));
  owner.setView(view.get());
}

void ZCKInspectorTabStrip::takeSelectedTabViewItem(TabView* tabView, Object* sender) {
  auto* strip = dynamic_cast<ZVTabControl*>(sender);
  // An index below zero means the strip has no selected tab, and the tab view is then left as it
  // is.
  if (tabView && strip && strip->indexOfSelectedItem() >= 0) tabView->selectTabViewItemAtIndex(strip->indexOfSelectedItem());
}

// ---- Format inspector -----------------------------------------------------------------------

Ref<ZCKFormatInspectorTabViewController> ZCKFormatInspectorTabViewController::create(ZCKBaseDocumentViewController* dvc) {
  // Comes before any tab is built, because inspectorForSelection finds its class by name through
  // Class::named.
  registerInspectorClasses();
  auto controller = make<ZCKFormatInspectorTabViewController>();
  controller->setTitle(localized("Format"));
  controller->setDocumentViewController(dvc);
  return controller;
}

ZCKFormatInspectorTabViewController::~ZCKFormatInspectorTabViewController() { stopFollowing(); }

void ZCKFormatInspectorTabViewController::loadView() {
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 260, 560), true);
  tabs->setDelegate(this);
  m_strip.build(*this, tabs.get());
}

void ZCKFormatInspectorTabViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  syncTabsWithSelection();
}

void ZCKFormatInspectorTabViewController::viewWillAppear() {
  ViewController::viewWillAppear();
  syncTabsWithSelection();
}

void ZCKFormatInspectorTabViewController::setDocumentViewController(ZCKBaseDocumentViewController* dvc) {
  if (dvc == documentViewController()) return;
  // The old controller is let go before m_dvc is replaced, since stopFollowing needs the old
  // reference to remove the selection observer.
  stopFollowing();
  m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc);
  if (!dvc) return;
  dvc->addObserver(this, SelectionKey, 0, nullptr);
  // No sender is given here, so elementDidChange does not rely on which element changed and asks
  // the document controller about its locked selection instead.
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZCKFormatInspectorTabViewController::elementDidChange, ElementDidChangeNotification,
      ZVNotificationCategory(__PRETTY_FUNCTION__), nullptr);
  // The focus callbacks hold the inspector weakly, so a registration does not keep it alive. They
  // listen to this document controller's notices, and the returned tokens are kept because
  // stopFollowing needs them to unregister.
  WeakRef<ZCKFormatInspectorTabViewController> weak(this);
  m_focusObservations.push_back(NotificationCenter::defaultCenter().addObserverForName(
      ScriptViewDidGainFocus, dvc, [weak](const Notification& n) {
        if (auto self = weak.lock()) self->scriptEditorGainedFocus(n);
      }));
  m_focusObservations.push_back(NotificationCenter::defaultCenter().addObserverForName(
      ComicViewDidGainFocus, dvc, [weak](const Notification& n) {
        if (auto self = weak.lock()) self->comicEditorGainedFocus(n);
      }));
  m_following = true;
  if (isViewLoaded()) syncTabsWithSelection();
}

// Undoes setDocumentViewController and may be called repeatedly, because m_following lets it run
// once per registration. If the document controller is already gone, the key path removal is
// skipped but the notification registrations are still dropped.
void ZCKFormatInspectorTabViewController::stopFollowing() {
  if (!m_following) return;
  if (Ref<ZCKBaseDocumentViewController> dvc = m_dvc.lock()) dvc->removeObserver(this, SelectionKey, nullptr);
  ZVNotificationCenter::defaultCenter().removeObserver(this);
  for (const Ref<Object>& token : m_focusObservations) NotificationCenter::defaultCenter().removeObserver(token.get());
  m_focusObservations.clear();
  m_following = false;
}

void ZCKFormatInspectorTabViewController::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                                 const Change& change, void* context) {
  if (keyPath == SelectionKey && object == documentViewController()) {
    // A prior notice arrives before the change, when the old selection would still be read, so the
    // tabs wait for the notice that follows it.
    if (!change.isPrior && isViewLoaded()) syncTabsWithSelection();
    return;
  }
  ViewController::observeValueForKeyPath(keyPath, object, change, context);
}

// The flag changes in this method and in comicEditorGainedFocus. A focus move that posts neither
// notice, such as into some other control, therefore leaves the tabs in their present mode.
void ZCKFormatInspectorTabViewController::scriptEditorGainedFocus(const Notification&) {
  m_scriptEditorHasFocus = true;
  if (isViewLoaded()) syncTabsWithSelection();
}

void ZCKFormatInspectorTabViewController::comicEditorGainedFocus(const Notification&) {
  m_scriptEditorHasFocus = false;
  if (isViewLoaded()) syncTabsWithSelection();
}

// Locking changes the tabs only when it changes what must be shown.
void ZCKFormatInspectorTabViewController::elementDidChange(const Notification& notification) {
  const DictionaryPtr& info = notification.userInfo();
  if (!info || info->get(ElementChangedNotificationDetails).string() != QLatin1String("locked")) return;
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (!dvc || !isViewLoaded()) return;
  const bool locked = !dvc->lockedSelectedElements().empty();
  const int tabs = m_strip.tabView()->numberOfTabViewItems();
  // Outside script editing a lock leaves at most the Arrange tab. Locking a balloon that shows
  // Style, Balloon and Arrange gives 3 > 1 and a rebuild down to one tab; unlocking it finds one
  // tab and restores three. An unlocked group also has one tab, but the title comparison in
  // syncTabsWithSelection then ends the work early.
  if ((locked && tabs > 1) || (!locked && tabs == 1)) syncTabsWithSelection();
}

void ZCKFormatInspectorTabViewController::didChangeNumberOfTabViewItems(TabView&) {
  // The delegate is set before the strip is built, so the tab control can still be null here.
  if (tabControl()) tabControl()->tabViewDidChangeNumberOfTabViewItems();
}

// Also true without a document controller or without a comic, so in those cases the Script tab is
// the one shown.
bool ZCKFormatInspectorTabViewController::isScriptEditing() const {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return !dvc || !dvc->comic() || m_scriptEditorHasFocus;
}

// One locked element in the selection is enough to drop the Style tab, and so is a selection
// without a class.
bool ZCKFormatInspectorTabViewController::styleInspectionValid() const {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (!dvc || !dvc->lockedSelectedElements().empty() || isEditingText() || isScriptEditing()) return false;
  const Class* cls = dvc->selectionClass();
  return cls && !isOneOf(cls, {&Page::staticClass(), &Bubble::staticClass(), &Tail::staticClass(), &GroupElement::staticClass()});
}

bool ZCKFormatInspectorTabViewController::selectionInspectionValid() const {
  // Tested first because script editing has its own inspector whatever is selected, even with no
  // document controller at all.
  if (isScriptEditing()) return true;
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (!dvc || !dvc->lockedSelectedElements().empty()) return false;
  const Class* cls = dvc->selectionClass();
  // These classes get no tab of their own: a shape or stamp shows Style and Arrange, a group
  // Arrange alone.
  return cls && !isOneOf(cls, {&Shape::staticClass(), &GroupElement::staticClass(), &Stamp::staticClass()});
}

// Locking is not tested here, which is why Arrange can remain for locked elements. A selection
// without a class also keeps this tab, because a null class matches none of those listed.
bool ZCKFormatInspectorTabViewController::arrangeInspectionValid() const {
  if (isEditingText() || isScriptEditing()) return false;
  ZCKBaseDocumentViewController* dvc = documentViewController();
  const Class* cls = dvc ? dvc->selectionClass() : nullptr;
  return !isOneOf(cls, {&Page::staticClass(), &Bubble::staticClass(), &Tail::staticClass()});
}

QStringList ZCKFormatInspectorTabViewController::titlesForTabViewController() {
  QStringList titles;
  if (styleInspectionValid()) titles << localized("Style");
  if (selectionInspectionValid()) titles << localized(inspectorNameForSelection().toUtf8().constData());
  if (arrangeInspectionValid()) titles << localized("Arrange");
  m_titles = titles;
  return titles;
}

QString ZCKFormatInspectorTabViewController::inspectorNameForClass(const Class* cls) {
  if (!cls) return QString();
  // The result serves as tab title and as part of the inspector class name, so an ArtPanel gets
  // the title Panel and ZCKPanelInspectorViewController.
  if (cls->name() == QLatin1String("ArtPanel")) return QStringLiteral("Panel");
  return cls->name();
}

QString ZCKFormatInspectorTabViewController::inspectorNameForSelection() const {
  if (isScriptEditing()) return QStringLiteral("Script");
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return inspectorNameForClass(dvc ? dvc->selectionClass() : nullptr);
}

QString ZCKFormatInspectorTabViewController::inspectorClassNameForSelection() const {
  if (isScriptEditing()) return QStringLiteral("ZCKScriptInspectorViewController");
  ZCKBaseDocumentViewController* dvc = documentViewController();
  const Class* cls = dvc ? dvc->selectionClass() : nullptr;
  // Bubbles and tails are edited by the balloon inspector, though their tab title still comes from
  // their own class. A selected Tail gives a tab named Tail holding a
  // ZCKBalloonInspectorViewController.
  if (isOneOf(cls, {&Bubble::staticClass(), &Tail::staticClass()})) cls = &Balloon::staticClass();
  if (!cls) return QString();
  return QStringLiteral("ZCK%1InspectorViewController").arg(inspectorNameForClass(cls));
}

Ref<ViewController> ZCKFormatInspectorTabViewController::inspectorForSelection() const {
  const QString name = inspectorClassNameForSelection();
  const Class* cls = name.isEmpty() ? nullptr : Class::named(name);
  Ref<ViewController> inspector;
  if (cls && cls->isSubclassOf(ViewController::staticClass())) {
    ZVLogDebug("Creating inspector from class %@", name);
    inspector = dynamicCast<ViewController>(cls->createInstance());
  }
  // Covers an empty name, an unknown class and a class that is not a view controller, so callers
  // get an inspector in each case.
  if (!inspector) {
    ZVLogWarn("Could not create any inspector for the selection - creating an empty one");
    inspector = make<ZCKInspectorViewController>();
  }
  return inspector;
}

// Titles are compared in localized form, and one that is neither Style nor Arrange is taken as the
// selection's own tab. The represented object set here becomes the tab's identifier, which stays
// the same when the selection tab's title changes from Page to Balloon.
Ref<ViewController> ZCKFormatInspectorTabViewController::inspectorForTabWithTitle(const QString& title) {
  Ref<ViewController> inspector;
  if (title == localized("Style")) {
    inspector = newStyleInspector();
    inspector->setRepresentedObject(Value(QStringLiteral("style")));
  } else if (title == localized("Arrange")) {
    inspector = newArrangeInspector();
    inspector->setRepresentedObject(Value(QStringLiteral("arrange")));
  } else {
    inspector = inspectorForSelection();
    inspector->setRepresentedObject(Value(QStringLiteral("selection")));
  }
  if (auto* own = dynamic_cast<ZCKInspectorViewController*>(inspector.get())) own->setInspectorController(this);
  inspector->setTitle(title);
  return inspector;
}

void ZCKFormatInspectorTabViewController::syncTabsWithSelection() {
  TabView* tabs = tabView();
  const TabViewItem* selected = tabs->selectedTabViewItem();
  // Remembered before the items go, so that the same kind of tab can be selected again after the
  // rebuild.
  const Value identifier = selected ? selected->identifier() : Value();
  const QStringList titles = titlesForTabViewController();
  const auto& items = tabs->tabViewItems();
  if (int(items.size()) == titles.size()) {
    if (titles.isEmpty()) return;
    bool same = true;
    for (int i = 0; i < titles.size() && same; ++i)
      same = items[size_t(i)]->viewController() && items[size_t(i)]->viewController()->title() == titles[i];
    if (same) return;
  }
  // Each removal shortens the tab view's list, so the loop walks a copy, whose references also
  // keep the items alive until the loop is done.
  const std::vector<Ref<TabViewItem>> old = items;
  for (const Ref<TabViewItem>& item : old) {
    if (ViewController* c = item->viewController()) c->removeFromParentViewController();
    tabs->removeTabViewItem(item.get());
  }
  for (const QString& title : titles) {
    Ref<ViewController> inspector = inspectorForTabWithTitle(title);
    if (!inspector) continue;
    // The inspector joins the parent before its view is asked for in the next step.
    addChildViewController(inspector.get());
    Ref<TabViewItem> item = TabViewItem::create(inspector->representedObject(), title, inspector->view());
    item->setViewController(inspector.get());
    tabs->addTabViewItem(item.get());
  }
  m_currentInspectorClassName = inspectorClassNameForSelection();
  // Someone on Arrange stays there when the selection goes from a shape to a balloon. Going from a
  // page to a shape loses the selection tab, so the tab view's own choice stands.
  if (!identifier.isNil() && tabs->indexOfTabViewItemWithIdentifier(identifier) >= 0) tabs->selectTabViewItemWithIdentifier(identifier);
  if (tabControl()) {
    tabControl()->tabViewDidChangeNumberOfTabViewItems();
    tabControl()->setNeedsDisplay(true);
  }
}

void ZCKFormatInspectorTabViewController::takeSelectedTabViewItemFromSender(Object* sender) {
  ZCKInspectorTabStrip::takeSelectedTabViewItem(tabView(), sender);
}

void ZCKDocumentInspectorTabViewController::takeSelectedTabViewItemFromSender(Object* sender) {
  ZCKInspectorTabStrip::takeSelectedTabViewItem(tabView(), sender);
}

// Gives null for an identifier without a tab, for example "style" while a page is selected. Asking
// for the tab view loads the view if necessary.
ViewController* ZCKFormatInspectorTabViewController::inspectorWithIdentifier(const QString& identifier) {
  TabView* tabs = tabView();
  const int index = tabs->indexOfTabViewItemWithIdentifier(Value(identifier));
  return index < 0 ? nullptr : tabs->tabViewItemAtIndex(index)->viewController();
}

// ---- Document inspector tab ------------------------------------------------------------------

Ref<ZCKDocumentInspectorTabViewController> ZCKDocumentInspectorTabViewController::create(ZCKBaseDocumentViewController* dvc) {
  registerInspectorClasses();
  auto controller = make<ZCKDocumentInspectorTabViewController>();
  controller->m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc);
  controller->setTitle(localized("Document"));
  return controller;
}

void ZCKDocumentInspectorTabViewController::loadView() {
  Ref<TabView> tabs = TabView::create(makeRect(0, 0, 260, 560), true);
  auto inspector = make<ZCKDocumentInspectorViewController>();
  // The document controller is read once, when the view loads, and handed over before the
  // inspector's view is requested below. This tab observes nothing, so it does not change with the
  // selection.
  inspector->setDvc(documentViewController());
  inspector->setTitle(localized("Document"));
  addChildViewController(inspector.get());
  Ref<TabViewItem> item = TabViewItem::create(Value(QStringLiteral("document")), localized("Document"), inspector->view());
  item->setViewController(inspector.get());
  tabs->addTabViewItem(item.get());
  m_strip.build(*this, tabs.get());
}

}  // namespace vg
