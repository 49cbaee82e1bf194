/*
 * Implements the nodes of a layer tree whose images lie as PNG files in one folder, each name
 * derived from the layer's uuid. A layer finds the folder through its image rep or else by
 * climbing to its superlayer, or for a mask to its main layer; a detached layer has no folder and
 * so no files. Parents hold their sublayers and masks strongly, while links up to the superlayer
 * and the rep are weak. Changes to content or to the sublayer list end in dirtyLayer(), which
 * deletes outdated group composites up to the root. A decoded tree must pass breakCycles() before
 * the recursive walks are used on it.
 */
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapLayer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZVLayeredBitmapLayer)
VG_DEFINE_CLASS(ZVLayeredBitmapMaskLayer)

// ---- Construction ----------------------------------------------------------------------

ZVLayeredBitmapLayer::ZVLayeredBitmapLayer() : m_uuid(stringWithUUID()), m_extent(RectNull) {}

// The uuid the layer ends up with can differ from the one passed, because setUuid() replaces a
// name it does not accept.
Ref<ZVLayeredBitmapLayer> ZVLayeredBitmapLayer::initWithUUID(const QString& uuid) {
  setUuid(uuid);
  m_opacity = 1;
  m_extent = RectNull;
  m_maskEnabled = true;
  return Ref<ZVLayeredBitmapLayer>(this);
}

Ref<ZVLayeredBitmapLayer> ZVLayeredBitmapLayer::emptyLayer() { return make<ZVLayeredBitmapLayer>(); }

Ref<ZVLayeredBitmapLayer> ZVLayeredBitmapLayer::groupLayer() { return groupLayerWithUUID(stringWithUUID()); }

Ref<ZVLayeredBitmapLayer> ZVLayeredBitmapLayer::groupLayerWithUUID(const QString& uuid) {
  Ref<ZVLayeredBitmapLayer> layer = make<ZVLayeredBitmapLayer>()->initWithUUID(uuid);
  layer->setIsGroup(true);
  return layer;
}

// Accepts 1 to 200 ASCII letters, digits, '_' and '-'; an empty string, ".." and "a/b" fail. The
// longest file name built from a uuid adds the 15 characters of "--composite.png", which makes at
// most 215.
bool ZVLayeredBitmapLayer::isValidUUID(const QString& uuid) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return uuid.size() <= 200 && pattern.match(uuid).hasMatch();
}

void ZVLayeredBitmapLayer::setUuid(const QString& uuid) {
  // The uuid names the layer's files, so it must not reach outside the package.
  if (isValidUUID(uuid)) {
    m_uuid = uuid;
    return;
  }
  // A fresh uuid keeps the layer usable, but its URLs no longer lead to images stored under the
  // rejected name.
  m_uuid = stringWithUUID();
  ZVLogWarn("Layer uuid %@ cannot name a file; using %@", uuid, m_uuid);
}

void ZVLayeredBitmapLayer::setIsGroup(bool group) {
  m_isGroup = group;
  // Marks the list as present even while it is empty, so an empty group is archived with an empty
  // array and not with a null value. Turning the group flag off again clears neither this mark nor
  // the sublayers.
  if (group) m_hasSublayerList = true;
}

// The link is weak: the result is null once the rep is gone or when none was set.
Ref<ZVLayeredBitmapImageRep> ZVLayeredBitmapLayer::imageRep() const { return m_imageRep.lock(); }
void ZVLayeredBitmapLayer::setImageRep(ZVLayeredBitmapImageRep* rep) { m_imageRep = rep; }

// ---- Files -----------------------------------------------------------------------------

QString ZVLayeredBitmapLayer::storageURL() const {
  // The layer's own rep wins over the climb, so layers deeper in an inserted subtree need no rep
  // of their own. An empty result makes contentURL() and compositeURL() empty too.
  if (Ref<ZVLayeredBitmapImageRep> rep = imageRep()) return rep->URL();
  if (Ref<ZVLayeredBitmapLayer> super = superlayer()) return super->storageURL();
  return {};
}

