/*
 * Shows the styles of the current type as a strip of cells, binds the fill, stroke and shadow
 * controls, and runs the style commands on the selected main elements. synchronizeStyles works out
 * the type and the number of banks, layOutCells matches the buttons to them, and reloadStrip fills
 * the buttons in. A cell's position is its index in stylesOfCurrentType; clicks and the menu store
 * it in m_selectedStyleIndex, where apply and delete read it. Stylesheet and thumbnail
 * notifications lead back to the same refresh. The controls must be built before viewDidLoad runs.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientComboWell.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVHalftonePreview.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStylesScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStokePreview.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZCKStyleInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
// Observers are grouped by category so that one group can be dropped without the others: the
// stylesheet's when another stylesheet is taken up, the on-screen ones when the view disappears.
const QString StyleNotificationCategory = QStringLiteral("ZCKStyleNotificationCategory");
const QString OnScreenCategory = QStringLiteral("ZCKStyleInspectorViewController:onScreen");
// Three cells and their two gaps make the 210 points of a bank.
constexpr double CellGap = 3, CellHeight = 30;
// With a bank of 210 points this is (210 - 6) / 3 = 68 points for a cell.
constexpr double CellWidth = (ZCKStyleInspectorViewController::BankWidth - 2 * CellGap) / 3;
}  // namespace

void ZCKStyleInspectorViewController::describe(ClassBuilder<ZCKStyleInspectorViewController>& b) {
  using C = ZCKStyleInspectorViewController;
  // Buttons, menu items and the page control refer to these actions by string, so a renamed action
  // has to be renamed where the controls are built too.
  b.action("addStyle:", &C::addStyle)
      .action("applyStyle:", &C::applyStyle)
      .action("revertStyle:", &C::revertStyle)
      .action("redefineStyle:", &C::redefineStyle)
      .action("deleteStyle:", &C::deleteStyle)
      .action("scrollNextStylesBank:", &C::scrollNextStylesBank)
      .action("scrollPreviousStylesBank:", &C::scrollPreviousStylesBank)
      .action("scrollToStylesBank:", &C::scrollToStylesBank)
      .action("scrollPageDown:", &C::scrollPageDown)
      .action("scrollPageUp:", &C::scrollPageUp)
      .action("chooseStyleCell:", &C::chooseStyleCell);
}

void ZCKStyleInspectorViewController::chooseStyleCell(Object* sender) {
  // The tag is the cell's position in the strip, counted across all banks, as layOutCells set it.
  if (auto* button = dynamic_cast<Button*>(sender)) chooseCellAtPosition(int(button->tag()));
}

VG_DEFINE_CLASS(ZCKStyleStripView)

// A right-click on a style's cell chooses it (without applying it) and offers the menu.
void ZCKStyleStripView::rightMouseDown(Event& event) {
  // The strip holds its inspector weakly; locking it here keeps the inspector alive while the menu
  // is open.
  Ref<ZCKStyleInspectorViewController> owner = inspector.lock();
  // The cells' frames are in the strip's coordinates, so the click is converted from the window's
  // before it is compared with them.
  const Point at = convertPointFromView(event.locationInWindow(), nullptr);
  for (const Ref<View>& cell : subviews()) {
    auto* button = dynamic_cast<Button*>(cell.get());
    if (!owner || !button || !RectContainsPoint(button->frame(), at)) continue;
    if (owner->shouldPresentMenuForPosition(int(button->tag()))) Menu::popUpContextMenu(owner->styleMenu(), event, this);
    // The search ends at the cell under the pointer even if it offers no menu, as with the Add
    // cell and empty cells.
    return;
  }
}

ZCKStyleInspectorViewController::ZCKStyleInspectorViewController() = default;

ZCKStyleInspectorViewController::~ZCKStyleInspectorViewController() {
  // Observers are registered with this object's address, so they have to go before the object
  // does.
  ZVNotificationCenter::defaultCenter().removeObserver(this);
}

Comic* ZCKStyleInspectorViewController::comic() const { return dvc() ? dvc()->comic() : nullptr; }

std::vector<Element*> ZCKStyleInspectorViewController::selectedMainElements() const {
  return dvc() ? dvc()->selectedMainElements() : std::vector<Element*>{};
}

QString ZCKStyleInspectorViewController::styleTypeWhenNothingIsSelected() const {
  // With no element selected the strip offers page styles, since this type becomes the current one
  // in synchronizeStyles.
  return Element::classStyleType(ComicBase::pageClass());
}

// ---- Building ------------------------------------------------------------------------------

void ZCKStyleInspectorViewController::buildControls(FormBuilder& form) {
  // The strip: banks of six cells side by side in a scroll view one bank wide, the page
  // dots, and the menu a right-click on a style's cell offers.
  m_stylesScrollView = ZCKStylesScrollView::create(makeRect(0, 0, BankWidth, 2 * CellHeight + CellGap));
  m_stripView = make<ZCKStyleStripView>();
  m_stripView->initWithFrame(makeRect(0, 0, BankWidth, 2 * CellHeight + CellGap));
  // A weak reference, because the inspector owns the strip; a strong one would form a cycle and
  // neither would be freed.
  m_stripView->inspector = WeakRef<ZCKStyleInspectorViewController>(this);
  m_stylesScrollView->setDocumentView(m_stripView.get());
  // The row is as wide as the inspector; the strip stays one bank wide in its middle.
  Ref<View> row = View::create(makeRect(0, 0, InspectorWidth, 2 * CellHeight + CellGap));
  m_stylesScrollView->setFrameOrigin({(InspectorWidth - BankWidth) / 2, 0});
  m_stylesScrollView->setAutoresizingMask(ViewMinXMargin | ViewMaxXMargin);
  row->addSubview(m_stylesScrollView.get());
  form.fullRow(row.get());
  m_pageControl = ZVPageControl::create(makeRect(0, 0, 80, 14));
  m_pageControl->setHidesForSinglePage(true);
  m_pageControl->setTarget(this);
  m_pageControl->setAction(QStringLiteral("scrollToStylesBank:"));
  form.fullRow(m_pageControl.get());
  // The strip view has to exist by now, because the cells are added to it. They stay blank until
  // the first reloadStrip.
  layOutCells();

  m_styleMenu = Menu::create(localized("Style"));
  const std::pair<const char*, const char*> items[] = {{"Apply Style", "applyStyle:"},
                                                       {"Add Style", "addStyle:"},
                                                       {"Revert Style", "revertStyle:"},
                                                       {"Redefine Style", "redefineStyle:"},
                                                       {"Delete Style", "deleteStyle:"}};
  for (const auto& [title, action] : items) {
    MenuItem* item = m_styleMenu->addItem(localized(title), QString::fromLatin1(action));
    // The menu commands come to this inspector and work on the style that
    // shouldPresentMenuForPosition stored before the menu opened.
    item->setTarget(this);
  }

  // A subclass can replace these areas or leave them empty. Their controls may then be null, which
  // is why the stroke code tests for them before use.
  configureFillArea(form);
  configureStrokingArea(form);
  configureShadowArea(form);
}

// Every bank's cells, the strip as wide as its banks: cell p of bank p / 6, in three
// columns and two rows.
void ZCKStyleInspectorViewController::layOutCells() {
  const size_t wanted = size_t(m_stylesBankCount) * CellsPerBank;
  // Surplus cells are taken from the end, so the tags of those that remain still equal their index
  // in m_cells.
  while (m_cells.size() > wanted) {
    m_cells.back()->removeFromSuperview();
    m_cells.pop_back();
  }
  while (m_cells.size() < wanted) {
    const int position = int(m_cells.size());
    Ref<Button> cell = Button::buttonWithTitle(QString(), QStringLiteral("chooseStyleCell:"), this);
    cell->setTag(position);
    // Position 10 falls in bank 1, column 1, row 1, which puts the cell at x = 210 + 71 = 281 and
    // y = 0. Row 0 gets y = 33, the upper row, as y grows upwards.
    const int bank = position / CellsPerBank, column = position % CellsPerBank % 3, row = position % CellsPerBank / 3;
    cell->setFrame(makeRect(bank * BankWidth + column * (CellWidth + CellGap), (1 - row) * (CellHeight + CellGap), CellWidth,
                            CellHeight));
    m_stripView->addSubview(cell.get());
    m_cells.push_back(cell);
  }
  // The width follows the bank count even if no cell was added or removed; it is what lets the
  // scroll view reach the last bank.
  m_stripView->setFrameSize({m_stylesBankCount * BankWidth, 2 * CellHeight + CellGap});
}

void ZCKStyleInspectorViewController::configureFillArea(FormBuilder& form) {
  // The kind of fill: colour or gradient, picture, coloured pictures or halftone (its tag).
  m_fillTypePopUp = PopUpButton::create(makeRect(0, 0, 130, 24));
  const std::pair<int, const char*> kinds[] = {{1, "Color"},  {2, "Image"},    {3, "Colorized Image"},
                                               {4, "Tinted Image"}, {5, "Halftone"}, {6, "Lightened Image"}};
  for (const auto& [tag, title] : kinds) {
    m_fillTypePopUp->addItemWithTitle(localized(title));
    m_fillTypePopUp->itemAtIndex(m_fillTypePopUp->numberOfItems() - 1)->setTag(tag);
  }
  // The selected tag itself is stored as the fill type, so the tags above are document values and
  // not just menu positions.
  bindControl(m_fillTypePopUp.get(), SelectedTagBinding, selectionKeyPathWithKey(StyleFillType), localized("Fill Type"));
  m_gradientWell = ZVGradientComboWell::create(makeRect(0, 0, 60, 26));
  bindControl(m_gradientWell.get(), GradientBinding, selectionKeyPathWithKey(StyleFillGradient), localized("Fill"));
  m_halftoneForegroundGradient = ZVGradientComboWell::create(makeRect(0, 0, 60, 26));
  bindControl(m_halftoneForegroundGradient.get(), GradientBinding, selectionKeyPathWithKey(StyleFillHalftoneColor),
              localized("Halftone Color"));
  // The halftone as it will look: its own gradient in dots of the dot colour over the fill.
  m_halftonePreview = ZVHalftonePreview::create(makeRect(0, 0, 60, 26));
  bindControl(m_halftonePreview.get(), GradientBinding, selectionKeyPathWithKey(StyleFillHalftoneGradient),
              localized("Halftone"));
  // These four bindings only feed the preview and pass no undo name. The same keys are edited by
  // the dots well, the colour well, the dot size field and the Filled box, so the preview follows
  // those controls.
  bindControl(m_halftonePreview.get(), QStringLiteral("halftoneColor"), selectionKeyPathWithKey(StyleFillHalftoneColor), QString());
  bindControl(m_halftonePreview.get(), QStringLiteral("halftoneBackground"), selectionKeyPathWithKey(StyleFillGradient), QString());
  bindControl(m_halftonePreview.get(), QStringLiteral("dotSize"), selectionKeyPathWithKey(StyleFillHalftoneDotSize), QString());
  bindControl(m_halftonePreview.get(), QStringLiteral("isEnabled"), selectionKeyPathWithKey(StyleFillEnabled), QString());
  m_imageFill = ZCKImageAssetCollectionWell::create(makeRect(0, 0, 48, 48), 1);
  m_imageFill->setToolTip(localized("Picture"));
  bindControl(m_imageFill.get(), QStringLiteral("comic"), QStringLiteral("comic"), QString());
  bindControl(m_imageFill.get(), ZVDroppableImageView::RepresentedObjectBinding, selectionKeyPathWithKey(StyleFillImageHandle),
              localized("Fill"));
  form.row(QString(), checkbox(localized("Filled"), selectionKeyPathWithKey(StyleFillEnabled), localized("Fill")).get())
      .row(localized("Fill:"), m_fillTypePopUp.get())
      .row(localized("Color:"), m_gradientWell.get())
      .row(localized("Picture:"), m_imageFill.get())
      .row(localized("Halftone:"), m_halftonePreview.get())
      .row(localized("Dots:"), m_halftoneForegroundGradient.get())
      .row(localized("Dot size:"), lengthField(selectionKeyPathWithKey(StyleFillHalftoneDotSize), localized("Dot Size")).get())
      .row(localized("Opacity:"), numberField(selectionKeyPathWithKey(StyleFillOpacity), localized("Opacity"), 0, 1).get());
}

void ZCKStyleInspectorViewController::configureStrokingArea(FormBuilder& form) {
  m_strokeColorWell = ZVColorWell::create(makeRect(0, 0, 44, 24));
  bindControl(m_strokeColorWell.get(), ColorBinding, selectionKeyPathWithKey(StyleStrokeColor), localized("Stroke Color"));
  m_strokeWidthField = lengthField(selectionKeyPathWithKey(StyleStrokeWidth), localized("Stroke Width"));
  // The item tags are the stored stroke types, and the same tags drive the pictures made in
  // _updateStrokingPreview.
  m_strokePopUp = makeStrokeTypePopUpButton();
  bindControl(m_strokePopUp.get(), SelectedTagBinding, selectionKeyPathWithKey(StyleStrokeType), localized("Stroke"));
  form.row(localized("Stroke:"), m_strokePopUp.get())
      .row(localized("Stroke color:"), m_strokeColorWell.get())
      .row(localized("Stroke width:"), m_strokeWidthField.get());
  // The end points show for lines only.
  m_endPointContainer = View::create(makeRect(0, 0, InspectorWidth - 100, 26));
  m_startPointPopUp = makeEndpointPopUpButton();
  m_endPointPopUp = makeEndpointPopUpButton();
  // The two pop-ups sit side by side with a gap of 4 points. Their widths must be set before the
  // previews are drawn, because the pictures take their size from the frames: 70 gives a picture
  // 40 wide.
  m_startPointPopUp->setFrameSize({70, 24});
  m_endPointPopUp->setFrame(makeRect(74, 0, 70, 24));
  m_endPointContainer->addSubview(m_startPointPopUp.get());
  m_endPointContainer->addSubview(m_endPointPopUp.get());
  bindControl(m_startPointPopUp.get(), SelectedTagBinding, selectionKeyPathWithKey(StyleStrokeLeftEndPoint), localized("Start Point"));
  bindControl(m_endPointPopUp.get(), SelectedTagBinding, selectionKeyPathWithKey(StyleStrokeRightEndPoint), localized("End Point"));
  form.row(localized("Ends:"), m_endPointContainer.get());
  // The label lies outside the container, so it is kept separately and hidden along with it. It
  // must be fetched before another row is added.
  m_endPointLabel = Ref<View>(form.lastLabel());
}

void ZCKStyleInspectorViewController::configureShadowArea(FormBuilder& form) {
  m_xyOffsetView = ZVXYOffsetView::create(makeRect(0, 0, 70, 70));
  bindControl(m_xyOffsetView.get(), QStringLiteral("xOffsetValue"), selectionKeyPathWithKey(StyleShadowXOffset), localized("Shadow"));
  bindControl(m_xyOffsetView.get(), QStringLiteral("yOffsetValue"), selectionKeyPathWithKey(StyleShadowYOffset), localized("Shadow"));
  form.row(QString(), checkbox(localized("Shadow"), selectionKeyPathWithKey(StyleShadowEnabled), localized("Shadow")).get())
      .row(localized("Offset:"), m_xyOffsetView.get());
}

void ZCKStyleInspectorViewController::configureStylesArea() {
  // One bank is only a starting value; the real count comes from synchronizeStyles at the end of
  // viewDidLoad.
  m_stylesBankCount = 1;
  m_stylesVisibleBank = 0;
  if (m_pageControl) {
    m_pageControl->setNumberOfPages(m_stylesBankCount);
    m_pageControl->setCurrentPage(m_stylesVisibleBank);
  }
  stylesheetChanged(comic() ? comic()->stylesheet() : nullptr);
}

void ZCKStyleInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  configureStylesArea();
  // The pop-ups exist and have their sizes by now, which the pictures depend on.
  _updateStrokingPreview();
  synchronizeStrokeDisplay();
  // This is a virtual call: a subclass can follow something other than the element selection, as
  // the page inspector does with its page.
  observeSelection();
  // Thumbnails drawn off the main thread show when they land.
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZCKStyleInspectorViewController::thumbnailsDidUpdate, ZCKStyleThumbnailCacheDidUpdateNotification,
      QStringLiteral("ZCKStyleInspectorViewController:thumbnails"), nullptr);
  synchronizeStyles();
}

void ZCKStyleInspectorViewController::observeSelection() {
  // A new selection can change both whether end points apply and which type of style the strip
  // lists, so both are worked out again.
  observeDvcKeyPath(QStringLiteral("selection"), [this] {
    synchronizeStrokeDisplay();
    synchronizeStyles();
  });
}

void ZCKStyleInspectorViewController::viewDidAppear() {
  ZCKElementInspectorViewController::viewDidAppear();
  // Subscribing again covers a comic whose stylesheet was exchanged while the inspector was
  // hidden.
  stylesheetChanged(comic() ? comic()->stylesheet() : nullptr);
  m_onScreen = true;
  // No object is given, so changes to any style arrive, and styleChanged has to pick out those
  // that matter. The subscription lasts only while the view is on screen.
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZCKStyleInspectorViewController::styleChanged, StyleValueChangedNotification, OnScreenCategory, nullptr);
  // Style changes are not followed while the view is hidden, so the strip is filled afresh on
  // return.
  reloadStrip();
}

void ZCKStyleInspectorViewController::viewDidDisappear() {
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, OnScreenCategory);
  m_onScreen = false;
  ZCKElementInspectorViewController::viewDidDisappear();
}

void ZCKStyleInspectorViewController::_updateStrokingPreview() {
  // The inspector itself serves as the drawing context for the preview shapes. Pop-ups that a
  // subclass did not create are passed over.
  if (m_strokePopUp) updateStrokingPreviewWithContext(*m_strokePopUp, *this);
  if (m_startPointPopUp) updateLeftEndpointPreviewWithContext(*m_startPointPopUp, *this);
  if (m_endPointPopUp) updateRightEndpointPreviewWithContext(*m_endPointPopUp, *this);
}

void ZCKStyleInspectorViewController::synchronizeStrokeDisplay() {
  if (!m_endPointContainer) return;
  // Without a document controller, or when the value is not a number, the end points count as
  // absent and their row is hidden.
  const Value v = dvc() ? dvc()->valueForKeyPath(ZCKElementsSelectionPath + QStringLiteral("hasEndpoints")) : Value();
  const bool endpoints = v.isNumber() && v.toBool();
  m_endPointContainer->setHidden(!endpoints);
  if (m_endPointLabel) m_endPointLabel->setHidden(!endpoints);
  // The row of end points accounts for the difference of 28 points.
  m_strokeHeight = endpoints ? 120 : 92;
}

// ---- The strip -------------------------------------------------------------------------------

void ZCKStyleInspectorViewController::stylesheetChanged(Stylesheet* stylesheet) {
  ZVNotificationCenter& center = ZVNotificationCenter::defaultCenter();
  // Old subscriptions go first, so repeated calls, at loading and at every appearance, leave a
  // single set and no notification is handled twice.
  center.removeObserverCategory(this, StyleNotificationCategory);
  m_observedStylesheet = WeakRef<Stylesheet>(stylesheet);
  // With no stylesheet the inspector simply stays unsubscribed.
  if (!stylesheet) return;
  // Naming the stylesheet as the object keeps out the additions and removals of other stylesheets.
  center.addObserverSelectorNameCategoryObject(this, &ZCKStyleInspectorViewController::styleAdded,
                                               StylesheetAddedStyleNotification, StyleNotificationCategory, stylesheet);
  center.addObserverSelectorNameCategoryObject(this, &ZCKStyleInspectorViewController::styleRemoved,
                                               StylesheetRemovedStyleNotification, StyleNotificationCategory, stylesheet);
}

ZCKStyleThumbnailCache* ZCKStyleInspectorViewController::styleThumbnailCache() const {
  return dvc() ? dvc()->styleThumbnailCache() : nullptr;
}

namespace {
// The style and type a stylesheet notification names.
std::pair<StyleDef*, QString> notifiedStyle(const Notification& notification) {
  const DictionaryPtr& info = notification.userInfo();
  // Without user info the style is null; the callers then skip the thumbnail cache but still
  // refresh the strip.
  if (!info) return {nullptr, QString()};
  return {info->get(QStringLiteral("style")).as<StyleDef>(), info->get(QStringLiteral("type")).string()};
}
}  // namespace

void ZCKStyleInspectorViewController::styleAdded(const Notification& notification) {
  auto [style, type] = notifiedStyle(notification);
  // The returned picture is not used here. The request tells the cache about the new style before
  // the strip asks for it.
  if (ZCKStyleThumbnailCache* cache = styleThumbnailCache(); cache && style && comic())
    cache->thumbnailForStyle(style->name(), type, comic()->stylesheet());
  // A full synchronization is needed because the number of banks may change: going from 5 styles
  // to 6 adds a second bank.
  synchronizeStyles();
}

void ZCKStyleInspectorViewController::styleRemoved(const Notification& notification) {
  auto [style, type] = notifiedStyle(notification);
  // Thumbnails are looked up by name, type and stylesheet, so the old picture is dropped before
  // another style can take the same name.
  if (ZCKStyleThumbnailCache* cache = styleThumbnailCache(); cache && style && comic())
    cache->removeThumbnailForStyle(style->name(), type, comic()->stylesheet());
  synchronizeStyles();
}

void ZCKStyleInspectorViewController::thumbnailsDidUpdate(const Notification& notification) {
  // The sender is compared with this document's cache, so thumbnails finished for another one do
  // not reload this strip.
  if (notification.object() == styleThumbnailCache()) reloadStrip();
}

void ZCKStyleInspectorViewController::styleChanged(const Notification& notification) {
  auto* style = dynamic_cast<StyleDef*>(notification.object());
  if (!style) return;
  // Only a style in use by a selected main element is handled; changes to other styles leave the
  // strip alone.
  for (Element* e : selectedMainElements())
    if (e->styleDef() == style) styleWasRedefined(style, e->styleType());
}

void ZCKStyleInspectorViewController::styleWasRedefined(StyleDef* style, const QString& type) {
  // The cache is updated before the strip is reloaded, so that the reload asks for a picture of
  // the new values.
  if (ZCKStyleThumbnailCache* cache = styleThumbnailCache(); cache && style && comic())
    cache->updateThumbnailForStyle(style->name(), type, comic()->stylesheet());
  reloadStrip();
  // The chosen cell comes into view; the choice is forgotten.
  if (m_selectedStyleIndex >= 0)
    showBank(std::min<unsigned>(unsigned(m_selectedStyleIndex / CellsPerBank), m_stylesBankCount - 1), false);
  // With -1 stored, Delete Style stays off until a cell is chosen again, and
  // styleDefForStyleAtIndex returns null.
  m_selectedStyleIndex = -1;
}

std::vector<StyleDef*> ZCKStyleInspectorViewController::stylesOfCurrentType() const {
  // The list is built anew on each call and holds plain pointers without owning the styles. A
  // position is good only until a style is added, removed or renamed.
  std::vector<StyleDef*> styles;
  Comic* c = comic();
  if (!c || !m_hasStyleType || !c->stylesheet()) return styles;
  if (ArrayPtr list = c->stylesheet()->stylesForType(m_currentStyleType))
    for (const Value& v : *list)
      if (auto* s = v.as<StyleDef>()) styles.push_back(s);
  // The default style comes first and the rest follow by name without regard to case, so "Arrow"
  // precedes "bold". Deletion relies on index 0 being the default. Names that differ only in case
  // keep the stylesheet's order.
  std::stable_sort(styles.begin(), styles.end(), [](StyleDef* a, StyleDef* b) {
    const bool da = a->name() == StyleNameDefault, db = b->name() == StyleNameDefault;
    if (da != db) return da;
    return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
  });
  return styles;
}

StyleDef* ZCKStyleInspectorViewController::styleDefForStyleAtIndex(int index) const {
  const std::vector<StyleDef*> styles = stylesOfCurrentType();
  // The range test also catches -1, the value for no chosen style, before the index is converted
  // to an unsigned type.
  return index >= 0 && size_t(index) < styles.size() ? styles[size_t(index)] : nullptr;
}

void ZCKStyleInspectorViewController::synchronizeStyles() {
  const std::vector<Element*> mains = selectedMainElements();
  if (!mains.empty()) {
    // An empty common type means the selected elements share none, and there is no single list of
    // styles to show.
    const QString type = Element::commonStyleType(mains);
    m_hasStyleType = !type.isEmpty();
    m_currentStyleType = type;
    // The banks keep their number here; the reload turns all their cells into disabled
    // placeholders.
    if (!m_hasStyleType) return reloadStrip();
  } else {
    m_currentStyleType = styleTypeWhenNothingIsSelected();
    m_hasStyleType = true;
  }
  const int n = countOfStyles();
  // The extra bank leaves room for the Add cell. Five styles need 5 / 6 + 1 = 1 bank with Add in
  // its sixth cell; six styles need 2, with Add opening the second.
  m_stylesBankCount = unsigned(n / CellsPerBank + 1);
  if (m_stripView) layOutCells();
  // After removals the visible bank may no longer exist, so the strip moves to the last one. The
  // cells and the strip's width are already up to date at this point.
  if (m_stylesVisibleBank >= m_stylesBankCount) showBank(m_stylesBankCount - 1, false);
  if (m_pageControl) {
    m_pageControl->setNumberOfPages(m_stylesBankCount);
    m_pageControl->setCurrentPage(m_stylesVisibleBank);
  }
  reloadStrip();
}

ZCKStyleInspectorViewController::CellKind ZCKStyleInspectorViewController::cellKindAtPosition(int position) const {
  if (!m_hasStyleType) return CellKind::Placeholder;
  const int n = countOfStyles();
  if (position < n) return CellKind::Style;
  // The first position after the styles is the Add cell: with four styles, positions 0 to 3 are
  // styles, 4 adds one and 5 is empty.
  return position == n ? CellKind::Add : CellKind::Placeholder;
}

namespace {
// The thumbnail drawn to the cell's size, keeping its proportions.
Ref<RasterImage> fittedPicture(RasterImage* picture) {
  const Size from = picture->size();
  // The picture fits within 62 by 24 points, a margin of 3 on each side, and is never enlarged. A
  // thumbnail of 124 by 48 gets scale 0.5. Taking at least 1 for the source size avoids a division
  // by zero.
  const double scale = std::min({1.0, (CellWidth - 6) / std::max(from.width, 1.0), (CellHeight - 6) / std::max(from.height, 1.0)});
  const Size size{from.width * scale, from.height * scale};
  // The drawing function may run after this one has returned, so it holds its own reference to the
  // thumbnail in case the cache lets go of it.
  Ref<RasterImage> keep(picture);
  return RasterImage::createDrawnBy(size, false, [keep](const Rect& destination) {
    keep->drawInRect(destination, Rect{}, BlendMode::Normal, 1.0, true);
    return true;
  });
}
}  // namespace

void ZCKStyleInspectorViewController::reloadStrip() {
  const std::vector<StyleDef*> styles = stylesOfCurrentType();
  for (size_t i = 0; i < m_cells.size(); ++i) {
    const int position = int(i);
    Button* cell = m_cells[i].get();
    // The buttons are reused as styles come and go, so each case sets picture, title, tip and
    // enabled state. A property left out would still show the cell's former content.
    switch (cellKindAtPosition(position)) {
      case CellKind::Style: {
        const QString name = styles[size_t(position)]->name();
        const QString shown = name == StyleNameDefault ? localized("Default") : name;
        // The style's thumbnail when the cache has drawn it, else its name.
        RasterImage* picture = nullptr;
        // A thumbnail that is not ready comes back as null and the name stands in;
        // thumbnailsDidUpdate reloads the strip when the cache reports new pictures.
        if (ZCKStyleThumbnailCache* cache = styleThumbnailCache(); cache && comic())
          picture = cache->thumbnailForStyle(name, m_currentStyleType, comic()->stylesheet());
        cell->setImage(picture ? fittedPicture(picture).get() : nullptr);
        cell->setTitle(picture ? QString() : shown);
        cell->setToolTip(shown);
        cell->setEnabled(true);
        break;
      }
      case CellKind::Add:
        cell->setImage(nullptr);
        cell->setToolTip(localized("Add Style"));
        cell->setTitle(QStringLiteral("+"));
        cell->setEnabled(true);
        break;
      case CellKind::Placeholder:
        cell->setImage(nullptr);
        cell->setToolTip(QString());
        cell->setTitle(QString());
        cell->setEnabled(false);
        break;
    }
    // An empty cell draws no bezel: nothing there looks like something to click.
    cell->setBordered(cellKindAtPosition(position) != CellKind::Placeholder);
  }
}

Button* ZCKStyleInspectorViewController::cellButtonAtIndex(int index) const {
  return index >= 0 && size_t(index) < m_cells.size() ? m_cells[size_t(index)].get() : nullptr;
}

void ZCKStyleInspectorViewController::chooseCellAtPosition(int position) {
  switch (cellKindAtPosition(position)) {
    case CellKind::Add: return addStyle(nullptr);
    case CellKind::Style:
      // The index must be stored before the command runs, because doApplyStyle takes the style
      // from it and not from an argument.
      m_selectedStyleIndex = position;
      return applyStyle(nullptr);
    case CellKind::Placeholder: return;
  }
}

bool ZCKStyleInspectorViewController::shouldPresentMenuForPosition(int position) {
  // A right-click elsewhere than on a style leaves the earlier choice untouched.
  if (cellKindAtPosition(position) != CellKind::Style) return false;
  m_selectedStyleIndex = position;
  return true;
}

// A bank is 210 points: the strip scrolls there, animated, and the dots follow.
void ZCKStyleInspectorViewController::showBank(unsigned bank, bool animated) {
  // The bank is taken as given, so callers keep it below m_stylesBankCount. The number and the
  // dots are updated even when there is no scroll view yet.
  m_stylesVisibleBank = bank;
  if (m_pageControl) m_pageControl->setCurrentPage(bank);
  if (!m_stylesScrollView) return;
  // Bank 2, for example, starts at x = 420.
  const double x = bank * BankWidth;
  if (animated) m_stylesScrollView->scrollToXPosition(x);
  else m_stylesScrollView->contentView()->scrollToPoint({x, m_stylesScrollView->contentView()->bounds().origin.y});
}

void ZCKStyleInspectorViewController::scrollNextStylesBank(Object*) {
  // At the last bank nothing happens; the strip does not wrap round to the first.
  if (m_stylesVisibleBank + 1 >= m_stylesBankCount) return;
  showBank(m_stylesVisibleBank + 1, true);
}

void ZCKStyleInspectorViewController::scrollPreviousStylesBank(Object*) {
  // The number is unsigned, so stepping back from bank 0 would give a huge value instead of -1.
  if (m_stylesVisibleBank == 0) return;
  showBank(m_stylesVisibleBank - 1, true);
}

void ZCKStyleInspectorViewController::scrollToStylesBank(Object* sender) {
  auto* control = dynamic_cast<ZVPageControl*>(sender);
  if (!control) return;
  // The bank count is at least 1, so subtracting 1 cannot wrap, and a page beyond the strip leads
  // to the last bank.
  showBank(std::min(control->currentPage(), m_stylesBankCount - 1), true);
}

// ---- Commands ------------------------------------------------------------------------------

void ZCKStyleInspectorViewController::runStyleCommand(const char* undoName,
                                                      void (ZCKStyleInspectorViewController::*operation)()) {
  // The undo name is given before and after the operation, so it stands even if the operation sets
  // a name of its own. The operation is called through a member pointer, which still dispatches to
  // a subclass's override, such as the page inspector's.
  setUndoActionName(localized(undoName));
  (this->*operation)();
  setUndoActionName(localized(undoName));
}

void ZCKStyleInspectorViewController::addStyle(Object*) { runStyleCommand("Add Style", &ZCKStyleInspectorViewController::doAddStyle); }
void ZCKStyleInspectorViewController::applyStyle(Object*) {
  runStyleCommand("Apply Style", &ZCKStyleInspectorViewController::doApplyStyle);
}
void ZCKStyleInspectorViewController::revertStyle(Object*) {
  runStyleCommand("Revert Style", &ZCKStyleInspectorViewController::doRevertStyle);
}
void ZCKStyleInspectorViewController::redefineStyle(Object*) {
  runStyleCommand("Redefine Style", &ZCKStyleInspectorViewController::doRedefineStyle);
}
void ZCKStyleInspectorViewController::deleteStyle(Object*) {
  runStyleCommand("Delete Style", &ZCKStyleInspectorViewController::doDeleteStyle);
}

void ZCKStyleInspectorViewController::doAddStyle() {
  const std::vector<Element*> mains = selectedMainElements();
  Comic* c = comic();
  if (mains.empty() || !c || !c->stylesheet()) return;
  // Only the first selected element supplies the new style and takes it; the others keep theirs.
  Element* element = mains.front();
  Ref<StyleDef> style = element->newStyleFromOverrides();
  if (!style) return;
  // The stylesheet gets the style before the element does. Its notification can refresh the strip,
  // while the local Ref keeps the style alive.
  c->stylesheet()->addStyleType(style.get(), element->styleType());
  element->applyNewStyle(style.get());
}

void ZCKStyleInspectorViewController::doApplyStyle() {
  StyleDef* style = styleDefForStyleAtIndex(m_selectedStyleIndex);
  if (!style) return;
  // A style belongs to one type, so selected elements of another type are passed over.
  for (Element* e : selectedMainElements())
    if (!m_hasStyleType || e->styleType() == m_currentStyleType) e->applyNewStyle(style);
}

void ZCKStyleInspectorViewController::doRevertStyle() {
  for (Element* e : selectedMainElements()) e->revertToStyle();
}

void ZCKStyleInspectorViewController::doRedefineStyle() {
  // The strip is not refreshed here; while the view is on screen, styleChanged does that for each
  // notification of a changed style value.
  for (Element* e : selectedMainElements()) e->updateStyleFromOverrides();
}

// The default style (first) and the last style of a type are never deleted.
void ZCKStyleInspectorViewController::doDeleteStyle() {
  Comic* c = comic();
  StyleDef* style = styleDefForStyleAtIndex(m_selectedStyleIndex);
  // Index 0 is the default because of the sorting in stylesOfCurrentType, so the test for 0 or
  // less covers both the default and no choice at all.
  if (!c || !style || m_selectedStyleIndex <= 0 || countOfStyles() <= 1) return;
  c->deleteStyleOfType(style, m_currentStyleType);
  // The positions behind the deleted style move up by one: after deleting 3, the former 4 is at 3.
  // An index left in place would point to a different style.
  m_selectedStyleIndex = -1;
}

bool ZCKStyleInspectorViewController::validateMenuItem(const MenuItem& item) const {
  // This is the same condition doDeleteStyle tests, so the menu item is enabled only when a style
  // other than the first is chosen and more than one exists. The two need to change together.
  if (item.actionName() == QLatin1String("deleteStyle:")) return m_selectedStyleIndex > 0 && countOfStyles() > 1;
  return true;
}

bool ZCKStyleInspectorViewController::validateUserInterfaceItem(const QString& action, Object* item) {
  if (auto* menuItem = dynamic_cast<MenuItem*>(item)) return validateMenuItem(*menuItem);
  // Items that are not menu items, such as buttons, are judged by the action's name under the same
  // rule for deletion.
  if (action == QLatin1String("deleteStyle:")) return m_selectedStyleIndex > 0 && countOfStyles() > 1;
  return true;
}

}  // namespace vg
