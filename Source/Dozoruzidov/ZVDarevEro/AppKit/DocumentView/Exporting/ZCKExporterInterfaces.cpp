// The interface files of the export sheet and of each exporter's options (with the
// progress sheet every exporter shows while it writes), and the exporter made for
// each class of the export menu.
#include <QStringList>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKBookExporterViewControllers.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKExportersWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKPDFExporterViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ComboBox.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/ProgressIndicator.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

// Makes the options controller for an exporter class and gives it the description, comic and name
// that its other methods rely on; loadView, for one, reads the description without a check.
// Returns null for an unknown class name, for no comic, or for a described class that has no
// controller in the list below, so a new exporter needs a branch here as well as a description.
Ref<ZCKExporterViewController> ZCKExporterViewController::exporterForComic(const QString& className, Comic* comic,
                                                                           const QString& displayName) {
  const ZCKExporterDescription* description = ZCKExporterDescriptionForClass(className);
  if (!description || !comic) return nullptr;
  Ref<ZCKExporterViewController> exporter;
  if (className == u"ZCKPDF_Exporter") exporter = make<ZCKPDFExporterViewController>();
  else if (className == u"ZCKImageFile_Exporter") exporter = make<ZCKImageFileExporterViewController>();
  else if (className == u"ZCKEPub_Exporter") exporter = make<ZCKEPubExporterViewController>();
  else if (className == u"ZCKCBZ_Exporter") exporter = make<ZCKCBZExporterViewController>();
  if (!exporter) return nullptr;
  exporter->m_description = description;
  exporter->m_comic = Ref<Comic>(comic);
  exporter->m_displayName = displayName;
  return exporter;
}

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Shared by all the options views. Labels end at 20 + 140 = 160, 5 points before the controls at
// ControlX. Rows are placed by their y from the bottom edge, so the larger y is the higher row.
constexpr double Width = 480;
constexpr double LabelWidth = 140;
constexpr double ControlX = 165;

void addLabel(View* parent, const char* text, double y) {
  Ref<TextField> label = TextField::labelWithString(localized(text));
  // The 4 points centre an 18-point label on a 26-point menu: (26 - 18) / 2.
  label->setFrame(makeRect(20, y + 4, LabelWidth, 18));
  label->setAlignmentRight();
  parent->addSubview(label.get());
}

// The title is looked up for translation here, but the item texts are shown as they come, so
// callers translate them first. The tag carries the value that an item means.
Ref<PopUpButton> addMenuRow(View* parent, const char* title, double y,
                            const std::vector<std::pair<QString, int64_t>>& items) {
  addLabel(parent, title, y);
  Ref<PopUpButton> menu = PopUpButton::create(makeRect(ControlX, y, 180, 26));
  Ref<Menu> list = Menu::create();
  for (const auto& [text, tag] : items) {
    Ref<MenuItem> item = MenuItem::create(text);
    item->setTag(tag);
    list->addItem(item.get());
  }
  menu->setMenu(list.get());
  parent->addSubview(menu.get());
  return menu;
}

Ref<TextField> addTextRow(View* parent, const char* title, double y) {
  addLabel(parent, title, y);
  Ref<TextField> field = TextField::create(makeRect(ControlX, y, 280, 24));
  parent->addSubview(field.get());
  return field;
}

// The JPEG quality slider in a box of its own, which the file type shows or hides.
Ref<View> addQualityBox(View* parent, double y, Ref<Slider>* slider) {
  // The label and slider are placed in the box's own coordinates, so they move with it and hiding
  // the box hides the whole row. The slider goes back to the caller through the pointer, the box
  // as the result.
  Ref<View> box = View::create(makeRect(0, y, Width, 28));
  addLabel(box.get(), "Quality:", 0);
  *slider = Slider::create(makeRect(ControlX, 2, 200, 24), 0, 1, 0.5);
  box->addSubview(slider->get());
  Ref<TextField> low = TextField::labelWithString(localized("Best"));
  low->setFrame(makeRect(ControlX + 205, 6, 100, 18));
  box->addSubview(low.get());
  parent->addSubview(box.get());
  return box;
}