QString ZVLayeredBitmapMaskLayer::storageURL() const {
  // A mask is not in a sublayer list, so it climbs through its main layer instead of a superlayer.
  if (Ref<ZVLayeredBitmapImageRep> rep = imageRep()) return rep->URL();
  if (Ref<ZVLayeredBitmapLayer> main = mainLayer()) return main->storageURL();
  return {};
}

namespace {
// Without this test an empty folder would give "/name.png", a path at the top of the file system.
QString fileIn(const QString& folder, const QString& name) { return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name; }
}  // namespace

QString ZVLayeredBitmapLayer::contentURL() const { return fileIn(storageURL(), m_uuid + QStringLiteral(".png")); }

QString ZVLayeredBitmapLayer::compositeURL() const {
  // The format supplies one hyphen and the suffix begins with another, so uuid "root" gives
  // "root--composite.png". Composites already stored are found by exactly this name.
  return fileIn(storageURL(), stringWithFormat("%@-%@", m_uuid, QStringLiteral("-composite")) + QStringLiteral(".png"));
}

// Looks at the disk on each call; no flag is kept that could disagree with the folder.
bool ZVLayeredBitmapLayer::hasContent() const {
  QString path = contentURL();
  return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ZVLayeredBitmapLayer::hasCompositeContent() const {
  QString path = compositeURL();
  return !path.isEmpty() && QFileInfo(path).isFile();
}

Ref<ZVImage> ZVLayeredBitmapLayer::content() const {
  if (!hasContent()) return nullptr;
  Ref<ZVImage> image = ZVImage::createByReferencingFile(contentURL());
  // Null stands both for no file and for a file that does not give a valid image.
  return image && image->isValid() ? image : nullptr;
}

Ref<ZVImage> ZVLayeredBitmapLayer::compositeContent() const {
  // Written as !(x > 0) so that a NaN size is refused as well. The result can therefore be null
  // although hasCompositeContent() is true, as for a hidden layer.
  if (m_hidden || !(m_size.width > 0) || !(m_size.height > 0) || !hasCompositeContent()) return nullptr;
  Ref<ZVImage> image = ZVImage::createByReferencingFile(compositeURL());
  return image && image->isValid() ? image : nullptr;
}

QStringList ZVLayeredBitmapLayer::usedPaths() const {
  QStringList paths;
  // Both names are listed whether or not the files exist. cleanup() compares them with folder
  // entries in the same normal form.
  paths << QFileInfo(compositeURL()).fileName().normalized(QString::NormalizationForm_C)
        << QFileInfo(contentURL()).fileName().normalized(QString::NormalizationForm_C);
  // Masks and sublayers, hidden ones included, have to report here: cleanup() deletes PNG files
  // whose names are not in this list.
  if (m_maskLayer) paths += m_maskLayer->usedPaths();
  for (const auto& sublayer : m_sublayers) paths += sublayer->usedPaths();
  return paths;
}

namespace {

// Brings one file in line with the image: an image is written, a null image removes the file, and
// a file already absent counts as success. Both messages are formats that take the path as their
// one argument.
bool updateFile(ZVImage* image, const QString& path, const char* writeMessage, const char* removeMessage,
                Ref<Error>* error) {
  // The path is empty for a layer without a folder; even a removal is then reported as a failure.
  if (path.isEmpty()) {
    if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, path);
    return false;
  }
  if (image) {
    if (!image->writeToFile(path)) {
      ZVLogError(writeMessage, path);
      if (error) *error = ZVFileIOError::fileIOErrorWithPath(ZVFileIOErrorCannotWriteFile, path);
      return false;
    }
    return true;
  }
  if (QFileInfo(path).isFile() && !FileManager::removeItem(path, error)) {
    ZVLogError(removeMessage, path);
    return false;
  }
  return true;
}

}  // namespace

