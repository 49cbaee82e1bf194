// The template chooser's state: the categories (built-in folders, "My Templates" and
// "All Templates" over them), the selected category and sheet mode; the category list
// on the left and the template grid on the right are its two children.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateCategory.h"
#include "Platform/UI/Containers/CollectionFlowLayout.h"
#include "Platform/UI/Containers/SplitViewController.h"

namespace vg {

class ZCKTemplateBrowserViewAppKitController;
class ZCKTemplateCategoryViewController;

class ZCKTemplateSplitViewController : public SplitViewController {
  VG_OBJECT(ZCKTemplateSplitViewController, SplitViewController)
 public:
  ZCKTemplateSplitViewController();
  ~ZCKTemplateSplitViewController() override;
  void loadView() override;
  // Loads the categories again and shows the first.
  void viewWillAppear() override;

  const std::vector<Ref<ZCKTemplateCategory>>& categories() const { return m_categories; }
  int64_t selectedCategory() const { return m_selectedCategory; }
  bool excludeScripts() const { return m_excludeScripts; }
  bool hasUserCategory() const { return m_hasUserCategory; }
  ZCKTemplateCategoryViewController* categoryViewController() const { return m_categoryViewController.get(); }
  ZCKTemplateBrowserViewAppKitController* browserViewController() const { return m_browserViewController.get(); }
  unsigned countOfCategories() const { return unsigned(m_categories.size()); }
  ZCKTemplateCategory* categoryAtIndex(int64_t index) const;
  ZCKTemplateInfo* selectedTemplate() const;
  ZCKTemplateInfo* infoForItemAtIndexPath(ItemIndexPath path) const;

  void loadTemplateCategories();
  bool loadTemplateCategoryInFolder(const QString& folder, const QString& categoryName, const QString& displayName);
  bool loadTemplateCategoryInFolder(const QString& folder, const QString& categoryName) {
    return loadTemplateCategoryInFolder(folder, categoryName, categoryName);
  }
  static Ref<RasterImage> iconForCategoryName(const QString& name);
  static Ref<RasterImage> iconForTemplateAtPath(const QString& path);
  // Sheet mode: no "Scripts", and the default button reads "Choose".
  void enableSheetMode() { m_excludeScripts = true; }
  // The default button in sheet mode: ends the sheet with 1.
  void chooseTemplate(Object* sender);
  QString browserLabelForCategoryAtIndex(int64_t index) const;
  void showTemplatesForCategoryAtIndex(int64_t index);
  void resetBrowser();
  // Deletes the user template's file and takes it out of "My Templates"; an emptied
  // "My Templates" goes and the chooser returns to "All Templates".
  void deleteTemplateData(ZCKTemplateInfo* info);
  void createDocumentFromTemplateInfo(ZCKTemplateInfo*) {}

  template <class B> static void describe(B& b) {
    b.action("chooseTemplate:", &ZCKTemplateSplitViewController::chooseTemplate);
  }

 private:
  std::vector<Ref<ZCKTemplateCategory>> m_categories;
  int64_t m_selectedCategory = 0;
  bool m_excludeScripts = false;
  bool m_hasUserCategory = false;
  Ref<ZCKTemplateCategoryViewController> m_categoryViewController;
  Ref<ZCKTemplateBrowserViewAppKitController> m_browserViewController;
};

}  // namespace vg