// "All pages" or "From n to m".
void addPageRangeRow(View* parent, ZCKExporterViewController* owner, double y) {
  addLabel(parent, "Pages:", y);
  Ref<Button> all = Button::create(makeRect(ControlX, y + 2, 90, 22), ButtonType::Radio, localized("All"));
  // setPageRange tells the two buttons apart by these tags: 0 for all pages, 1 for the range.
  all->setTag(0);
  Ref<Button> range = Button::create(makeRect(ControlX + 90, y + 2, 64, 22), ButtonType::Radio, localized("From:"));
  range->setTag(1);
  Ref<TextField> from = TextField::create(makeRect(ControlX + 156, y, 50, 24));
  Ref<TextField> toLabel = TextField::labelWithString(localized("to"));
  toLabel->setFrame(makeRect(ControlX + 210, y + 4, 24, 18));
  Ref<TextField> to = TextField::create(makeRect(ControlX + 236, y, 50, 24));
  // Both buttons send the same action, and setPageRange sets the state of both, so one is on and
  // the other off.
  for (Button* radio : {all.get(), range.get()}) {
    radio->setAction(QStringLiteral("setPageRange:"));
    radio->setTarget(owner);
  }
  for (View* view : {static_cast<View*>(all.get()), static_cast<View*>(range.get()), static_cast<View*>(from.get()),
                     static_cast<View*>(toLabel.get()), static_cast<View*>(to.get())})
    parent->addSubview(view);
  // Exporters that do not call this function keep null page fields; exportInWindow then takes the
  // whole comic.
  owner->setPageRangeOutlets(all.get(), range.get(), from.get(), to.get());
}

// The progress sheet: "Exporting page n of m", the bar and Cancel.
void buildProgressSheet(NibContext& c, ZCKExporterViewController* owner) {
  // Built together with the options but shown only when beginProgressSheet runs.
  Ref<PanelWindow> sheet = PanelWindow::create(makeRect(0, 0, 360, 110), WindowStyleTitled);
  c.add(sheet);
  sheet->setTitle(localized("Exporting"));
  View* content = sheet->contentView();
  Ref<TextField> item = TextField::labelWithString(localized("Exporting page"));
  item->setFrame(makeRect(20, 78, 120, 18));
  // This number, the count and the bar's range of 0 to 1 are only starting values;
  // beginProgressSheet puts in the real ones.
  Ref<TextField> current = TextField::labelWithString(QStringLiteral("1"));
  current->setFrame(makeRect(140, 78, 40, 18));
  current->setAlignmentRight();
  Ref<TextField> of = TextField::labelWithString(localized("of"));
  of->setFrame(makeRect(186, 78, 20, 18));
  Ref<TextField> count = TextField::labelWithString(QStringLiteral("1"));
  count->setFrame(makeRect(210, 78, 60, 18));
  Ref<ProgressIndicator> bar = ProgressIndicator::create(makeRect(20, 50, 320, 18), 0, 1);
  Ref<Button> cancel = Button::create(makeRect(250, 10, 90, 28), ButtonType::MomentaryPush, localized("Cancel"));
  // The name has to match the one registered in the controller's describe, which leads to cancel.
  cancel->setAction(QStringLiteral("cancel:"));
  cancel->setTarget(owner);
  // The Escape key.
  cancel->setKeyEquivalent(QStringLiteral("\x1b"));
  for (View* view : {static_cast<View*>(item.get()), static_cast<View*>(current.get()), static_cast<View*>(of.get()),
                     static_cast<View*>(count.get()), static_cast<View*>(bar.get()), static_cast<View*>(cancel.get())})
    content->addSubview(view);
  owner->setProgressOutlets(sheet.get(), item.get(), bar.get(), current.get(), count.get(), cancel.get());
}