bool ZVLayeredBitmapLayer::updateContentWithImageExtent(ZVImage* image, const Rect& extent, Ref<Error>* error) {
  // Set before any file work, so the new extent stays even if writing fails.
  m_extent = extent;
  // Writing alone needs the folder; removing content must not create one.
  if (image)
    if (Ref<ZVLayeredBitmapImageRep> rep = storageURL().isEmpty() ? nullptr : imageRep(); rep && !rep->ensureFolder(error))
      return false;
  bool ok = updateFile(image, contentURL(), "Error writing content image at path %@", "Error removing content image at path %@", error);
  // Group composites above were made from the former content and extent, so they go whether or not
  // the file update succeeded.
  dirtyLayer();
  return ok;
}

// The extent is not stored, as compositeExtent() derives it from the tree. dirtyLayer() must not
// be called here, since for a group it would delete the composite just written.
bool ZVLayeredBitmapLayer::updateCompositeWithImageExtent(ZVImage* image, const Rect&, Ref<Error>* error) {
  return updateFile(image, compositeURL(), "Error writing composite image at path %@", "Error removing composite image at path %@", error);
}

// ---- Tree ------------------------------------------------------------------------------

void ZVLayeredBitmapLayer::insertObjectInSublayersAtIndex(ZVLayeredBitmapLayer* layer, size_t index) {
  // The layer must not be an ancestor of this one, as dirtyLayer() climbs until there is no
  // superlayer. It should also have left its former parent, because it is not taken out of another
  // list here.
  if (!layer || layer == this) return;
  if (Ref<ZVLayeredBitmapImageRep> rep = imageRep()) layer->m_imageRep = rep.get();
  layer->m_superlayer = this;
  m_hasSublayerList = true;
  // An index past the end appends: with 3 sublayers, index 9 becomes 3.
  m_sublayers.insert(m_sublayers.begin() + std::ptrdiff_t(std::min(index, m_sublayers.size())), Ref<ZVLayeredBitmapLayer>(layer));
  dirtyLayer();
}

void ZVLayeredBitmapLayer::removeObjectFromSublayersAtIndex(size_t index) {
  if (index >= m_sublayers.size()) return;
  // This reference keeps the layer alive after the erase, so that its links can still be cleared
  // below.
  Ref<ZVLayeredBitmapLayer> layer = m_sublayers[index];
  m_sublayers.erase(m_sublayers.begin() + std::ptrdiff_t(index));
  dirtyLayer();
  // The removed layer loses its way to the folder, but its PNG files stay on disk until cleanup()
  // finds their names unused.
  layer->m_imageRep = nullptr;
  layer->m_superlayer = nullptr;
}

void ZVLayeredBitmapLayer::addSublayer(ZVLayeredBitmapLayer* layer) { insertObjectInSublayersAtIndex(layer, m_sublayers.size()); }

void ZVLayeredBitmapLayer::removeSublayer(ZVLayeredBitmapLayer* layer) {
  // Only the first match is removed. Returning at once also avoids going on with indexes that the
  // erase has shifted.
  for (size_t i = 0; i < m_sublayers.size(); ++i)
    if (m_sublayers[i].get() == layer) return removeObjectFromSublayersAtIndex(i);
}

void ZVLayeredBitmapLayer::addMaskLayer(ZVLayeredBitmapMaskLayer* mask) {
  m_maskLayer = mask;
  // The mask receives no rep here; it reaches the folder through its main layer.
  if (mask) mask->setMainLayer(this);
}

void ZVLayeredBitmapLayer::removeMaskLayer() {
  // The link back is cleared while the mask is still held, since dropping the reference below may
  // free it.
  if (m_maskLayer) m_maskLayer->setMainLayer(nullptr);
  m_maskLayer = nullptr;
}

// Post-order, leaving out the starting layer and all masks: for a root holding group A with B and
// C, the result is B, C, A. With visibleOnly a hidden group takes its whole subtree with it, even
// sublayers that are not hidden themselves.
void ZVLayeredBitmapLayer::collectLayers(std::vector<Ref<ZVLayeredBitmapLayer>>& out, bool visibleOnly) const {
  for (const auto& sublayer : m_sublayers) {
    if (visibleOnly && sublayer->m_hidden) continue;
    sublayer->collectLayers(out, visibleOnly);
    out.push_back(sublayer);
  }
}

