// The content controller of a document window: it holds the comic editor, the panes
// around it (inspector, element well, script editor), the toolbar's items, the export
// menu, the user defaults that change the canvas and style import, and it answers the
// window's document commands, its own and those of the comic editor.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVAppKit/Toolbars/ZVCustomToolbarItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ElementWell/ZCKElementWellViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/FormatBar/ZCKFormatBarViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/ZCKExporterDelegate.h"
#include "Platform/UI/Containers/SplitViewController.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Color;
class ImageHandle;
class MenuItem;
class OperationQueue;
class Popover;
class View;
class Window;
class ViewSettings;
class ZCKComicViewController;
class ZCKNSScriptViewController;
class ZCKPageSetupViewController;

inline const QString ZCKComicToolbarIdentifier = QStringLiteral("ZCKComicToolbar");
inline const QString ZCKScriptToolbarIdentifier = QStringLiteral("ZCKScriptToolbar");
inline const QString ZCKInspectorToolbarItemIdentifier = QStringLiteral("ZCKInspectorToolbarItemIdentifier");
inline const QString ZCKSaveDocumentToolbarItemIdentifier = QStringLiteral("ZCKSaveDocumentToolbarItemIdentifier");
inline const QString ZCKViewMenuToolbarItemIdentifier = QStringLiteral("ZCKViewMenuToolbarItemIdentifier");
inline const QString ZCKZoomMenuToolbarItemIdentifier = QStringLiteral("ZCKZoomMenuToolbarItemIdentifier");
inline const QString ZCKExportToolbarItemIdentifier = QStringLiteral("ZCKExportToolbarItemIdentifier");
inline const QString ZCKPageUpToolbarItemIdentifier = QStringLiteral("ZCKPageUpToolbarItemIdentifier");
inline const QString ZCKPageDownToolbarItemIdentifier = QStringLiteral("ZCKPageDownToolbarItemIdentifier");
inline const QString ZCKNewPageToolbarItemIdentifier = QStringLiteral("ZCKNewPageToolbarItemIdentifier");
inline const QString ZCKZoomInToolbarItemIdentifier = QStringLiteral("ZCKZoomInToolbarItemIdentifier");
inline const QString ZCKZoomOutToolbarItemIdentifier = QStringLiteral("ZCKZoomOutToolbarItemIdentifier");
inline const QString ZCKBringFrontToolbarItemIdentifier = QStringLiteral("ZCKBringFrontToolbarItemIdentifier");
inline const QString ZCKSendBackToolbarItemIdentifier = QStringLiteral("ZCKSendBackToolbarItemIdentifier");
inline const QString ZCKBringForwardToolbarItemIdentifier = QStringLiteral("ZCKBringForwardToolbarItemIdentifier");
inline const QString ZCKSendBackwardToolbarItemIdentifier = QStringLiteral("ZCKSendBackwardToolbarItemIdentifier");
inline const QString ZCKStyleToolbarItemIdentifier = QStringLiteral("ZCKStyleToolbarItemIdentifier");
inline const QString ZCKClipToolbarItemIdentifier = QStringLiteral("ZCKClipToolbarItemIdentifier");
inline const QString ZCKDontClipToolbarItemIdentifier = QStringLiteral("ZCKDontClipToolbarItemIdentifier");
inline const QString ZCKMakeLargerToolbarItemIdentifier = QStringLiteral("ZCKMakeLargerToolbarItemIdentifier");
inline const QString ZCKMakeSmallerToolbarItemIdentifier = QStringLiteral("ZCKMakeSmallerToolbarItemIdentifier");
inline const QString ZCKLockToolbarItemIdentifier = QStringLiteral("ZCKLockToolbarItemIdentifier");
inline const QString ZCKUnlockToolbarItemIdentifier = QStringLiteral("ZCKUnlockToolbarItemIdentifier");
inline const QString ZCKCaptureImageToolbarItemIdentifier = QStringLiteral("ZCKCaptureImageToolbarItemIdentifier");
inline const QString ZCKInstantAlphaToolbarItemIdentifier = QStringLiteral("ZCKInstantAlphaToolbarItemIdentifier");
inline const QString ZCKStartComicToolbarItemIdentifier = QStringLiteral("ZCKStartComicToolbarItemIdentifier");
inline const QString ZCKFormatScriptToolbarItemIdentifier = QStringLiteral("ZCKFormatScriptToolbarItemIdentifier");
// The font actions of the Bigger and Smaller items' tags.
constexpr int ZCKSizeUpFontAction = 3;
constexpr int ZCKSizeDownFontAction = 4;
// Templates and panel layouts the user saves, and the notice that the choosers reload.
inline const QString ZCKTemplateTypeExtension = QStringLiteral("xgtemplate");
inline const QString ZCKLayoutTypeExtension = QStringLiteral("xglayout");
inline const QString ZCKPageLayoutCreatedNotification = QStringLiteral("ZCKPageLayoutCreatedNotification");
// The inspector's tabs, in a comic document; a script-only one keeps only Format.
enum class InspectorTab { Images = 0, Format = 1, Document = 2 };
// The File menu's item whose submenu lists the exporters.
constexpr int64_t ZCKExportMenuItemTag = 999;
// The "topOffset" of the format bar: 0 while it shows, one bar's height less while hidden.
constexpr double ZCKFormatBarHeight = 24;