// Calling setView is what makes the owner's view count as loaded, which loadView checks after the
// builder has run. The height is the caller's, to fit its rows.
Ref<View> makeOptionsView(NibContext& c, ZCKExporterViewController* owner, double height) {
  Ref<View> view = View::create(makeRect(0, 0, Width, height));
  c.add(view);
  owner->setView(view.get());
  return view;
}

// The resolution is both text and tag: 150 gives an item "150 dpi" with tag 150, so the choice can
// be read from the tag without parsing.
std::vector<std::pair<QString, int64_t>> dpiItems(std::initializer_list<int> values) {
  std::vector<std::pair<QString, int64_t>> items;
  for (int dpi : values) items.push_back({localized("%1 dpi").arg(dpi), dpi});
  return items;
}

void buildExportSheet(NibContext& c) {
  auto* owner = dynamic_cast<ZCKExportersWindowController*>(c.owner());
  constexpr double Height = 120;  // the options container starts empty
  Ref<PanelWindow> window = PanelWindow::create(makeRect(0, 0, Width, Height), WindowStyleTitled);
  c.add(window);
  window->setTitle(localized("Export"));
  View* content = window->contentView();
  // Starts without segments.
  Ref<SegmentedControl> exporters = SegmentedControl::create(makeRect(40, Height - 42, Width - 80, 28), {});
  // The margin below stretches, so the selector stays at the top edge when the window grows to fit
  // an exporter's options.
  exporters->setAutoresizingMask(ViewMinYMargin | ViewWidthSizable);
  exporters->setAction(QStringLiteral("selectExporter:"));
  content->addSubview(exporters.get());
  // Takes what is left between the button row and the selector, 120 - 52 - 52 = 16 points at
  // first, and absorbs the whole change when the window is resized.
  Ref<View> options = View::create(makeRect(0, 52, Width, Height - 52 - 52));
  options->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  content->addSubview(options.get());
  Ref<Button> cancel = Button::create(makeRect(Width - 200, 12, 90, 28), ButtonType::MomentaryPush, localized("Cancel"));
  cancel->setAction(QStringLiteral("cancel:"));
  cancel->setKeyEquivalent(QStringLiteral("\x1b"));
  Ref<Button> next = Button::create(makeRect(Width - 100, 12, 84, 28), ButtonType::MomentaryPush, localized("Next"));
  next->setAction(QStringLiteral("next:"));
  // Return presses Next, as Escape presses Cancel.
  next->setKeyEquivalent(QStringLiteral("\r"));
  for (Button* button : {cancel.get(), next.get()}) {
    // The margins above and to the left stretch, which holds the buttons in the lower right
    // corner.
    button->setAutoresizingMask(ViewMaxYMargin | ViewMinXMargin);
    content->addSubview(button);
  }
  // With an owner of another class the window is still built, but its controls are connected to
  // nothing.
  if (!owner) return;
  for (Control* control : {static_cast<Control*>(exporters.get()), static_cast<Control*>(cancel.get()),
                           static_cast<Control*>(next.get())})
    control->setTarget(owner);
  // The outlets go in before the window, so the controls are already known when setWindow runs.
  owner->setOutlets(exporters.get(), options.get(), next.get(), cancel.get());
  owner->setWindow(window.get());
}

void buildPDFOptions(NibContext& c) {
  auto* owner = dynamic_cast<ZCKPDFExporterViewController*>(c.owner());
  // An owner of another class gets no view; loadView notices and uses an empty one. The other
  // options builders do the same.
  if (!owner) return;
  Ref<View> view = makeOptionsView(c, owner, 84);
  // Tag 0 marks the original resolution, a value that none of the dpi items has.
  std::vector<std::pair<QString, int64_t>> items = {{localized("Original"), 0}};
  for (const auto& item : dpiItems({72, 150, 300, 600})) items.push_back(item);
  owner->setDPIMenu(addMenuRow(view.get(), "Image resolution:", 48, items).get());
  addPageRangeRow(view.get(), owner, 12);
  buildProgressSheet(c, owner);
}