std::vector<Ref<ZVLayeredBitmapLayer>> ZVLayeredBitmapLayer::allLayers() const {
  std::vector<Ref<ZVLayeredBitmapLayer>> out;
  collectLayers(out, false);
  return out;
}

std::vector<Ref<ZVLayeredBitmapLayer>> ZVLayeredBitmapLayer::allVisibleLayers() const {
  std::vector<Ref<ZVLayeredBitmapLayer>> out;
  collectLayers(out, true);
  return out;
}

// Deletes the composite of this layer if it is a group, then climbs to do the same for the groups
// above. After a change in group G below the root, the composites of G and the root go while those
// of sibling groups stay. Removal errors are not reported.
void ZVLayeredBitmapLayer::dirtyLayer() {
  if (m_isGroup) {
    QString path = compositeURL();
    if (!path.isEmpty() && QFileInfo(path).isFile()) FileManager::removeItem(path);
  }
  if (Ref<ZVLayeredBitmapLayer> super = superlayer()) super->dirtyLayer();
}

size_t ZVLayeredBitmapLayer::breakCycles() {
  // Depth-first from this layer: a sublayer or mask already on the path from the
  // root (or seen anywhere before: a layer has one place in the tree) is dropped.
  QSet<const ZVLayeredBitmapLayer*> seen;
  size_t dropped = 0;
  // The walk ends because a layer is put into the seen set before its children are looked at. If A
  // holds B and B lists A again, visiting B finds A there, erases that entry and counts 1. Of
  // several references to one layer, the first one reached stays.
  std::function<void(ZVLayeredBitmapLayer*)> visit = [&](ZVLayeredBitmapLayer* layer) {
    seen.insert(layer);
    if (layer->m_maskLayer && seen.contains(layer->m_maskLayer.get())) {
      layer->m_maskLayer = nullptr;
      ++dropped;
    }
    for (size_t i = 0; i < layer->m_sublayers.size();) {
      // After an erase the next sublayer moves into position i, so i must not advance.
      if (seen.contains(layer->m_sublayers[i].get())) {
        layer->m_sublayers.erase(layer->m_sublayers.begin() + std::ptrdiff_t(i));
        ++dropped;
        continue;
      }
      visit(layer->m_sublayers[i].get());
      ++i;
    }
    if (layer->m_maskLayer) {
      seen.insert(layer->m_maskLayer.get());
      visit(layer->m_maskLayer.get());
    }
  };
  visit(this);
  if (dropped) ZVLogWarn("Dropped %lu layer references that made a layer its own ancestor", static_cast<unsigned long>(dropped));
  return dropped;
}

// ---- Queries ---------------------------------------------------------------------------

bool ZVLayeredBitmapLayer::isEmpty() const {
  // A group's own extent plays no part: it is empty when it has no sublayers or when they are all
  // empty, and hidden sublayers count like the others.
  if (!m_isGroup) return RectIsEmpty(m_extent);
  for (const auto& sublayer : m_sublayers)
    if (!sublayer->isEmpty()) return false;
  return true;
}

Rect ZVLayeredBitmapLayer::compositeExtent() const {
  // Without a superlayer the layer stands for the whole canvas, so its size decides and its extent
  // is ignored.
  if (!superlayer()) return makeRect(0, 0, m_size.width, m_size.height);
  // RectNull adds nothing to a union, so a group without an extent covers just its visible
  // sublayers: {0, 0, 10, 10} and {20, 0, 10, 10} give {0, 0, 30, 10}.
  Rect extent = m_extent;
  if (m_isGroup)
    for (const auto& sublayer : m_sublayers)
      if (!sublayer->m_hidden) extent = RectUnion(extent, sublayer->compositeExtent());
  return extent;
}

