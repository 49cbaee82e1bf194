/*
 * Connects image wells and their pop-up to the shared assets catalogue: counts, labels and
 * thumbnails are looked up by the well's asset type, and the well's value is mapped back to a
 * collection and item to show what is selected. A choice runs the other way: the value is updated
 * first, then the delegate is told, so the delegate finds the new value in place. The image well
 * adds two more sources, a chosen file and a drop, which become picture handles through the
 * comic's image manager. The comic is held weakly, and without one those two sources yield no
 * handle.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"

#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionViewItem.h"
#include "Dozoruzidov/ZVAppKit/Images/RasterImage+ZVAdditions.h"
#include "Dozoruzidov/ZVAppKit/Images/ZVImage+AppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAppKitBundledAssetsManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKAssetCollectionWell)
VG_DEFINE_CLASS(ZCKImageAssetCollectionWell)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
ZCKBundledAssetsManager& assets() { return ZCKAppKitBundledAssetsManager::sharedBundledAssetsManager(); }

// The first local file of the drag's URL list; other schemes are never read.
QString firstLocalFile(Pasteboard& pasteboard) {
  // An empty list gives an empty path here, which isReadablePictureFile turns down.
  return localFilesInFileURLList(pasteboard.dataForType(PasteboardTypeFileURL)).value(0);
}

// A picture file a reader takes and whose header is within the image layer's limits.
bool isReadablePictureFile(const QString& path) {
  // The check on the path comes first, so files that are not pictures are never opened.
  if (path.isEmpty() || !isPictureFile(path)) return false;
  Ref<Error> error;
  return ImageSource::createWithURL(path, &error) || ZVImage::fileNeedsConversion(path);
}

const QStringList& pictureDataTypes() {
  // The order is the order of preference: when a drag offers both, TIFF is taken before PNG.
  static const QStringList types{PasteboardTypeTIFF, PasteboardTypePNG};
  return types;
}

}  // namespace

// ---- Asset wells ---------------------------------------------------------------------

void ZCKAssetCollectionWell::describe(ClassBuilder<ZCKAssetCollectionWell>& b) {
  // The key goes through the Ref accessors, which keep the comic alive while a binding handles the
  // value.
  b.property("comic", &ZCKAssetCollectionWell::comicValue, &ZCKAssetCollectionWell::setComicValue);
}

Ref<ZCKAssetCollectionWell> ZCKAssetCollectionWell::create(const Rect& frame, int assetType) {
  auto well = make<ZCKAssetCollectionWell>();
  well->initWithFrame(frame);
  // The tag is the only place the asset type is stored; assetType() reads it back, so changing the
  // tag later changes which assets the well shows.
  well->setTag(assetType);
  return well;
}

// The lock ends with this call, so the pointer is good only while something else owns the comic.
// Use comicValue() to keep it alive for longer.
Comic* ZCKAssetCollectionWell::comic() const { return m_comic.lock().get(); }
void ZCKAssetCollectionWell::setComic(Comic* comic) { m_comic = WeakRef<Comic>(comic); }
Ref<Comic> ZCKAssetCollectionWell::comicValue() const { return m_comic.lock(); }
void ZCKAssetCollectionWell::setComicValue(Ref<Comic> comic) { setComic(comic.get()); }

Ref<ZVImageCollectionViewController> ZCKAssetCollectionWell::imageCollectionViewController() {
  Ref<ZVImageCollectionViewController> controller = ZVImageCollectionWell::imageCollectionViewController();
  size_t c = 0, i = 0;
  if (!controller) return controller;
  // The value is searched for each time the controller is asked for, so the pop-up follows changes
  // made to the value elsewhere.
  if (assets().hasBundledAssetOfTypeWithRepresentedObject(assetType(), representedObject(), &c, &i)) {
    // The collection is set before the item because the item index counts within the selected
    // collection.
    controller->setSelectedCollectionIndex(c);
    controller->setSelectedItemIndex(i);
  } else {
    controller->setSelectedItemIndex(size_t(-1));  // no item selected
  }
  return controller;
}

size_t ZCKAssetCollectionWell::itemOfChoiceInCollection(ZVImageCollectionViewController&, size_t collection) {
  size_t c = 0, i = 0;
  // A value found at collection 1, item 4 gives 4 when asked about collection 1, and the "no item"
  // index size_t(-1) for every other collection.
  if (assets().hasBundledAssetOfTypeWithRepresentedObject(assetType(), representedObject(), &c, &i) && c == collection) return i;
  return size_t(-1);
}

Ref<RasterImage> ZCKAssetCollectionWell::imageForRepresentedObject() {
  size_t c = 0, i = 0;
  if (!assets().hasBundledAssetOfTypeWithRepresentedObject(assetType(), representedObject(), &c, &i)) return nullptr;
  return nsImageForAssetOfType(assets(), assetType(), c, i);
}

size_t ZCKAssetCollectionWell::countOfCollectionsInImageCollectionViewController(ZVImageCollectionViewController&) {
  return assets().countOfCollectionsOfAssetsOfType(assetType());
}

QString ZCKAssetCollectionWell::imageCollectionViewControllerLabelForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                                       size_t collection) {
  return assets().labelForCollectionOfType(assetType(), collection);
}

Ref<RasterImage> ZCKAssetCollectionWell::imageCollectionViewControllerImageForCollectionAtIndex(
    ZVImageCollectionViewController&, size_t collection) {
  return nsImageForCollectionOfType(assets(), assetType(), collection);
}

size_t ZCKAssetCollectionWell::imageCollectionViewControllerCountOfItemsForCollectionAtIndex(
    ZVImageCollectionViewController&, size_t collection) {
  return assets().countOfAssetsOfType(assetType(), collection);
}

QString ZCKAssetCollectionWell::imageCollectionViewControllerLabelForItemAtIndex(ZVImageCollectionViewController&,
                                                                                 size_t item, size_t collection) {
  // For a filter, "3 Sepia" is shown as "Sepia", while "10 Sepia" stays whole because its second
  // character is not a space. The length test keeps label[1] within the string.
  QString label = assets().labelForAssetOfType(assetType(), collection, item);
  // Filters are ordered by a one-character prefix and a space, which are not shown.
  if (assetType() == 2 && label.size() > 1 && label[1] == u' ') label = label.mid(2);
  return label;
}

Ref<RasterImage> ZCKAssetCollectionWell::imageCollectionViewControllerImageForItemAtIndex(
    ZVImageCollectionViewController& controller, size_t item, size_t collection) {
  // Only the AppKit manager can draw in the background; with another kind the thumbnail is made
  // before this returns.
  auto* drawing = dynamic_cast<ZCKAppKitBundledAssetsManager*>(&assets());
  if (!drawing) return nsImageForAssetOfType(assets(), assetType(), collection, item);
  // The pop-up may be closed before the worker is done, so the completion must not keep the
  // controller alive or rely on its being there.
  WeakRef<ZVImageCollectionViewController> weak(&controller);
  Ref<ZVImage> ready =
      drawing->imageForAssetOfType(assetType(), collection, item, [weak, item, collection](Ref<ZVImage> image) {
        Ref<ZVImageCollectionViewController> shown = weak.lock();
        // The user may have switched collections meanwhile. Without this test, item 3 of
        // collection 0 arriving late would be put on item 3 of collection 1.
        if (!shown || !image || shown->selectedCollectionIndex() != collection) return;
        // There may be no cell for the item at that moment; the picture is then not placed by this
        // completion.
        auto* cell = shown->imagesSelector() ? dynamic_cast<ZVCollectionViewItem*>(
                                                   shown->imagesSelector()->itemAtIndexPath({0, int(item)}))
                                             : nullptr;
        if (cell && cell->imageView()) cell->imageView()->setImage(nsImage(*image).get());
      });
  // A null result leaves the cell without a picture until the completion above fills it in.
  return ready ? nsImage(*ready) : nullptr;
}

void ZCKAssetCollectionWell::selectionChangedForImageCollectionViewController(ZVImageCollectionViewController& controller) {
  // The comic goes along because some assets become picture handles that belong to it, while a
  // filter is stored by name.
  updateRepresentedObject(assets().representedObjectForAssetOfType(assetType(), controller.selectedCollectionIndex(),
                                                                   controller.selectedItemIndex(), comic()));
  tellDelegateOfSelectionChange();
}

void ZCKAssetCollectionWell::tellDelegateOfSelectionChange() {
  // The delegate is held for the length of the call, since its reaction to the change could
  // release it.
  Ref<Object> held(delegate());
  // The narrower interface is tried first and just one of the two is called, so a delegate that
  // implements both is told once.
  if (auto* d = dynamic_cast<ZCKAssetCollectionWellDelegate*>(held.get())) d->selectionChangedForImageCollectionWell(*this);
  else if (auto* full = dynamic_cast<ZVImageCollectionWellDelegate*>(held.get())) full->selectionChangedForImageCollectionWell(*this);
}

// ---- Image asset wells ---------------------------------------------------------------

void ZCKImageAssetCollectionWell::describe(ClassBuilder<ZCKImageAssetCollectionWell>& b) {
  // The name must match the action string given to the "Choose..." menu item, which finds this
  // method by it.
  b.action("chooseImage:", &ZCKImageAssetCollectionWell::chooseImage);
}

Ref<ZCKImageAssetCollectionWell> ZCKImageAssetCollectionWell::create(const Rect& frame, int assetType) {
  auto well = make<ZCKImageAssetCollectionWell>();
  // The set-up of the base class's create() is repeated here because that one would make a plain
  // asset well.
  well->initWithFrame(frame);
  well->setTag(assetType);
  // These are the types performDragOperation can read: a file list, or picture data as TIFF or
  // PNG.
  registerForDraggedTypes(well.get(), {PasteboardTypeFileURL, PasteboardTypeTIFF, PasteboardTypePNG});
  return well;
}

void ZCKImageAssetCollectionWell::customizeMenuForImageCollectionViewController(Menu& menu,
                                                                               ZVImageCollectionViewController& controller) {
  menu.addItem(MenuItem::separatorItem().get());
  Ref<MenuItem> choose = MenuItem::create(localized("Choose..."), QStringLiteral("chooseImage:"), QString());
  // The explicit target brings the action to this well, whichever view shows the menu.
  choose->setTarget(this);
  menu.addItem(choose.get());
  ZVImageCollectionWell::customizeMenuForImageCollectionViewController(menu, controller);
}

void ZCKImageAssetCollectionWell::chooseImage(Object*) {
  if (m_chooser) {
    const QString path = m_chooser();
    // An empty path counts as a cancelled choice and leaves the value alone, as closing the panel
    // without OK does.
    if (!path.isEmpty()) takePictureFile(path);
    return;
  }
  Ref<OpenPanel> panel = OpenPanel::openPanel();
  panel->setAllowsMultipleSelection(false);
  panel->setCanChooseFiles(true);
  panel->setCanChooseDirectories(false);
  panel->setPrompt(localized("Choose an image file"));
  panel->setAllowedFileTypes(ZVImage::supportedExtensions());
  // The panel is held strongly so that its paths can still be read at the end, but the well only
  // weakly, as it may be gone by the time the sheet closes.
  WeakRef<ZCKImageAssetCollectionWell> weak(this);
  auto ended = [panel, weak](ModalResponse response) {
    Ref<ZCKImageAssetCollectionWell> self = weak.lock();
    if (self && response == ModalResponseOK && !panel->paths().isEmpty()) self->takePictureFile(panel->paths().front());
  };
  // A well outside any window has nothing to attach a sheet to, so the panel runs modally and its
  // answer goes through the same handler.
  if (Window* w = window()) panel->beginSheetModalForWindow(w, ended);
  else ended(panel->runModal());
}

void ZCKImageAssetCollectionWell::takePictureFile(const QString& path) {
  ImageManager* images = comic() ? comic()->imageManager() : nullptr;
  // A missing comic, an unreadable file and a refused one all end in an empty value, and the
  // delegate is told of that too. A failed drop, in contrast, keeps the old value.
  Ref<ImageHandle> handle = images && isReadablePictureFile(path) ? images->trackImageAtLocation(path) : nullptr;
  updateRepresentedObject(handle ? Value(handle) : Value());
  tellDelegateOfSelectionChange();
}

unsigned ZCKImageAssetCollectionWell::draggingEntered(DraggingInfo& info) {
  if (!isEnabled()) return DragOperationNone;
  Pasteboard& pasteboard = info.draggingPasteboard();
  // Only a quick test is made while the drag hovers; the file's header is read at the drop, which
  // can therefore still refuse what was welcomed here.
  if (ZVImage::isImageURL(firstLocalFile(pasteboard))) return DragOperationCopy;
  return pasteboard.availableTypeFromArray(pictureDataTypes()).isEmpty() ? DragOperationNone : DragOperationCopy;
}

bool ZCKImageAssetCollectionWell::performDragOperation(DraggingInfo& info) {
  ImageManager* images = comic() ? comic()->imageManager() : nullptr;
  // Checked again because a drop needs a comic to own the picture, which draggingEntered does not
  // ask for.
  if (!images || !isEnabled()) return false;
  Pasteboard& pasteboard = info.draggingPasteboard();
  Ref<ImageHandle> handle;
  const QString file = firstLocalFile(pasteboard);
  if (isReadablePictureFile(file)) handle = images->trackImageAtLocation(file);
  const QString type = pasteboard.availableTypeFromArray(pictureDataTypes());
  // The file is preferred and the data is the fallback: a drag with an unreadable file and PNG
  // data is still taken, stored from the data with the extension "png".
  if (!handle && !type.isEmpty()) {
    const QByteArray data = pasteboard.dataForType(type);
    // Data the image layer refuses (unreadable, or too large from its header) is never kept.
    if (ImageSource::createWithData(data))
      handle = images->cacheImageData(data, type == PasteboardTypePNG ? QStringLiteral("png") : QStringLiteral("tiff"));
  }
  // Returning here leaves both the value and the delegate untouched.
  if (!handle) return false;
  updateRepresentedObject(Value(handle));
  tellDelegateOfSelectionChange();
  return true;
}

Ref<RasterImage> ZCKImageAssetCollectionWell::imageForRepresentedObject() {
  // The handle's own picture comes first, which covers pictures that are not built in; a value
  // without one falls back to the thumbnail of a built-in asset.
  Ref<ImageHandle> handle = representedObject().asRef<ImageHandle>();
  Ref<ZVImage> image = handle ? handle->image() : nullptr;
  return image ? nsImage(*image) : ZCKAssetCollectionWell::imageForRepresentedObject();
}

}  // namespace vg
