/*
 * Presents a package folder as one image: the tree comes from the layer list, the picture from the
 * root layer's composite PNG. Opening runs readRootLayer() and then rootLayerChanged(), which
 * links the layers to this object and settles dpi and pixel size. The root is swapped under
 * m_rootLock; other methods take their own reference through rootLayer() and work on it without
 * that lock. cleanup() asks the tree which PNG names still belong to it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapLayer.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/ImageIO/ImageSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVLayeredBitmapImageRep)

ZVLayeredBitmapImageRep::ZVLayeredBitmapImageRep() = default;
ZVLayeredBitmapImageRep::~ZVLayeredBitmapImageRep() = default;

// The match is case-sensitive and looks at the last suffix: "a.zvlayered" passes, "a.ZVLAYERED"
// and "a.zvlayered.bak" do not. The disk is not consulted.
bool ZVLayeredBitmapImageRep::canInitWithURL(const QString& path) {
  return QFileInfo(path).suffix() == QLatin1String("zvlayered");
}

Ref<ZVLayeredBitmapImageRep> ZVLayeredBitmapImageRep::initByReferencingURL(const QString& path) {
  ZVFileBitmapImageRep::initByReferencingURL(path);
  if (!rootLayer()) readRootLayer();
  return Ref<ZVLayeredBitmapImageRep>(this);
}

bool ZVLayeredBitmapImageRep::ensureFolder(Ref<Error>* error) {
  if (QFileInfo(m_URL).isDir()) return true;
  Ref<Error> failure;
  if (FileManager::createDirectory(m_URL, true, &failure)) return true;
  ZVLogError("Can't create directory at %@ - error = %@", m_URL, failure ? failure->description() : QString());
  if (error) *error = failure;
  return false;
}

Ref<ZVLayeredBitmapLayer> ZVLayeredBitmapImageRep::rootLayer() const {
  // The lock covers just the copying of the reference. The caller's copy keeps the old tree alive
  // if another thread sets a new root meanwhile.
  std::lock_guard lock(m_rootLock);
  return m_rootLayer;
}

void ZVLayeredBitmapImageRep::setRootLayer(ZVLayeredBitmapLayer* layer) {
  std::lock_guard lock(m_rootLock);
  m_rootLayer = layer;
}

void ZVLayeredBitmapImageRep::updateRootLayer(ZVLayeredBitmapLayer* layer) {
  // The root must be set first, because rootLayerChanged() fetches it through rootLayer().
  // setRootLayer() alone leaves dpi, pixel size and the layers' links as they were.
  setRootLayer(layer);
  rootLayerChanged();
}

void ZVLayeredBitmapImageRep::readRootLayer() {
  ZVLayeredBitmapLayer::registerArchiveNames();
  Ref<ZVLayeredBitmapLayer> root;
  QString layersPath = m_URL + QLatin1Char('/') + layersFileName();
  if (QFileInfo(layersPath).isFile()) {
    Value value = ZVXMLUnarchiver::unarchiveObjectWithFileCustomNamespacePrefixUrlWarnings(layersPath, QString(), QString(), nullptr);
    root = value.asRef<ZVLayeredBitmapLayer>();
    // Loops must be gone before rootLayerChanged(), whose walks down the tree recurse without a
    // check of their own.
    if (root) root->breakCycles();
  }
  // A missing list, an unreadable one and one whose top object is not a layer all end here, so a
  // root is set in every case.
  if (!root) root = ZVLayeredBitmapLayer::groupLayerWithUUID(QStringLiteral("root"));
  setRootLayer(root.get());
  rootLayerChanged();
}

void ZVLayeredBitmapImageRep::rootLayerChanged() {
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  if (!root) return;
  // Cleared before attachToImageRep(), where a layer attaches its own mask only if it has no
  // superlayer. compositeExtent() also recognises the root by this.
  root->m_superlayer = nullptr;
  root->attachToImageRep(this);
  if (root->dpi() == 0) {
    // Guess from the first layer whose content and extent both have a width.
    std::vector<Ref<ZVLayeredBitmapLayer>> order{root};
    // Pre-order: the root is tried first and each layer comes before its sublayers. Mask layers
    // are not collected.
    std::function<void(ZVLayeredBitmapLayer*)> collect = [&](ZVLayeredBitmapLayer* layer) {
      for (const auto& sublayer : layer->sublayers()) {
        order.push_back(sublayer);
        collect(sublayer.get());
      }
    };
    collect(root.get());
    for (const auto& layer : order) {
      Ref<ZVImage> content = layer->content();
      if (content && content->size().width > 0 && layer->extent().size.width > 0 && std::isfinite(layer->extent().size.width)) {
        // Content 600 wide over an extent 144 wide gives round(600 * 72 / 144) = 300 dpi.
        root->setDpi(float(std::round(content->size().width * 72 / layer->extent().size.width)));
        ZVLogWarn("Guessed dpi for %@ : %f", QFileInfo(m_URL).fileName(), double(root->dpi()));
        break;
      }
    }
  }
  // The dpi is still 0 when no layer had usable widths or the guess rounded down to 0. The values
  // already in m_dpiX and m_dpiY then stay and still determine the pixel size.
  if (root->dpi() > 0) {
    m_dpiX = root->dpi();
    m_dpiY = root->dpi();
  }
  updatePixelSize();
}

void ZVLayeredBitmapImageRep::updatePixelSize() {
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  if (!root) return;
  // Layer sizes count 72 units to the inch: a root 144 wide at 300 dpi is 144 * 300 / 72 = 600
  // pixels wide.
  setPixelSize({root->size().width * m_dpiX / 72, root->size().height * m_dpiY / 72});
}

void ZVLayeredBitmapImageRep::setDpiX(double dpi) {
  if (!isUsableDpi(dpi)) return;
  ZVFileBitmapImageRep::setDpiX(dpi);
  // The root must carry the new dpi too, since its value is the one archived and the one
  // rootLayerChanged() copies back over m_dpiX.
  if (Ref<ZVLayeredBitmapLayer> root = rootLayer()) root->setDpi(float(dpi));
  updatePixelSize();
}

bool ZVLayeredBitmapImageRep::writeRootLayerWithError(ZVLayeredBitmapLayer* layer, Ref<Error>* error) {
  // Having no layer counts as success; neither the folder nor an existing list is touched.
  if (!layer) return true;
  if (!ensureFolder(error)) return false;
  ZVLayeredBitmapLayer::registerArchiveNames();
  QString layersPath = m_URL + QLatin1Char('/') + layersFileName();
  ZVXMLArchiver archiver;
  archiver.encodeRootObject(Value(Ref<Object>(layer)));
  if (!archiver.writeToFileAtomically(layersPath, true)) {
    ZVLogError("Can't write layers at %@", layersPath);
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, layersPath);
    return false;
  }
  return true;
}

bool ZVLayeredBitmapImageRep::writeRootLayerWithError(Ref<Error>* error) { return writeRootLayerWithError(rootLayer().get(), error); }

bool ZVLayeredBitmapImageRep::save(Ref<Error>* error) {
  bool ok = writeRootLayerWithError(error);
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  if (root && !root->hasCompositeContent()) {
    Ref<ZVImage> composite = root->compositeContent();
    ok = root->updateCompositeWithImageExtent(composite.get(), root->compositeExtent(), error) && ok;
  }
  purge();
  return ok;
}

bool ZVLayeredBitmapImageRep::cleanup(Ref<Error>* error) {
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  if (!root || m_URL.isEmpty()) return true;
  // Only a package we wrote is tidied: without its layer list the folder may be
  // something else.
  if (!QFileInfo(m_URL + QLatin1Char('/') + layersFileName()).isFile()) return true;
  QDir folder(m_URL);
  if (!folder.exists()) {
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotEnterFolder, m_URL);
    return false;
  }
  // The names to keep come from the tree in memory, not from the list on disk, so the images of a
  // layer just removed from the tree count as unused.
  QStringList used = root->usedPaths();
  QSet<QString> usedSet(used.begin(), used.end());
  bool ok = true;
  QString packageName = QFileInfo(m_URL).fileName();
  const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    // This must be the same normal form as in usedPaths(), or an equal name stored with decomposed
    // characters would look unused.
    QString name = entry.fileName().normalized(QString::NormalizationForm_C);
    if (name == layersFileName() || usedSet.contains(name)) continue;
    // Only regular PNG files are ours to delete; links and other files stay.
    if (entry.isSymLink() || !entry.isFile() || entry.suffix().toLower() != QLatin1String("png")) continue;
    ZVLogDebug("Delete unused file %@/%@", packageName, name);
    Ref<Error> failure;
    // Deletes by the path as listed, not by the normalized name. A failure does not end the loop:
    // the result turns false and error keeps the last failure.
    if (!FileManager::removeItem(entry.filePath(), &failure)) {
      ZVLogDebug("Error deleting unused file %@/%@ : %@", packageName, name, failure ? failure->description() : QString());
      if (error) *error = failure;
      ok = false;
    }
  }
  return ok;
}

QString ZVLayeredBitmapImageRep::imageURL() const {
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  return root ? root->compositeURL() : QString();
}

Ref<BitmapImage> ZVLayeredBitmapImageRep::CGImage() {
  // The cache can drop an entry's pixels to stay within its budget while the entry remains, so a
  // hit without an image has to be decoded again.
  if (ZVImageCacheEntryPtr entry = cachedImageWithKey(m_URL); entry && entry->image) return entry->image;
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  if (root && root->hasCompositeContent()) {
    Ref<ImageSource> source = imageSource();
    if (Ref<BitmapImage> image = decodeWithinCacheBudget(source.get())) {
      cacheValue([&](ZVImageCacheEntry& entry) {
        entry.image = image;
        entry.imageSource = source;
      });
      return image;
    }
  }
  ZVLogWarn("unable to create CGImage from %@", m_URL);
  return nullptr;
}

Ref<BitmapImage> ZVLayeredBitmapImageRep::loadImage() {
  // CGImage() finds the composite through the root's uuid, so the tree has to be there first.
  if (!rootLayer()) readRootLayer();
  std::lock_guard lock(m_loadLock);
  if (m_URL.isEmpty()) {
    ZVLogError("_loadImage called, but no URL");
    return nullptr;
  }
  purge();
  if (type().isEmpty()) setType(ZVUTTypePNG);
  return CGImage();
}

Ref<ZVImageRep> ZVLayeredBitmapImageRep::copyRep() const { return ZVFileBitmapImageRep::copyRep(); }

void ZVLayeredBitmapImageRep::encodeWithCoder(Coder& coder) const {
  ZVFileBitmapImageRep::encodeWithCoder(coder);
  Ref<ZVLayeredBitmapLayer> root = rootLayer();
  coder.encodeObjectForKey(root ? Value(Ref<Object>(root)) : Value(), QStringLiteral("rootLayer"));
}

Ref<Object> ZVLayeredBitmapImageRep::initWithCoder(Coder& coder) {
  ZVFileBitmapImageRep::initWithCoder(coder);
  if (auto root = coder.decodeObjectForKey(QStringLiteral("rootLayer")).asRef<ZVLayeredBitmapLayer>()) {
    // As when reading from disk, loops go before the recursive attach. Dpi is not guessed here and
    // the pixel size is not recomputed from the tree.
    root->breakCycles();
    setRootLayer(root.get());
    root->attachToImageRep(this);
  }
  return Ref<Object>(this);
}

// Hands the rep down the tree and resets each sublayer's superlayer link on the way, replacing
// what the archive held. The tree must be free of loops or the recursion would not end.
void ZVLayeredBitmapLayer::attachToImageRep(ZVLayeredBitmapImageRep* rep) {
  m_imageRep = rep;
  for (const auto& sublayer : m_sublayers) {
    sublayer->m_superlayer = this;
    sublayer->attachToImageRep(rep);
    if (sublayer->m_maskLayer) sublayer->m_maskLayer->attachToImageRep(rep);
  }
  // A sublayer's mask is attached by its parent in the loop above; a layer without a superlayer
  // has no parent to do so.
  if (m_maskLayer && !m_superlayer.lock()) m_maskLayer->attachToImageRep(rep);
}

}  // namespace vg