// Takes the first value that is not 0: the layer's own dpi, that of the direct superlayer, one
// worked out from the package's pixel width, and finally 300. Layers above the direct superlayer
// are not asked.
float ZVLayeredBitmapLayer::exportDPI() const {
  float dpi = m_dpi;
  Ref<ZVLayeredBitmapLayer> super = superlayer();
  if (dpi == 0 && super) dpi = super->m_dpi;
  if (dpi == 0 && m_size.width > 0) {
    if (Ref<ZVLayeredBitmapImageRep> rep = imageRep()) {
      Ref<ZVLayeredBitmapLayer> root = rep->rootLayer();
      // A package 600 pixels wide and a layer size of 144 give 600 * 72 / 144 = 300.
      if (root && root->hasCompositeContent()) dpi = float(rep->pixelSize().width * 72 / m_size.width);
    }
  }
  return dpi == 0 ? 300 : dpi;
}

QString ZVLayeredBitmapLayer::description() const {
  // The superlayer appears as a bare address; its description would list this layer again and
  // never end.
  QString text = stringWithFormat("%@ - name : %@ - extent : %@ - superlayer : %p", Object::description(), m_name,
                                  stringWithFormat("{{%g, %g}, {%g, %g}}", m_extent.origin.x, m_extent.origin.y,
                                                   m_extent.size.width, m_extent.size.height),
                                  static_cast<const void*>(superlayer().get()));
  if (!m_isGroup) return text;
  QStringList parts;
  for (const auto& sublayer : m_sublayers) parts << sublayer->description();
  return stringWithFormat("%@ - sublayers:\n\t{ %@ \n\t}", text, parts.join(QStringLiteral(",\n")));
}

Ref<Object> ZVLayeredBitmapLayer::copy() const {
  // A deep copy: same uuids, no superlayer, no package.
  auto copyLayer = [](const ZVLayeredBitmapLayer* source, auto& self) -> Ref<ZVLayeredBitmapLayer> {
    // The class has to be kept, as the cast to a mask layer further down relies on it.
    Ref<ZVLayeredBitmapLayer> layer = dynamic_cast<const ZVLayeredBitmapMaskLayer*>(source)
                                          ? Ref<ZVLayeredBitmapLayer>(make<ZVLayeredBitmapMaskLayer>())
                                          : make<ZVLayeredBitmapLayer>();
    layer->m_uuid = source->m_uuid;
    layer->m_name = source->m_name;
    layer->m_type = source->m_type;
    layer->m_blendMode = source->m_blendMode;
    layer->m_opacity = source->m_opacity;
    layer->m_size = source->m_size;
    layer->m_extent = source->m_extent;
    layer->m_isGroup = source->m_isGroup;
    layer->m_hidden = source->m_hidden;
    layer->m_locked = source->m_locked;
    layer->m_clipping = source->m_clipping;
    layer->m_maskEnabled = source->m_maskEnabled;
    layer->m_maskInverted = source->m_maskInverted;
    layer->m_maskLinkedToLayer = source->m_maskLinkedToLayer;
    layer->m_alphaProtected = source->m_alphaProtected;
    layer->m_dpi = source->m_dpi;
    layer->m_hasSublayerList = source->m_hasSublayerList;
    for (const auto& sublayer : source->m_sublayers) {
      Ref<ZVLayeredBitmapLayer> child = self(sublayer.get(), self);
      // Parent links point into the copy, not into the source. m_imageRep stays unset, so the copy
      // has no files until it is attached or inserted somewhere.
      child->m_superlayer = layer.get();
      layer->m_sublayers.push_back(child);
    }
    if (source->m_maskLayer) {
      Ref<ZVLayeredBitmapLayer> mask = self(source->m_maskLayer.get(), self);
      layer->addMaskLayer(static_cast<ZVLayeredBitmapMaskLayer*>(mask.get()));
    }
    return layer;
  };
  return copyLayer(this, copyLayer);
}

// ---- Coding ----------------------------------------------------------------------------

void ZVLayeredBitmapLayer::registerArchiveNames() {
  static std::once_flag once;
  // Reading and writing both call this, so the names are registered once however often and from
  // whichever thread it runs.
  std::call_once(once, [] {
    ZVXMLArchiver::setClassNameForClass(QStringLiteral("bitmap-layer"), ZVLayeredBitmapLayer::staticClass());
    ZVXMLUnarchiver::setClassForClassName(&ZVLayeredBitmapLayer::staticClass(), QStringLiteral("bitmap-layer"));
    ZVXMLUnarchiver::setClassForClassName(&ZVLayeredBitmapMaskLayer::staticClass(), QStringLiteral("ZVLayeredBitmapMaskLayer"));
  });
}

