/*
 * Builds the chooser's categories from folders on the disk and keeps the list and the grid in step
 * with them. Before the view appears the categories are loaded, the grid is set for sheet or
 * window mode, and the list selects its first row, which fills the grid. The order of m_categories
 * carries meaning: "All Templates" is at index 0 and "My Templates", when there is one, is last.
 * Deleting relies on both positions. Sheet mode must be enabled before the view appears, because
 * loading reads it to leave out "Scripts".
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateSplitViewController.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateBrowserViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateCategoryViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Containers/SplitView.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTemplateSplitViewController)

namespace {
QString tr(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Largest preview picture read from a template.
constexpr qint64 MaximumPreviewBytes = 16 * 1024 * 1024;

// Null for a missing file, one over 16,777,216 bytes or a picture without width or height. The
// size is checked first, so an oversized file is not read.
Ref<RasterImage> previewAt(const QString& path) {
  QFileInfo info(path);
  if (!info.isFile() || info.size() > MaximumPreviewBytes) return nullptr;
  Ref<RasterImage> image = RasterImage::createWithContentsOfFile(path);
  return image && image->size().width > 0 && image->size().height > 0 ? image : nullptr;
}
}  // namespace

// The children are made here and not in loadView, so that methods that use them work before the
// view is loaded.
ZCKTemplateSplitViewController::ZCKTemplateSplitViewController() {
  m_categoryViewController = make<ZCKTemplateCategoryViewController>();
  m_browserViewController = make<ZCKTemplateBrowserViewAppKitController>();
}

// Defined here because the header only declares the two child controllers, while their full types
// are known in this file.
ZCKTemplateSplitViewController::~ZCKTemplateSplitViewController() = default;

void ZCKTemplateSplitViewController::loadView() {
  SplitViewController::loadView();
  Ref<SplitViewItem> list = SplitViewItem::create(m_categoryViewController.get());
  list->setMinimumThickness(180);
  list->setHoldingPriority(260);
  // The list is added before the grid, which puts it on the left.
  addSplitViewItem(list.get());
  addSplitViewItem(SplitViewItem::create(m_browserViewController.get()).get());
  m_categoryViewController->setSplitViewController(this);
  m_browserViewController->setSplitViewController(this);
}

// The categories come first: the list's reload asks for their count, and selecting row 0 needs
// them in place.
void ZCKTemplateSplitViewController::viewWillAppear() {
  loadTemplateCategories();
  m_categoryViewController->setSplitViewController(this);
  m_browserViewController->setSplitViewController(this);
  m_browserViewController->configureForSheetMode(m_excludeScripts);
  m_categoryViewController->reloadAndSelectFirst();
}

// The sign is tested before the conversion to size_t, which would turn -1 into a huge number.
ZCKTemplateCategory* ZCKTemplateSplitViewController::categoryAtIndex(int64_t index) const {
  return index >= 0 && size_t(index) < m_categories.size() ? m_categories[size_t(index)].get() : nullptr;
}

ZCKTemplateInfo* ZCKTemplateSplitViewController::selectedTemplate() const {
  return m_browserViewController->selectedTemplate();
}

ZCKTemplateInfo* ZCKTemplateSplitViewController::infoForItemAtIndexPath(ItemIndexPath path) const {
  ZCKTemplateCategory* category = categoryAtIndex(path.section);
  return category ? category->templateForSubcategory(0, unsigned(path.item)) : nullptr;
}

void ZCKTemplateSplitViewController::loadTemplateCategories() {
  m_categories.clear();
  const QString folder = Bundle::resourcePath() + QStringLiteral("/Templates");
  // The order here is the order in the list. Each name is both the folder to read and the name
  // shown, and a folder without templates adds no category.
  for (const char* name : {"Blank", "Scripts", "Certificates", "Education", "Creative", "Life Stories", "How To",
                           "Single Panels", "Classic"}) {
    if (m_excludeScripts && qstrcmp(name, "Scripts") == 0) continue;
    loadTemplateCategoryInFolder(folder, QString::fromUtf8(name));
  }
  m_hasUserCategory = false;
  const QString user = ZCKTemplateInfo::templatesPathForDomain(ZCKUserDomainMask);
  if (!user.isEmpty()) {
    const QFileInfo info(user);
    // The loader joins folder and name itself, so the path is split: "/A/User Templates" gives
    // "/A" and "User Templates". It is loaded after the built-in folders to be last.
    m_hasUserCategory = loadTemplateCategoryInFolder(info.path(), info.fileName(), tr("My Templates"));
  }
  // Copied before the insertion, so "All Templates" does not hold itself. The copy shares the
  // category objects, which lets one removal show in both places.
  std::vector<Ref<Object>> held(m_categories.begin(), m_categories.end());
  m_categories.insert(m_categories.begin(), ZCKMultipleTemplateCategory::categoryWithName(
                                                tr("All Templates"), iconForCategoryName(QStringLiteral("archivebox")).get(),
                                                std::move(held)));
}

bool ZCKTemplateSplitViewController::loadTemplateCategoryInFolder(const QString& folder, const QString& categoryName,
                                                                  const QString& displayName) {
  const QString path = folder + u'/' + categoryName;
  // A folder that cannot be listed counts as empty and so gives no category.
  QStringList names = FileManager::contentsOfDirectory(path).value_or(QStringList());
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  const QString userFolder = ZCKTemplateInfo::templatesPathForDomain(ZCKUserDomainMask);
  std::vector<Ref<Object>> templates;
  for (const QString& name : names) {
    const QString entry = path + u'/' + name;
    if (!ZCKTemplateInfo::isTemplateType(entry)) continue;
    Ref<ZCKTemplateInfo> info = ZCKTemplateInfo::create(QFileInfo(name).completeBaseName(), entry, nullptr);
    // The user's templates come from anywhere: one that does not read is shown damaged.
    if (!userFolder.isEmpty() && entry.startsWith(userFolder)) info->setCorrupt(!ZCKTemplateInfo::isReadableTemplate(entry));
    // The damaged mark must be set by now: a damaged template passes an empty path and gets the
    // general icon, and its preview files are not read.
    info->setThumbnail(iconForTemplateAtPath(info->isCorrupt() ? QString() : entry).get());
    templates.push_back(info);
  }
  // False means nothing was added, which is how the caller learns whether the last category is the
  // user's.
  if (templates.empty()) return false;
  m_categories.push_back(ZCKTemplateCategory::categoryWithName(
      displayName, iconForCategoryName(displayName).get(), std::move(templates)));
  return true;
}

Ref<RasterImage> ZCKTemplateSplitViewController::iconForCategoryName(const QString& name) {
  static const std::vector<std::pair<const char*, const char*>> symbols = {
      {"Scripts", "doc.plaintext"}, {"Blank", "doc"},      {"Certificates", "rosette"}, {"Education", "graduationcap"},
      {"Creative", "lightbulb"},    {"Life Stories", "map"}, {"How To", "1.circle"},    {"Single Panels", "photo"},
      {"Classic", "message"},       {"archivebox", "archivebox"}};
  QString symbol = QStringLiteral("doc");
  // Compared in translation because the loader passes the translated name; the built-in names in
  // the table are matched untranslated. "All Templates" is looked up by its symbol name, and a
  // name found nowhere keeps "doc".
  if (name == tr("My Templates")) symbol = QStringLiteral("heart");
  for (const auto& [category, image] : symbols)
    if (name == QLatin1String(category)) symbol = QString::fromLatin1(image);
  return imageWithSystemSymbolName(symbol, 20);
}

Ref<RasterImage> ZCKTemplateSplitViewController::iconForTemplateAtPath(const QString& path) {
  if (!path.isEmpty()) {
    // PNG is tried before TIFF; a preview that previewAt refuses falls through to the next choice.
    if (Ref<RasterImage> png = previewAt(path + QStringLiteral("/QuickLook/Thumbnail.png"))) return png;
    if (Ref<RasterImage> tiff = previewAt(path + QStringLiteral("/QuickLook/Thumbnail.tiff"))) return tiff;
  }
  return imageNamed(QStringLiteral("TemplateIcon"), 176);
}

void ZCKTemplateSplitViewController::chooseTemplate(Object*) {
  Window* window = view() ? view()->window() : nullptr;
  // Does nothing unless the view is in a window shown as a sheet.
  if (Window* parent = window ? sheetParent(window) : nullptr) endSheet(parent, window, ModalResponse(1));
}

QString ZCKTemplateSplitViewController::browserLabelForCategoryAtIndex(int64_t index) const {
  // Index 0 is "All Templates", where the grid asks for a choice instead of repeating the
  // category's name. An index out of range gives an empty label.
  if (index == 0) return tr("Choose a Template");
  ZCKTemplateCategory* category = categoryAtIndex(index);
  return category ? category->localizedName() : QString();
}

void ZCKTemplateSplitViewController::showTemplatesForCategoryAtIndex(int64_t index) {
  // Stored before the reload, so that the grid finds the new index when it asks for the selected
  // category.
  m_selectedCategory = index;
  m_browserViewController->reloadContent();
}

void ZCKTemplateSplitViewController::resetBrowser() {
  // Drops an index that may no longer exist. With 11 categories "My Templates" is at 10; once it
  // is removed, 10 are left and the last index is 9.
  m_selectedCategory = 0;
  m_categoryViewController->reloadAndSelectFirst();
}

void ZCKTemplateSplitViewController::deleteTemplateData(ZCKTemplateInfo* info) {
  // The file goes first: if it cannot be deleted, the template stays in the lists.
  if (!info || !m_hasUserCategory || !info->deleteData()) return;
  // Keeps the template alive through the removal, as the category may hold the last other
  // reference to it.
  Ref<ZCKTemplateInfo> keep(info);
  // Valid because m_hasUserCategory is true only while the user's category is the last one.
  ZCKTemplateCategory* user = m_categories.back().get();
  user->removeTemplate(info);
  if (!user->templates().empty()) return;
  // "All Templates" holds the emptied category too.
  m_categories.front()->removeTemplate(user);
  // Must follow the removal above, which still uses the pointer to this category.
  m_categories.pop_back();
  m_hasUserCategory = false;
  // Runs once the categories are final, since the list reloads from them.
  resetBrowser();
}

}  // namespace vg
