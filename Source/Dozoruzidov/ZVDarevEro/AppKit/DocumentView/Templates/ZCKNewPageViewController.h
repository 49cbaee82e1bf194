// The new-page chooser: the popover of the toolbar's New Page. The list on the left
// offers the comic's template pages ("Template") and the panel layout collections
// (built in, shared by the machine's users, the user's own: "My Layouts"); the grid
// shows the selected row's pages as thumbnails. Choosing one adds it as the comic's
// last page, in one undo step, and closes the popover. The user's layouts can be
// deleted from the grid's context menu.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKPanelLayoutsCollection.h"
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class Comic;
class ImageView;
class Page;
class TextField;
class ZCKBaseDocumentViewController;
class ZVGradient;

// A grid item: the page's thumbnail with a shadow.
class ZCKNewPageCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKNewPageCollectionViewItem, CollectionViewItem)
 public:
  void loadView() override;
  void setSelected(bool selected) override;
  ImageView* pageImageView() const { return m_pageImageView.get(); }

 private:
  Ref<ImageView> m_pageImageView;
};

// A row of the list; the first ("Template") has a separator below it.
class ZCKTemplateTableRowView : public CollectionViewItem {
  VG_OBJECT(ZCKTemplateTableRowView, CollectionViewItem)
 public:
  void loadView() override;
  void setSelected(bool selected) override;
  TextField* textField() const { return m_textField.get(); }
  void setDrawsSeparator(bool draws);

 private:
  Ref<TextField> m_textField;
};

class ZCKNewPageViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
  VG_OBJECT(ZCKNewPageViewController, ViewController)
 public:
  static inline const QString NewPageItemIdentifier = QStringLiteral("NewPage");
  static inline const QString NameCellIdentifier = QStringLiteral("NameCellID");
  static constexpr double ThumbnailWidth = 92, ThumbnailHeight = 119;

  ZCKNewPageViewController();
  ZCKBaseDocumentViewController* dvc() const { return m_dvc.lock().get(); }
  void setDvc(ZCKBaseDocumentViewController* dvc) { m_dvc = WeakRef<ZCKBaseDocumentViewController>(dvc); }
  // Closes what shows the chooser (its popover) once a page was added.
  void setDismissHandler(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }
  CollectionView* tableView() const { return m_tableView.get(); }
  CollectionView* collectionView() const { return m_collectionView.get(); }
  const std::vector<Ref<ZCKPanelLayoutsCollection>>& layoutCollections() const { return m_layoutCollections; }
  unsigned selectedCollection() const { return m_selectedCollection; }
  bool hasUserCollection() const { return m_hasUserCollection; }
  unsigned targetItem() const { return m_targetItem; }

  // Where the machine's shared layouts are.
  static QString sharedLayoutsFolder();
  static void setSharedLayoutsFolder(const QString& folder);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear() override;
  void loadLayoutCollections();
  void loadCollectionsInFolder(const QString& folder, const QString& prefix);
  // Selects a row of the list and shows its pages.
  bool tableViewShouldSelectRow(unsigned row);
  // Adds the page of the grid's item (as a click does) and closes the popover.
  void chooseItemAtIndex(size_t index);
  void deleteLayout(Object* sender);
  static ZVGradient* pageGradient();
  static void _overridePanelStyles(Page* page);
  // The layout's thumbnail, drawn on first use at the grid's item size.
  ZVImage* thumbnailForLayout(ZCKPanelLayout* layout);

  // The list: "Template" and one row per collection.
  int numberOfRowsInTableView() const { return int(m_layoutCollections.size()) + 1; }
  int numberOfItemsInSection(CollectionView& view, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  Menu* menuForItemAtIndexPath(CollectionView& view, std::optional<ItemIndexPath> path) override;
  bool collectionViewShouldPresentMenuForIndexPath(std::optional<ItemIndexPath> path);

  template <class B> static void describe(B& b) { b.action("deleteLayout:", &ZCKNewPageViewController::deleteLayout); }

 private:
  QString rowName(unsigned row) const;
  ZCKPanelLayoutsCollection* selectedLayoutCollection() const;

  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  Ref<CollectionView> m_tableView, m_collectionView;
  Ref<Menu> m_menu;
  std::vector<Ref<ZCKPanelLayoutsCollection>> m_layoutCollections;
  unsigned m_selectedCollection = 0;
  bool m_hasUserCollection = false;
  unsigned m_targetItem = 0;
  Ref<Comic> _comic;
  std::function<void()> m_dismiss;
};

}  // namespace vg
