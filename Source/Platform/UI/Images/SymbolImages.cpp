/*
 * Turns a symbol name or a resource name into a square RasterImage by way of QIcon. A symbol name
 * leads through a fixed table to a list of icon names, and the first that the current or fallback
 * theme has is drawn; a resource name is looked for as a file in the Images folder. Both ways end
 * in imageFromIcon. The theme settings are process-wide Qt state, prepared once before the first
 * symbol lookup. A null result means that nothing was found or that it could not be drawn.
 */
#include "Platform/UI/Images/SymbolImages.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapImage.h"

namespace vg {

namespace {

// The theme Debian's adwaita-icon-theme installs; its icons are the "-symbolic" ones.
const QString FallbackIconTheme = QStringLiteral("Adwaita");

// Each list is in order of preference and holds plain names: the lookup adds the "-symbolic"
// ending itself, so an entry written with it would also be searched with the ending doubled.
// Symbols may share an icon, as "paintbrush" and "paintpalette" share color-select. The table is
// built at the first call and handed out by reference.
const QHash<QString, QStringList>& symbolIconNames() {
  static const QHash<QString, QStringList> table = {
      {QStringLiteral("shield.lefthalf.fill"), {QStringLiteral("document-save")}},
      {QStringLiteral("sidebar.squares.leading"), {QStringLiteral("sidebar-show"), QStringLiteral("view-dual")}},
      {QStringLiteral("chevron.down"), {QStringLiteral("pan-down"), QStringLiteral("go-down")}},
      {QStringLiteral("arrow.triangle.branch"), {QStringLiteral("document-send"), QStringLiteral("send-to")}},
      {QStringLiteral("arrow.up.doc"), {QStringLiteral("go-up")}},
      {QStringLiteral("arrow.down.doc"), {QStringLiteral("go-down")}},
      {QStringLiteral("plus.square"), {QStringLiteral("document-new"), QStringLiteral("list-add")}},
      {QStringLiteral("plus.magnifyingglass"), {QStringLiteral("zoom-in")}},
      {QStringLiteral("minus.magnifyingglass"), {QStringLiteral("zoom-out")}},
      {QStringLiteral("square.3.stack.3d.top.fill"), {QStringLiteral("go-top")}},
      {QStringLiteral("square.3.stack.3d.bottom.fill"), {QStringLiteral("go-bottom")}},
      {QStringLiteral("square.2.stack.3d.top.fill"), {QStringLiteral("go-up")}},
      {QStringLiteral("square.2.stack.3d.bottom.fill"), {QStringLiteral("go-down")}},
      // Not "preferences-desktop-appearance": the fallback theme's is drawn from nine embedded
      // 1024 x 800 bitmaps, seconds of work before the first window shows.
      {QStringLiteral("paintbrush"), {QStringLiteral("color-select")}},
      {QStringLiteral("textformat.size.larger"), {QStringLiteral("format-font-size-more"), QStringLiteral("value-increase")}},
      {QStringLiteral("textformat.size.smaller"), {QStringLiteral("format-font-size-less"), QStringLiteral("value-decrease")}},
      {QStringLiteral("lock"), {QStringLiteral("changes-prevent"), QStringLiteral("system-lock-screen")}},
      {QStringLiteral("lock.open"), {QStringLiteral("changes-allow")}},
      {QStringLiteral("camera.badge.ellipsis"), {QStringLiteral("camera-photo"), QStringLiteral("camera-web")}},
      {QStringLiteral("wand.and.stars"), {QStringLiteral("edit-select"), QStringLiteral("object-select")}},
      {QStringLiteral("hammer"), {QStringLiteral("applications-engineering"), QStringLiteral("system-run")}},
      {QStringLiteral("doc.plaintext"), {QStringLiteral("format-text-plaintext"), QStringLiteral("text-x-generic")}},
      {QStringLiteral("photo.on.rectangle.angled"), {QStringLiteral("image-x-generic"), QStringLiteral("insert-image")}},
      {QStringLiteral("doc.badge.gearshape"), {QStringLiteral("document-properties")}},
      {QStringLiteral("printer"), {QStringLiteral("document-print")}},
      {QStringLiteral("paintpalette"), {QStringLiteral("color-select"), QStringLiteral("preferences-color")}},
      {QStringLiteral("textformat"), {QStringLiteral("font-select"), QStringLiteral("preferences-desktop-font")}},
      {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
      // The template chooser's categories.
      {QStringLiteral("doc"), {QStringLiteral("x-office-document"), QStringLiteral("text-x-generic")}},
      {QStringLiteral("rosette"), {QStringLiteral("starred"), QStringLiteral("emblem-default")}},
      {QStringLiteral("graduationcap"), {QStringLiteral("accessories-dictionary"), QStringLiteral("help-browser")}},
      {QStringLiteral("lightbulb"), {QStringLiteral("emoji-objects"), QStringLiteral("dialog-information")}},
      {QStringLiteral("map"), {QStringLiteral("find-location"), QStringLiteral("emoji-travel")}},
      {QStringLiteral("1.circle"), {QStringLiteral("view-list-ordered"), QStringLiteral("view-list")}},
      {QStringLiteral("photo"), {QStringLiteral("image-x-generic"), QStringLiteral("emblem-photos")}},
      {QStringLiteral("message"), {QStringLiteral("mail-unread"), QStringLiteral("face-smile")}},
      {QStringLiteral("heart"), {QStringLiteral("emblem-favorite"), QStringLiteral("user-bookmarks")}},
      {QStringLiteral("archivebox"), {QStringLiteral("package-x-generic"), QStringLiteral("folder-templates")}},
      // The photos and files browsers' source lists.
      {QStringLiteral("house"), {QStringLiteral("user-home"), QStringLiteral("go-home")}},
      {QStringLiteral("camera"), {QStringLiteral("folder-pictures"), QStringLiteral("camera-photo")}},
      {QStringLiteral("arrow.down.circle"), {QStringLiteral("folder-download"), QStringLiteral("go-down")}},
      {QStringLiteral("folder"), {QStringLiteral("folder")}},
      {QStringLiteral("internaldrive"), {QStringLiteral("drive-harddisk")}},
      {QStringLiteral("rectangle.stack"), {QStringLiteral("view-grid"), QStringLiteral("folder-pictures")}},
      {QStringLiteral("photo.on.rectangle"), {QStringLiteral("image-x-generic"), QStringLiteral("folder-pictures")}},
      {QStringLiteral("clock"), {QStringLiteral("document-open-recent"), QStringLiteral("appointment-soon")}},
      {QStringLiteral("pano"), {QStringLiteral("view-wrapped"), QStringLiteral("image-x-generic")}},
      {QStringLiteral("display"), {QStringLiteral("video-display"), QStringLiteral("computer")}},
  };
  return table;
}

// Whether the desktop has no icon theme of its own (a bare X server, Qt's offscreen
// platform), so that the fallback theme draws every icon.
bool onFallbackTheme() {
  // Asked at each lookup and not stored, so a change of theme while running counts from the next
  // symbol on. "hicolor" is included because prepareIconTheme sets that name when there was none.
  const QString theme = QIcon::themeName();
  return theme.isEmpty() || theme == QLatin1String("hicolor") || theme == FallbackIconTheme;
}

// The fallback theme behind the desktop's; without a desktop theme the icon folders of
// the data directories are searched too, as a desktop would.
void prepareIconTheme() {
  // The static runs the lambda at the first call alone; later calls leave the theme settings as
  // they find them.
  static const bool prepared = [] {
    QStringList paths = QIcon::themeSearchPaths();
    // Folders are appended, so the ones Qt already searches keep precedence, and a folder already
    // listed is not added again.
    for (const QString& path :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
      if (!paths.contains(path)) paths << path;
    QIcon::setThemeSearchPaths(paths);
    // A fallback theme chosen earlier stays; only an empty name or hicolor is replaced.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
      QIcon::setFallbackThemeName(FallbackIconTheme);
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
    return true;
  }();
  (void)prepared;
}

// Asks the icon for twice as many pixels as points but keeps the image's size in points: 32 points
// ask for 64 x 64 pixels, which at that size makes 144 dpi. The result is null for a null icon, a
// null pixmap or a bitmap that could not be made.
Ref<RasterImage> imageFromIcon(const QIcon& icon, double points) {
  if (icon.isNull()) return nullptr;
  // The cast drops a fraction: 12.3 points ask for 24 pixels.
  const int pixels = int(points * 2);  // sharp on a doubled screen too
  QPixmap pixmap = icon.pixmap(pixels, pixels);
  if (pixmap.isNull()) return nullptr;
  Ref<BitmapImage> bitmap = BitmapImage::create(pixmap.toImage());
  return bitmap ? RasterImage::createWithBitmap(bitmap.get(), Size{points, points}) : nullptr;
}

}  // namespace

// QHash::value gives an empty list for an unknown symbol, so the loop in imageWithSystemSymbolName
// does not run and the result is null.
QStringList iconNamesForSymbolName(const QString& symbolName) { return symbolIconNames().value(symbolName); }

// Both forms of a name are tried before the next name, so the table's order outranks the form. For
// "lock" on the fallback theme the order is changes-prevent-symbolic, changes-prevent,
// system-lock-screen-symbolic, system-lock-screen; on another desktop theme each pair is swapped.
// The first name found decides the result, even when drawing it gives null.
Ref<RasterImage> imageWithSystemSymbolName(const QString& symbolName, double points) {
  // Must come before hasThemeIcon below, which depends on the search paths and the fallback set
  // here.
  prepareIconTheme();
  // A desktop theme's own icons first; the fallback theme's symbolic ones all match.
  const bool symbolicFirst = onFallbackTheme();
  for (const QString& name : iconNamesForSymbolName(symbolName)) {
    const QString symbolic = name + QStringLiteral("-symbolic");
    for (const QString& candidate : {symbolicFirst ? symbolic : name, symbolicFirst ? name : symbolic})
      if (QIcon::hasThemeIcon(candidate)) return imageFromIcon(QIcon::fromTheme(candidate), points);
  }
  return nullptr;
}

Ref<RasterImage> imageNamed(const QString& name, double points) {
  // Names are the application's own; one with a path separator is no resource.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) return nullptr;
  const QString folder = Bundle::resourcePath() + QStringLiteral("/Images/");
  // The order matters: a vector file can be drawn for whatever size is asked, so it wins over a
  // bitmap of the same name.
  for (const char* extension : {".svg", ".png"}) {
    const QString path = folder + name + QLatin1String(extension);
    // The check lets a missing .svg, or a folder of that name, lead on to the .png; once a file
    // exists, its result is final.
    if (QFileInfo(path).isFile()) return imageFromIcon(QIcon(path), points);
  }
  return nullptr;
}

}  // namespace vg
