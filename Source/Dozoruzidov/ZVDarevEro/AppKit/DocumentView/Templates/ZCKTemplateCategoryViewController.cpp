/*
 * Shows the chooser's categories as a one-column list and tells the split controller which one was
 * picked. The categories themselves stay with the split controller, which is asked for the count
 * while the list reloads and for the category as a row is made. A selection goes back to it as an
 * item index, which must therefore mean the same position in its category list. After the
 * categories change, reloadAndSelectFirst has to run so that rows and indexes agree again.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateCategoryViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateSplitViewController.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateCategoryViewItem)
VG_DEFINE_CLASS(ZCKTemplateCategoryViewController)

ZCKTemplateSplitViewController* ZCKTemplateCategoryViewController::splitViewController() const {
  // Null before the split controller is set and after it is gone, so callers check the result.
  return dynamic_cast<ZCKTemplateSplitViewController*>(m_split.lock().get());
}

// Held weakly because the split controller owns this one; a strong reference back would keep both
// alive.
void ZCKTemplateCategoryViewController::setSplitViewController(ZCKTemplateSplitViewController* split) { m_split = WeakRef<Object>(split); }

namespace {
// The scroll view and the label are sized from these, so a new width carries through to both.
constexpr double CategoryRowWidth = 180, CategoryRowHeight = 28;

// A row that shows its selection in grey.
class ZCKTemplateCategoryRowView : public View {
  VG_OBJECT(ZCKTemplateCategoryRowView, View)
 public:
  bool selected = false;
  bool isFlipped() const override { return true; }
  void drawRect(const Rect&) override {
    GraphicsContext* g = GraphicsContext::current();
    // An unselected row draws nothing and leaves the background as it is.
    if (!g || !selected) return;
    g->setFillColor(RGBAColor{0, 0, 0, 0.1});
    g->fillRect(bounds());
  }
};
}  // namespace
VG_DEFINE_CLASS(ZCKTemplateCategoryRowView)

void ZCKTemplateCategoryViewItem::loadView() {
  auto row = make<ZCKTemplateCategoryRowView>();
  row->initWithFrame({{0, 0}, {CategoryRowWidth, CategoryRowHeight}});
  m_imageView = ImageView::create({{6, 4}, {20, 20}});
  m_imageView->setImageScaling(ImageScaling::ProportionallyUpOrDown);
  m_textField = TextField::labelWithString(QString());
  // The label starts at 32, past the icon's right edge at 26, and is 180 - 38 = 142 wide, so it
  // ends at 174 and leaves the same margin of 6 as on the left.
  m_textField->setFrame({{32, 5}, {CategoryRowWidth - 38, 18}});
  row->addSubview(m_imageView.get());
  row->addSubview(m_textField.get());
  setView(row.get());
}

void ZCKTemplateCategoryViewItem::setSelected(bool selected) {
  CollectionViewItem::setSelected(selected);
  if (auto* row = dynamic_cast<ZCKTemplateCategoryRowView*>(view())) {
    row->selected = selected;
    // The grey is painted in drawRect, so a change of the flag shows once the row is drawn again.
    row->setNeedsDisplay(true);
  }
}

void ZCKTemplateCategoryViewController::loadView() {
  // 180 + 16 = 196: the row width plus the section inset of 8 on either side.
  const Rect frame{{0, 0}, {CategoryRowWidth + 16, 400}};
  Ref<ScrollView> scroll = ScrollView::create(frame);
  m_collectionView = CollectionView::create(frame);
  m_collectionView->registerItemFactory(ItemIdentifier, [] { return make<ZCKTemplateCategoryViewItem>(); });
  CollectionFlowLayout& layout = m_collectionView->layout();
  layout.itemSize = {CategoryRowWidth, CategoryRowHeight};
  layout.minimumLineSpacing = 2;
  layout.sectionInsetLeft = layout.sectionInsetRight = 8;
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  scroll->setDocumentView(m_collectionView.get());
  setView(scroll.get());
}

void ZCKTemplateCategoryViewController::reloadAndSelectFirst() {
  // Called for its effect: m_collectionView is set in loadView, so the view must exist before the
  // reload.
  view();
  m_collectionView->reloadData();
  ZCKTemplateSplitViewController* split = splitViewController();
  if (!split || split->countOfCategories() == 0) return;
  m_collectionView->setSelectionIndexPaths({ItemIndexPath{0, 0}});
  m_collectionView->scrollToItem({0, 0});
  // Shows the category directly, so the grid is filled without counting on a selection callback.
  split->showTemplatesForCategoryAtIndex(0);
}

int ZCKTemplateCategoryViewController::numberOfItemsInSection(CollectionView&, int) {
  ZCKTemplateSplitViewController* split = splitViewController();
  return split ? int(split->countOfCategories()) : 0;
}

Ref<CollectionViewItem> ZCKTemplateCategoryViewController::itemForIndexPath(CollectionView& view, ItemIndexPath path) {
  Ref<CollectionViewItem> item = view.makeItemWithIdentifier(ItemIdentifier, path);
  auto* row = dynamic_cast<ZCKTemplateCategoryViewItem*>(item.get());
  ZCKTemplateSplitViewController* split = splitViewController();
  ZCKTemplateCategory* category = split ? split->categoryAtIndex(path.item) : nullptr;
  if (row && category) {
    // Loads the row's view first, as its image view and label are created in loadView.
    row->view();
    row->imageView()->setImage(category->icon());
    row->textField()->setStringValue(category->localizedName());
  }
  return item;
}

void ZCKTemplateCategoryViewController::didChangeSelection(CollectionView& view) {
  ZCKTemplateSplitViewController* split = splitViewController();
  // With nothing selected the grid keeps the category it already shows.
  if (!split || view.selectionIndexPaths().empty()) return;
  split->showTemplatesForCategoryAtIndex(view.selectionIndexPaths().begin()->item);
}

}  // namespace vg
