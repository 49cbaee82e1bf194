/*
 * Turns the format, resolution and quality controls into the options an image export is written
 * with. initializeUI fills the controls from the stored choices, the getters read them back with
 * fallbacks, exportOptions gathers them, and saveDefaults stores that same set. The image file
 * exporter adds limits of its own: it drops resolutions whose bitmap would be too large, does not
 * start when none is left, and asks before replacing a folder that holds something. Outlets have
 * to be set before initializeUI runs, as it passes over missing controls.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKImageExporterViewController.h"

#include <QDir>
#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Alert.h"

namespace vg {

VG_DEFINE_CLASS(ZCKImageExporterViewController)
VG_DEFINE_CLASS(ZCKImageFileExporterViewController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// Decides only whether the quality box shows; exportOptions passes the slider's value on for the
// other formats too.
bool qualityShownForFormat(int format) {
  return format == ZCKImageExporterViewController::JPEGFormat ||
         format == ZCKImageExporterViewController::JPEG2000Format;
}

// The largest page bitmap the renderer makes, a side and all of its bytes.
constexpr double MaxPixelSide = 30000;
// The byte limit can fail a page whose sides both pass: 20000 by 30000 pixels at 4 bytes each is
// 2,400,000,000 bytes.
constexpr double MaxPixelBytes = 2147483647.0;

}  // namespace

void ZCKImageExporterViewController::describe(ClassBuilder<ZCKImageExporterViewController>& b) {
  b.action("chooseFormat:", &ZCKImageExporterViewController::chooseFormat);
}

void ZCKImageExporterViewController::setImageOutlets(PopUpButton* format, PopUpButton* dpi, Slider* quality,
                                                     View* qualityBox) {
  m_formatMenu = Ref<PopUpButton>(format);
  m_dpiMenu = Ref<PopUpButton>(dpi);
  m_jpegQuality = Ref<Slider>(quality);
  m_jpegQualityBox = Ref<View>(qualityBox);
}

void ZCKImageExporterViewController::initializeUI() {
  ZCKExporterViewController::initializeUI();
  // Comes before the reads below, which would not see defaults registered later.
  ZCKRegisterExporterDefaults();
  const UserDefaults& defaults = UserDefaults::standardUserDefaults();
  int chosen = JPEGFormat;
  if (m_formatMenu) {
    if (const QString key = formatPreferenceKey(); !key.isEmpty())
      if (Value stored = defaults.objectForKey(key); !stored.isNil()) chosen = int(stored.toInt64());
    if (!m_formatMenu->selectItemWithTag(chosen)) {
      ZVLogWarn("Default image exporter format unknown : %d", chosen);
      if (!m_formatMenu->selectItemWithTag(JPEGFormat))
        ZVLogWarn("Image exporter format not found in the format menu : %d - %@", JPEGFormat,
                  m_formatMenu->itemTitles().join(QStringLiteral(", ")));
      // Set even when the menu lacks JPEG as well, so the quality box below goes by JPEG and not
      // by the unknown stored format.
      chosen = JPEGFormat;
    }
  }
  if (m_dpiMenu && m_dpiMenu->numberOfItems() > 0) {
    Value stored;
    if (const QString key = dpiPreferenceKey(); !key.isEmpty()) stored = defaults.objectForKey(key);
    // A stored resolution the menu lacks leaves the first one chosen.
    if (stored.isNil() || !m_dpiMenu->selectItemWithTag(stored.toInt64())) m_dpiMenu->selectItemAtIndex(0);
  }
  if (m_jpegQuality) {
    double quality = defaultQuality();
    if (const QString key = jpegQualityPreferenceKey(); !key.isEmpty())
      if (Value stored = defaults.objectForKey(key); !stored.isNil()) quality = stored.toDouble();
    m_jpegQuality->setDoubleValue(quality);
  }
  if (m_jpegQualityBox && m_formatMenu) m_jpegQualityBox->setHidden(!qualityShownForFormat(chosen));
}

void ZCKImageExporterViewController::chooseFormat(Object*) {
  if (m_jpegQualityBox) m_jpegQualityBox->setHidden(!qualityShownForFormat(format()));
  formatChanged();
}

int ZCKImageExporterViewController::format() const {
  // Tag 0 counts as a format here; only a missing menu or a negative tag falls back to JPEG.
  return m_formatMenu && m_formatMenu->selectedTag() >= 0 ? int(m_formatMenu->selectedTag()) : JPEGFormat;
}

int ZCKImageExporterViewController::dpi() const {
  // A resolution has to be above zero, so a tag of 0 gives 300, where format() would accept it.
  return m_dpiMenu && m_dpiMenu->selectedTag() > 0 ? int(m_dpiMenu->selectedTag()) : 300;
}

double ZCKImageExporterViewController::quality() const { return m_jpegQuality ? m_jpegQuality->doubleValue() : defaultQuality(); }

ZCKExportOptions ZCKImageExporterViewController::exportOptions() const {
  // Starts from the base's options, which carry the page range, and sets only the image fields on
  // top.
  ZCKExportOptions options = ZCKExporterViewController::exportOptions();
  options.fileType = ZCKExporterTypeToExtension(format());
  options.dpi = dpi();
  options.quality = quality();
  return options;
}

void ZCKImageExporterViewController::saveDefaults() {
  ZCKSaveExportOptionsToUserDefaults(exporterDescription().factoryName, exportOptions());
}

// Image files.

void ZCKImageFileExporterViewController::initializeUI() {
  // The base selects the stored resolution first, so the loop below can tell when it removes the
  // chosen one.
  ZCKImageExporterViewController::initializeUI();
  // Resolutions whose page bitmap is larger than the renderer makes are not offered.
  PopUpButton* menu = dpiMenu();
  const PageFormat* pageFormat = comic() ? comic()->pageFormat() : nullptr;
  if (!menu || !pageFormat) return;
  // Page sizes are in points, 72 to the inch: 612 by 792 points is 8.5 by 11 inches, which at 300
  // dpi makes 2550 by 3300 pixels and 33,660,000 bytes, well within the limits.
  const Size inches{pageFormat->size().width / 72.0, pageFormat->size().height / 72.0};
  // Goes from the last item to the first, so a removal shifts only items already checked.
  for (int i = menu->numberOfItems() - 1; i >= 0; --i) {
    const double dpi = double(menu->itemAtIndex(i)->tag());
    const double width = std::trunc(inches.width * dpi), height = std::trunc(inches.height * dpi);
    if (width <= MaxPixelSide && height <= MaxPixelSide && width * height * 4 <= MaxPixelBytes) {
      ZVLogInfo("dpi: %d and bitmap of size: %gx%g succeeded", int(dpi), width, height);
      continue;
    }
    ZVLogWarn("bitmap of size: %gx%g failed", width, height);
    // Read before the removal, which changes the indexes.
    const bool wasSelected = menu->indexOfSelectedItem() == i;
    menu->menu()->removeItemAtIndex(i);
    // The item was taken from the menu itself, so the button has to bring its title and selection
    // in line.
    menu->synchronizeTitlesAndSelectedItem();
    // The new choice may be too large as well and is then removed in its turn: with 150, 300 and
    // 600 in the menu, 600 chosen and only 150 fitting, the selection moves to 300 and then to
    // 150.
    if (wasSelected && menu->numberOfItems() > 0) menu->selectItemAtIndex(menu->numberOfItems() - 1);
  }
}

bool ZCKImageFileExporterViewController::exportInWindow(Window* window) {
  // Called for its effect: loading the options view runs initializeUI, which must have removed the
  // oversized resolutions before the items are counted.
  view();
  if (dpiMenu() && dpiMenu()->numberOfItems() == 0) {
    const PageFormat* pageFormat = comic() ? comic()->pageFormat() : nullptr;
    const Size size = pageFormat ? pageFormat->size() : Size{};
    ZVLogError("page size is too large to export: %gx%g pts", size.width, size.height);
    // The alert goes on the main window, and this path returns before the base's exportInWindow is
    // reached.
    setMainWindow(window);
    showAlert(localized("The page is too large"),
              localized("Your computer does not have the capacity to export images at this page size. Try making the "
                        "page smaller."));
    return false;
  }
  return ZCKExporterViewController::exportInWindow(window);
}

QStringList ZCKImageFileExporterViewController::savePanelFileTypes() const {
  // The one page of a one-page comic is a file of the type; any other export takes the
  // name as typed (a folder of pages, or a one-page range's file).
  if (comic() && comic()->pages().size() == 1) return {ZCKExporterTypeToExtension(format())};
  return {};
}

QString ZCKImageFileExporterViewController::failureMessage() const { return localized("Export to Image failed"); }

void ZCKImageFileExporterViewController::prepareForExport(const QString& path, const std::function<void()>& proceed) {
  const QFileInfo target(path);
  // Hidden and system entries count too, since replacing the folder would remove them as well. An
  // empty folder or a plain file is not asked about here.
  const bool holdsSomething =
      target.isDir() && !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  // With nothing to lose, or no window to hold the question, the export goes on at once.
  if (!holdsSomething || !mainWindow()) return proceed();
  auto alert = make<Alert>();
  alert->setAlertStyle(AlertStyle::Warning);
  alert->setMessageText(localized("\u201C%1\u201D already exists. Do you want to replace it?").arg(target.fileName()));
  alert->setInformativeText(localized("A folder with the same name already exists in \u201C%1\u201D. Replacing it will "
                                      "remove everything it holds.")
                                .arg(target.dir().dirName()));
  alert->addButtonWithTitle(localized("Replace"));
  alert->addButtonWithTitle(localized("Cancel"));
  setLastAlert(alert.get());
  // This method returns before the answer comes, so the callback keeps its own copies of the alert
  // and of proceed. Replace was added first and so answers with AlertFirstButtonReturn; on any
  // other answer proceed is not called and the export does not begin.
  alert->beginSheetModalForWindow(mainWindow(), [alert, proceed](ModalResponse code) {
    if (code == AlertFirstButtonReturn) proceed();
  });
}

}  // namespace vg