void ZVLayeredBitmapLayer::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(m_uuid), QStringLiteral("uuid"));
  // A null name is archived as a null value, which keeps it distinct from an empty one.
  coder.encodeObjectForKey(m_name.isNull() ? Value() : Value(m_name), QStringLiteral("name"));
  coder.encodeInt64ForKey(m_type, QStringLiteral("type"));
  coder.encodeInt32ForKey(m_blendMode, QStringLiteral("blendMode"));
  coder.encodeBoolForKey(m_isGroup, QStringLiteral("isGroup"));
  coder.encodeBoolForKey(m_hidden, QStringLiteral("hidden"));
  coder.encodeBoolForKey(m_clipping, QStringLiteral("clipping"));
  coder.encodeBoolForKey(m_locked, QStringLiteral("locked"));
  coder.encodeFloatForKey(m_opacity, QStringLiteral("opacity"));
  encodeZVSizeForKey(coder, m_size, QStringLiteral("size"));
  encodeZVRectForKey(coder, m_extent, QStringLiteral("extent"));
  Value sublayers;
  // Keeps "no list" (a null value) apart from "an empty list" (an empty array); initWithCoder()
  // sets the mark again from the array.
  if (m_hasSublayerList) {
    ValueArray items;
    for (const auto& sublayer : m_sublayers) items.push_back(Value(Ref<Object>(sublayer)));
    sublayers = Value(makeArray(std::move(items)));
  }
  coder.encodeObjectForKey(sublayers, QStringLiteral("sublayers"));
  // A layer inside a tree does not save its dpi. After reading it has 0, and exportDPI() turns to
  // the superlayer.
  if (!superlayer()) coder.encodeFloatForKey(m_dpi, QStringLiteral("dpi"));
  coder.encodeBoolForKey(m_maskEnabled, QStringLiteral("maskEnabled"));
  coder.encodeBoolForKey(m_maskInverted, QStringLiteral("maskInverted"));
  coder.encodeBoolForKey(m_maskLinkedToLayer, QStringLiteral("maskLinkedToLayer"));
  coder.encodeObjectForKey(m_maskLayer ? Value(Ref<Object>(m_maskLayer)) : Value(), QStringLiteral("maskLayer"));
  coder.encodeBoolForKey(m_alphaProtected, QStringLiteral("alphaProtected"));
  Ref<ZVLayeredBitmapLayer> super = superlayer();
  // Encoded conditionally, so that archiving a single sublayer does not pull its parent and the
  // rest of the tree into the archive.
  coder.encodeConditionalObjectForKey(super ? Value(Ref<Object>(super)) : Value(), QStringLiteral("superlayer"));
}