class ZCKDocumentViewController : public ZCKBaseDocumentViewController,
                                  public ToolbarDelegate,
                                  public ZVToolbarItemValidation,
                                  public ZCKExporterDelegate,
                                  public ZCKElementWellViewControllerDelegate {
  VG_OBJECT(ZCKDocumentViewController, ZCKBaseDocumentViewController)

 public:
  ZCKDocumentViewController();
  ~ZCKDocumentViewController() override;

  // Builds the comic editor and the panes of the frame.
  void loadView(const Rect& frame);
  // Before the window shows: comic or script editing prepared. Once it shows: the panes
  // as recorded, the user defaults followed, the window's frame restored. When it has
  // gone: the defaults no longer followed.
  void viewWillAppear();
  void viewDidAppear();
  void viewDidDisappear();
  // Starts the document's page-thumbnail refresh, which waits while a tool is busy.
  void startPageCleaning();
  // The comic toolbar, the export menu and the editing layout; or the script toolbar and
  // the Format inspector tab alone.
  void prepareForComicEditing();
  void prepareForScriptEditing();
  // The frame saved under "Document", else 1024 by 768 at (100, 100); on its screen.
  void _restoreWindowSettings();
  // A split view controller's sidebar: a script-only document toggles it.
  void updateSidebar(SplitViewController* sender);
  // A new document or the same one reverted: the comic editor shows its comic.
  void setDocument(ZCKBaseDocument* document) override;
  void revealPage(Page* page) override;
  void redisplayElements(const std::vector<Element*>& elements) override;
  ZCKComicViewController* comicViewController() const { return m_comicController.get(); }
  ZCKElementWellViewController* elementWellViewController() const { return m_elementWell.get(); }
  // A click on a well button adds its element at the insertion point, as a drop would.
  void elementWellControllerDidAddElementWithTag(ZCKElementWellViewController& well, int64_t tag) override;
  // The script pane's controller (a ZCKNSScriptViewController).
  ZCKNSScriptViewController* scriptEditorController() const { return m_scriptController.get(); }
  Toolbar* toolbar() const { return m_toolbar.get(); }
  // Whether a tool is busy with the user's input on the canvas.
  bool isRespondingToUserInput() const;

  // One or two pages per row; the canvas is laid out again.
  void twoPagesDisplay();
  void singlePageDisplay();
  void togglePageDisplayMode();

  // The window's document commands: this controller's and the comic editor's.
  using ZCKBaseDocumentViewController::performAction;
  bool handlesAction(const QString& action) const;
  bool performAction(const QString& action, Object* sender);
  bool validateUserInterfaceItem(const QString& action, Object* item);

  // Export (+Export.cpp): one item per exporter in the File menu's Export submenu, built
  // once per process (ZCKExporterFactory::availableExporters).
  static void loadExporterMenu();
  static void resetExporterMenuForTesting();
  // Shows the export sheet on the document window with the exporter (a class name of
  // the export menu) selected.
  void exportWithExporterClass(const QString& className);
  // The export sheet's controller while the sheet is up; the sheet ends with exportDidEnd.
  Object* exportersController() const { return m_exportersController.get(); }
  void exportDidEnd(Object* exportersController) override;

  // Page Setup… (+PageLayout.cpp): the page setup sheet when there is one, else the
  // document's page layout panel on the window.
  void runPageLayout(Object* sender);
  // Shows a new page setup sheet on the document window; false when there is no window.
  virtual bool showPageSetupSheet();
  // The page setup sheet's controller while the sheet is up.
  ZCKPageSetupViewController* pageSetupController() const { return m_pageSetupController.get(); }
  void dismissPageSetupSheet();

  // Style import (+Styles.cpp). The other comic's styles that this comic lacks are
  // added, undoably; the other document is read read-only and closed. False, with the
  // reason, when the file is no comic or its styles could not be taken.
  bool importStylesFromURL(const QString& path, Ref<Error>* error = nullptr);
  // Asks for the document with an open panel, imports, and shows a failure.
  void importStyles();
  void setStyleSourceChooser(std::function<QString()> chooser) { m_chooseStyleSource = std::move(chooser); }
  // The user's Documents folder: where the style import and the exports start.
  static QString documentsFolder();

  // Defaults (+Defaults.cpp): the window follows the user defaults of
  // ZCKDocumentViewController+Defaults.h while it is on screen.
  void addDefaultsObserving();
  void removeDefaultsObserving();
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  // Each applies one default; syncDefaults applies them all.
  void syncRulerUnits();
  void syncRulerOrigin();
  void syncSpacingGuidesColor();
  void syncGuidelinesColor();
  void syncCenteredComic();
  void syncDefaults();
  // The smart guides' colours: equal-spacing guides and alignment guides.
  Color* spacingGuidesColor() const { return m_spacingGuidesColor.get(); }
  void setSpacingGuidesColor(Color* color);
  Color* guidelinesColor() const { return m_guidelinesColor.get(); }
  void setGuidelinesColor(Color* color);

  // Panes (+Panes.cpp): the inspector beside the editing area, the element well beside
  // the editors, and the comic and script editors side by side or stacked. The inspector's
  // tabs, the element well and the script editor hold placeholders for now. Each change
  // is recorded in the comic's view settings, which the document saves with the comic.
  SplitViewController* mainSplitViewController() const { return m_mainSplit.get(); }
  SplitViewController* editingSplitViewController() const { return m_editingSplit.get(); }
  SplitViewController* scriptComicSplitViewController() const { return m_scriptComicSplit.get(); }
  TabView* inspectorTabView() const { return m_inspectorTabs.get(); }
  SplitViewItem* inspectorSplitViewItem() const;
  SplitViewItem* elementWellSplitViewItem() const;
  SplitViewItem* scriptEditorSplitViewItem() const;
  SplitViewItem* comicEditorSplitViewItem() const;
  bool inspectorIsVisible() const;
  bool elementWellIsVisible() const;
  bool scriptEditorIsVisible() const;
  bool comicEditorIsVisible() const;
  // Each pane item collapses exactly when it is not to be visible.
  void toggleInspector(bool visible);
  void toggleElementWell(bool visible);
  void toggleScriptEditor(bool visible);
  void toggleComicEditor(bool visible);
  void revealElementWell() { toggleElementWell(true); }
  void hideElementWell() { toggleElementWell(false); }
  void revealScriptEditor() { toggleScriptEditor(true); }
  void hideScriptEditor() { toggleScriptEditor(false); }
  void revealComicEditor() { toggleComicEditor(true); }
  void hideComicEditor() { toggleComicEditor(false); }
  // Records whether the element well shows.
  void saveElementWellVisibilityState();
  // The format bar above the panes, bound to the selection while it shows.
  // Its "topOffset" is 0 while it shows and -ZCKFormatBarHeight while hidden.
  ZCKFormatBarViewController* formatBarViewController() const { return m_formatBar.get(); }
  bool formatBarIsVisible() const;
  double formatBarTopOffset() const { return m_formatBarTopOffset; }
  void toggleFormatBar();
  // The window's content: the format bar over the panes.
  View* view() const { return m_view.get(); }
  // Shows the tab; the tab already shown hides or shows the inspector instead.
  void showInspectorTab(InspectorTab tab);
  void showInspectorNextTab();
  void showInspectorPreviousTab();
  // Side by side (comic editor left) or stacked (script editor on top).
  void setVerticalEditingLayout(bool vertical);
  // The toolbar's Images, Format and Document segments; the inspector's tab is selected
  // while the inspector shows.
  SegmentedControl* inspectorSegmentedControl() const { return m_inspectorSegments.get(); }
  // The segments' action: the clicked segment's tab.
  void inspectorSegmentClicked(Object* sender) { performPaneAction(QStringLiteral("inspectorSegmentClicked:"), sender); }
  template <class B> static void describe(B& b) {
    b.action("inspectorSegmentClicked:", &ZCKDocumentViewController::inspectorSegmentClicked);
  }
  // The panes as the view settings recorded them (a comic document), or the script
  // editor alone (a script-only one).
  void revealInitialEditingViews();
  void revealInitialComicEditingViews();
  void revealInitialScriptEditingViews();
  // A script-only document's inspector: the Format tab alone.
  void initializeScriptInspectorTabs();

  // The toolbars (+Toolbar.cpp): the comic toolbar for a comic document, the script
  // toolbar for a script-only one. Items show images; the Zoom item names the zoom.
  void initializeComicToolbar();
  void initializeScriptToolbar();
  Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& identifier, bool willBeInserted) override;
  QStringList allowedItemIdentifiers(Toolbar&) override;
  QStringList defaultItemIdentifiers(Toolbar&) override;
  // The items a toolbar may show and shows at first, by its identifier; none for others.
  QStringList toolbarAllowedItemIdentifiers(const Toolbar& toolbar) const;
  QStringList toolbarDefaultItemIdentifiers(const Toolbar& toolbar) const;
  // Selects or clears one of the inspector segments.
  void updateInspectorSegmentAtIndex(int index, bool selected);
  bool validateToolbarItem(ToolbarItem& item) override;
  // The menus the View and Zoom items pop up.
  Menu* viewToolbarItemMenu();
  Menu* zoomToolbarItemMenu();
  // The window the toolbar shows in, for sheets.
  Window* documentWindow() const;

  // The window's own commands (+Commands.cpp): the toolbar's menus and popovers, font size
  // steps, pictures from files, templates and layouts.
  static bool isWindowCommand(const QString& action);
  bool performWindowCommand(const QString& action, Object* sender);
  bool validateWindowCommand(const QString& action) const;
  // The style picker in a transient popover below the control (the canvas when none).
  void showStylePicker(View* anchor);
  Popover* stylePickerPopover() const { return m_stylePickerPopover.get(); }
  // New Page: the new-page chooser in a popover when the comic has template pages,
  // else a new page at once.
  void showTemplatePageChooser(View* anchor, Object* sender);
  Popover* newPagePopover() const { return m_newPagePopover.get(); }

  // Pictures (+Pictures.cpp): a picture on the clipboard becomes an image element, in the
  // selected panel or in the middle of the page; copy adds a PDF of the copied elements.
  bool insertNewImagesFromPasteboard(ZCKPasteboard& pasteboard) override;
  // Whether a pasted picture is still being decoded before it is placed.
  bool isReadingPastedPicture() const;
  void playSound(const QString& name) override;
  void copySelectedElementsToPasteboard(ZCKPasteboard& pasteboard) const override;

  // Fonts (+Fonts.cpp): a size step (ZCKSizeUpFontAction, ZCKSizeDownFontAction) or a font
  // conversion from the font panel, over the unlocked selected elements.
  void changeFont(int fontAction, const Element::FontConversion& convert = {});
  // Bold, Italic (font aspects 8 and 7) and Underline (9) of the Format menu: on for every
  // unlocked selected element with text, or off when the first of them has it already.
  void toggleFontAspect(int aspect);
  // The unlocked selected elements whose text has fonts.
  std::vector<Element*> selectedElementsWithFonts() const;

  // Templates and layouts (+Templates.cpp): asked on a sheet, then added to the user's
  // folder under a new name (the path written) or saved where the save panel says.
  static QString templatesPathForDomain();
  static QString layoutsPathForDomain();
  void saveDocumentAsTemplate();
  void savePageAsLayout();
  QString _addTemplate();
  void _saveTemplate();
  bool saveTemplateToPath(const QString& path);
  QString _addNewLayout();
  void _saveNewLayout();
  bool _saveLayoutToURL(const QString& path);
  // The save panel's answer for the layout: written when it was OK.
  void _savePageAsLayoutDidEnd(ModalResponse response, const QString& path);
  // Start Comic (+StartComic.cpp): a script-only document takes the comic of a template
  // the user chooses and keeps its script; the window turns to comic editing. False,
  // with the error presented, when the template cannot be read.
  void startComic();
  bool startComicFromTemplate(const QString& path);
  void setTemplatePathChooser(std::function<QString()> chooser) { m_chooseTemplatePath = std::move(chooser); }
  // Assign Styles (+AssignStyles.cpp): the sheet that maps the script's characters and
  // keyword tags to styles, kept until it ends; the question that offers it once a comic
  // was started.
  void assignStylesForScriptElements();
  void promptForScriptStyles();
  Object* assignStyleController() const { return m_assignStyleController.get(); }
  // Where a save panel's answer comes from instead (tests).
  void setSavePathChooser(std::function<QString()> chooser) { m_chooseSavePath = std::move(chooser); }

 protected:
  // The document type of a file whose styles are imported; the application answers.
  virtual QString typeForContentsOfURL(const QString& path) const;
  // The arrange tools palette; the application shows it.
  virtual void showArrangeTools(Object*) {}

 private:
  void buildPanes(const Rect& frame);
  // A pasted picture as an image element: covering the panel, else in the middle of the page.
  void placePastedPicture(ImageHandle* handle, Size size, Page* page, Panel* panel);
  void layoutFormatBar();
  Ref<ToolbarItem> makeInspectorItem();
  // The makers of the items, one per identifier, over the item table.
  Ref<ToolbarItem> makeToolbarItem(const QString& identifier);
  Ref<ToolbarItem> _configureSaveDocumentItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureViewMenuItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureZoomMenuItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureZoomInItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureZoomOutItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureExportItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureBringFrontItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureBringForwardItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureSendBackItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureSendBackwardItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureStyleItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureLockItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureUnlockItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureClipItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureDontClipItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureCaptureImageItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureInstantAlphaItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureMakeLargerItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureMakeSmallerItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configurePageUpItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configurePageDownItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureStartComicItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureFormatScriptItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureNewPageItemForIdentifier(const QString& identifier);
  Ref<ToolbarItem> _configureInspectorItemForIdentifier(const QString& identifier);
  void updateInspectorSegments();
  static bool isPaneAction(const QString& action);
  bool performPaneAction(const QString& action, Object* sender);
  bool validatePaneAction(const QString& action, Object* item);
  void recordPanes(const std::function<void(ViewSettings&)>& record);
  void updateMenuItemState(MenuItem& item) const;
  void installToolbar(const QString& identifier);
  void chooseSavePath(const QString& extension, const QString& name, std::function<void(const QString&)> done);

  Ref<ZCKComicViewController> m_comicController;
  Ref<OperationQueue> m_pictureReadingQueue;  // pasted pictures decoded before they are placed
  Ref<Toolbar> m_toolbar;
  Ref<SplitViewController> m_mainSplit;
  Ref<SplitViewController> m_editingSplit;
  Ref<SplitViewController> m_scriptComicSplit;
  Ref<ZCKElementWellViewController> m_elementWell;
  Ref<ViewController> m_comicEditor;
  Ref<ViewController> m_scriptEditor;
  Ref<ZCKNSScriptViewController> m_scriptController;
  Ref<TabView> m_inspectorTabs;
  Ref<SegmentedControl> m_inspectorSegments;
  Ref<View> m_view;
  Ref<ZCKFormatBarViewController> m_formatBar;
  double m_formatBarTopOffset = -ZCKFormatBarHeight;
  Ref<Object> m_exportersController;
  Ref<Object> m_assignStyleController;
  Ref<Color> m_spacingGuidesColor;
  Ref<Color> m_guidelinesColor;
  bool m_observingDefaults = false;
  std::function<QString()> m_chooseStyleSource;
  std::function<QString()> m_chooseSavePath;
  std::function<QString()> m_chooseTemplatePath;
  std::vector<Ref<TabViewItem>> m_scriptEditingHiddenTabs;
  Ref<Menu> m_viewMenu;
  Ref<Menu> m_zoomMenu;
  Ref<Popover> m_stylePickerPopover;
  Ref<ZCKPageSetupViewController> m_pageSetupController;
  Ref<Window> m_pageSetupSheet;
  Ref<Popover> m_newPagePopover;
};

}  // namespace vg