void buildImageFileOptions(NibContext& c) {
  auto* owner = dynamic_cast<ZCKImageFileExporterViewController*>(c.owner());
  if (!owner) return;
  // Four rows, at 116, 82, 48 and 12 from top to bottom.
  Ref<View> view = makeOptionsView(c, owner, 152);
  Ref<PopUpButton> format = addMenuRow(view.get(), "Format:", 116,
                                       {{QStringLiteral("TIFF"), 0},
                                        {QStringLiteral("BMP"), 1},
                                        {QStringLiteral("GIF"), 2},
                                        {QStringLiteral("JPEG"), 3},
                                        {QStringLiteral("PNG"), 4},
                                        {QStringLiteral("JPEG 2000"), 5}});
  // A new format is reported at once, because the quality box depends on it; the resolution menu
  // below gets no action here.
  format->setAction(QStringLiteral("chooseFormat:"));
  format->setTarget(owner);
  Ref<PopUpButton> dpi = addMenuRow(view.get(), "Resolution:", 82, dpiItems({72, 96, 150, 200, 300, 400, 600}));
  Ref<Slider> quality;
  Ref<View> box = addQualityBox(view.get(), 48, &quality);
  addPageRangeRow(view.get(), owner, 12);
  // The box is passed along with the slider so that the owner can hide the label and slider
  // together.
  owner->setImageOutlets(format.get(), dpi.get(), quality.get(), box.get());
  buildProgressSheet(c, owner);
}

void buildEPubOptions(NibContext& c) {
  auto* owner = dynamic_cast<ZCKEPubExporterViewController*>(c.owner());
  if (!owner) return;
  // A book holds every page: no page range.
  Ref<View> view = makeOptionsView(c, owner, 152);
  Ref<TextField> title = addTextRow(view.get(), "Title:", 116);
  Ref<TextField> author = addTextRow(view.get(), "Author:", 82);
  addLabel(view.get(), "Genre:", 48);
  const QStringList genres = {localized("Action"),  localized("Adventure"), localized("Comedy"),
                              localized("Drama"),   localized("Fantasy"),   localized("Horror"),
                              localized("Manga"),   localized("Mystery"),   localized("Romance"),
                              localized("Science Fiction"), localized("Superhero"), localized("Western")};
  // A combo box also accepts typed text, so the genre is not limited to this list.
  Ref<ComboBox> genre = ComboBox::create(makeRect(ControlX, 48, 200, 26), genres);
  view->addSubview(genre.get());
  Ref<Slider> quality;
  Ref<View> box = addQualityBox(view.get(), 14, &quality);
  // No format or resolution menu: the controller class fixes both.
  owner->setImageOutlets(nullptr, nullptr, quality.get(), box.get());
  owner->setBookOutlets(title.get(), author.get(), genre.get());
  buildProgressSheet(c, owner);
}

void buildCBZOptions(NibContext& c) {
  auto* owner = dynamic_cast<ZCKCBZExporterViewController*>(c.owner());
  if (!owner) return;
  // An archive holds every page: no page range.
  Ref<View> view = makeOptionsView(c, owner, 50);
  Ref<Slider> quality;
  Ref<View> box = addQualityBox(view.get(), 14, &quality);
  owner->setImageOutlets(nullptr, nullptr, quality.get(), box.get());
  buildProgressSheet(c, owner);
}

}  // namespace

// loadView looks its interface up by the description's nibName, so the names of the options views
// below must equal those strings; with no match the exporter gets an empty view.
VG_REGISTER_INTERFACE("ZCKExportersWindowController", buildExportSheet);
VG_REGISTER_INTERFACE("ZCKPDF", buildPDFOptions);
VG_REGISTER_INTERFACE("ZCKImageFile", buildImageFileOptions);
VG_REGISTER_INTERFACE("ZCKEPub", buildEPubOptions);
VG_REGISTER_INTERFACE("ZCKCBZ", buildCBZOptions);

}  // namespace vg