Ref<Object> ZVLayeredBitmapLayer::initWithCoder(Coder& coder) {
  // Goes through setUuid(), so an archived uuid such as "../x" is replaced before a path is built
  // from it.
  setUuid(coder.containsValueForKey(QStringLiteral("uuid")) ? coder.decodeObjectForKey(QStringLiteral("uuid")).string()
                                                            : stringWithUUID());
  Value name = coder.decodeObjectForKey(QStringLiteral("name"));
  m_name = name.isString() ? name.string() : QString();
  m_type = coder.decodeInt64ForKey(QStringLiteral("type"));
  m_blendMode = coder.decodeInt32ForKey(QStringLiteral("blendMode"));
  // Whether the key exists is remembered because a missing key and a stored false both decode to
  // false; the group test near the end needs the difference.
  bool hasIsGroup = coder.containsValueForKey(QStringLiteral("isGroup"));
  m_isGroup = coder.decodeBoolForKey(QStringLiteral("isGroup"));
  m_hidden = coder.decodeBoolForKey(QStringLiteral("hidden"));
  m_clipping = coder.decodeBoolForKey(QStringLiteral("clipping"));
  m_locked = coder.decodeBoolForKey(QStringLiteral("locked"));
  // A missing value has to become 1 explicitly, since decoding an absent key gives 0, a fully
  // transparent layer.
  m_opacity = coder.containsValueForKey(QStringLiteral("opacity")) ? coder.decodeFloatForKey(QStringLiteral("opacity")) : 1;
  m_size = decodeZVSizeForKey(coder, QStringLiteral("size"));
  m_extent = coder.containsValueForKey(QStringLiteral("extent")) ? decodeZVRectForKey(coder, QStringLiteral("extent")) : RectNull;
  m_sublayers.clear();
  if (ArrayPtr items = coder.decodeObjectForKey(QStringLiteral("sublayers")).array()) {
    m_hasSublayerList = true;
    // Keeps plain layers; other objects, masks and this layer itself are passed over. Duplicates
    // and longer loops are left to breakCycles().
    for (const Value& item : *items)
      if (auto* layer = item.as<ZVLayeredBitmapLayer>(); layer && !dynamic_cast<ZVLayeredBitmapMaskLayer*>(layer) && layer != this)
        m_sublayers.push_back(Ref<ZVLayeredBitmapLayer>(layer));
  }
  m_dpi = coder.decodeFloatForKey(QStringLiteral("dpi"));
  // NaN, infinite and negative values become 0, which means unknown and lets exportDPI() and the
  // rep look for a value elsewhere.
  if (!std::isfinite(m_dpi) || m_dpi < 0) m_dpi = 0;
  m_maskEnabled = coder.containsValueForKey(QStringLiteral("maskEnabled")) ? coder.decodeBoolForKey(QStringLiteral("maskEnabled")) : true;
  m_maskInverted = coder.decodeBoolForKey(QStringLiteral("maskInverted"));
  m_maskLinkedToLayer = coder.decodeBoolForKey(QStringLiteral("maskLinkedToLayer"));
  m_maskLayer = coder.decodeObjectForKey(QStringLiteral("maskLayer")).as<ZVLayeredBitmapMaskLayer>();
  if (m_maskLayer.get() == this) m_maskLayer = nullptr;
  // Set from this side too, so the mask has its main layer even if the archive holds no link back.
  if (m_maskLayer) m_maskLayer->setMainLayer(this);
  m_alphaProtected = coder.decodeBoolForKey(QStringLiteral("alphaProtected"));
  // Provisional: attaching to a rep resets this link for sublayers, and rootLayerChanged() clears
  // it for the root.
  if (auto* super = coder.decodeObjectForKey(QStringLiteral("superlayer")).as<ZVLayeredBitmapLayer>(); super && super != this)
    m_superlayer = super;
  // Any extent without area becomes RectNull, the same value a new layer starts with, and its
  // origin is dropped.
  if (RectIsEmpty(m_extent)) m_extent = RectNull;
  // An archive that has sublayers but no "isGroup" key is read as a group; otherwise isEmpty() and
  // compositeExtent() would pass over those sublayers. A stored false is respected.
  if (!hasIsGroup && !m_isGroup && !m_sublayers.empty()) m_isGroup = true;
  return Ref<Object>(this);
}

void ZVLayeredBitmapMaskLayer::encodeWithCoder(Coder& coder) const {
  ZVLayeredBitmapLayer::encodeWithCoder(coder);
  Ref<ZVLayeredBitmapLayer> main = mainLayer();
  // Conditional like the superlayer: a mask archived alone does not bring its main layer along.
  coder.encodeConditionalObjectForKey(main ? Value(Ref<Object>(main)) : Value(), QStringLiteral("mainLayer"));
}

Ref<Object> ZVLayeredBitmapMaskLayer::initWithCoder(Coder& coder) {
  ZVLayeredBitmapLayer::initWithCoder(coder);
  // Must follow the base method, which may have read sublayers and turned the mask into a group
  // because of them.
  m_isGroup = false;
  m_sublayers.clear();
  if (auto* main = coder.decodeObjectForKey(QStringLiteral("mainLayer")).as<ZVLayeredBitmapLayer>(); main && main != this)
    m_mainLayer = main;
  return Ref<Object>(this);
}

}  // namespace vg
