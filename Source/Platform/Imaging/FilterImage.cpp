/*
 * Each operation here records a new recipe node that points at the existing ones and touches no
 * pixels. It first settles the empty, infinite or no-change cases, then fills one ImageNode with
 * its kind, inputs and extent and freezes it as shared const, so several images can hang on the
 * same subgraph. Operations on an existing image go through derived, which carries its properties
 * along, while the factories start without any.
 */
#include "Platform/Imaging/FilterImage.h"

#include <QStringList>
#include <cmath>
#include <map>
#include <set>

#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterKeys.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/ImageNode.h"

namespace vg {

VG_DEFINE_CLASS(FilterImage)

namespace {
// Infinity is an ordinary large number, so rect arithmetic on it stays finite. The infinite rect
// runs from -5e17 to 5e17 on both axes.
constexpr double InfiniteSize = 1.0e18;

Ref<FilterImage> make(ImageNode node) {
  return FilterImage::imageWithNode(std::make_shared<const ImageNode>(std::move(node)));
}

}  // namespace

Rect infiniteRect() { return makeRect(-InfiniteSize / 2, -InfiniteSize / 2, InfiniteSize, InfiniteSize); }
// One long side is enough. Testing against half the size lets an infinite rect that was trimmed or
// inset still count as infinite.
bool isInfiniteRect(const Rect& r) { return r.size.width >= InfiniteSize / 2 || r.size.height >= InfiniteSize / 2; }

Ref<FilterImage> FilterImage::imageWithNode(std::shared_ptr<const ImageNode> node) {
  Ref<FilterImage> image(new FilterImage());
  image->m_node = std::move(node);
  return image;
}

// The property dictionary is shared, not copied, which holds only as long as nobody writes to it
// after it is set.
Ref<FilterImage> FilterImage::derived(std::shared_ptr<const ImageNode> node) const {
  Ref<FilterImage> image = imageWithNode(std::move(node));
  image->m_properties = m_properties;
  return image;
}

DictionaryPtr FilterImage::properties() const {
  return m_properties ? std::make_shared<Dictionary>(*m_properties) : std::make_shared<Dictionary>();
}

// Starting from imageWithNode instead of derived makes the new properties replace the old ones
// without merging; a null or empty dictionary clears them. The dictionary is copied, so entries
// the caller adds later do not appear in the image.
Ref<FilterImage> FilterImage::imageBySettingProperties(const DictionaryPtr& properties) const {
  Ref<FilterImage> image = imageWithNode(m_node);
  if (properties && !properties->isEmpty()) image->m_properties = std::make_shared<const Dictionary>(*properties);
  return image;
}

int64_t imageOrientationOf(const FilterImage& image) {
  const Value v = image.properties()->get(kCGImagePropertyOrientation);
  if (!v.isNumber()) return 0;
  const int64_t o = v.toInt64();
  // 6 comes back as 6, while 0 or 9 count as no orientation, just like a missing or non-numeric
  // entry.
  return o >= 1 && o <= 8 ? o : 0;
}

Ref<FilterImage> FilterImage::imageWithBuffer(std::shared_ptr<const PixelBuffer> buffer) {
  if (!buffer) return emptyImage();
  ImageNode node;
  node.kind = ImageNode::Kind::Source;
  // The extent has to be read before the next line moves the buffer away.
  node.extent = buffer->rect().toRect();
  node.buffer = std::move(buffer);
  return make(std::move(node));
}

Ref<FilterImage> FilterImage::imageWithColor(const FilterColor& color) {
  ImageNode node;
  node.kind = ImageNode::Kind::Constant;
  node.extent = infiniteRect();
  const float a = float(std::clamp(color.alpha(), 0.0, 1.0));
  // Premultiplies with the clamped alpha; the colour itself is not clamped. Red 2 at alpha 0.5 is
  // stored as 1, with 0.5 in the alpha slot.
  for (int i = 0; i < 3; ++i) node.color[i] = float(color.components()[i]) * a;
  node.color[3] = a;
  return make(std::move(node));
}

Ref<FilterImage> FilterImage::emptyImage() {
  ImageNode node;
  node.extent = RectNull;
  return make(std::move(node));
}

Rect FilterImage::extent() const { return m_node ? m_node->extent : RectNull; }
bool FilterImage::isInfinite() const { return isInfiniteRect(extent()); }
bool FilterImage::isEmpty() const { return !m_node || m_node->kind == ImageNode::Kind::Empty || RectIsEmpty(extent()); }

Ref<FilterImage> FilterImage::imageByApplyingTransform(const AffineTransform& t, bool highQualityDownsample) const {
  if (isEmpty()) return emptyImage();
  const double det = t.a * t.d - t.b * t.c;
  // A transform that flattens the plane has no inverse to sample through, so the result is empty.
  // Scaling both axes by 1e-7 gives a determinant of 1e-14 and ends here.
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return emptyImage();
  if (t == AffineTransformIdentity) return Ref<FilterImage>(const_cast<FilterImage*>(this));
  ImageNode node;
  node.kind = ImageNode::Kind::Transform;
  node.inputs = {m_node};
  node.transform = t;
  node.highQualityDownsample = highQualityDownsample;
  // Infinite extents are not transformed: scaled by 0.1, the size would drop to 1e17 and
  // isInfiniteRect would take it for a finite image.
  node.extent = isInfinite() ? infiniteRect() : RectApplyAffineTransform(extent(), t);
  return derived(std::make_shared<const ImageNode>(std::move(node)));
}

Ref<FilterImage> FilterImage::imageByCroppingToRect(const Rect& rect) const {
  // Intersecting with the current extent first means that a crop rect reaching beyond the image
  // adds no area there, and one that misses it gives an empty image.
  const Rect clipped = RectIntersection(extent(), rect);
  if (isEmpty() || RectIsNull(clipped) || RectIsEmpty(clipped)) return emptyImage();
  ImageNode node;
  node.kind = ImageNode::Kind::Crop;
  node.inputs = {m_node};
  node.rect = pixelRectEnclosing(clipped);
  // A finite crop rect gives the whole-pixel extent; an infinite one keeps the intersection
  // unrounded.
  node.extent = isInfiniteRect(rect) ? clipped : node.rect.toRect();
  if (isInfiniteRect(node.extent)) return Ref<FilterImage>(const_cast<FilterImage*>(this));
  return derived(std::make_shared<const ImageNode>(std::move(node)));
}

Ref<FilterImage> FilterImage::imageByClampingToExtent() const {
  // An empty image has no edge pixel to repeat and an infinite one has no outside, so both come
  // back unchanged.
  if (isEmpty() || isInfinite()) return Ref<FilterImage>(const_cast<FilterImage*>(this));
  ImageNode node;
  node.kind = ImageNode::Kind::Clamp;
  node.inputs = {m_node};
  node.rect = pixelRectEnclosing(extent());
  node.extent = infiniteRect();
  return derived(std::make_shared<const ImageNode>(std::move(node)));
}

Ref<FilterImage> FilterImage::imageByCompositingOverImage(const Ref<FilterImage>& background) const {
  if (!background || background->isEmpty()) return Ref<FilterImage>(const_cast<FilterImage*>(this));
  // The result is then the background itself, with the background's properties instead of this
  // image's.
  if (isEmpty()) return background;
  ImageNode node;
  node.kind = ImageNode::Kind::Composite;
  // Input order matters: the foreground comes first, the background second.
  node.inputs = {m_node, background->node()};
  node.extent = RectUnion(extent(), background->extent());
  if (isInfinite() || background->isInfinite()) node.extent = infiniteRect();
  return derived(std::make_shared<const ImageNode>(std::move(node)));
}

QString FilterImage::nodeSummary() const {
  std::map<QString, int> counts;
  std::set<const ImageNode*> seen;
  std::vector<const ImageNode*> stack{m_node.get()};
  while (!stack.empty()) {
    const ImageNode* n = stack.back();
    stack.pop_back();
    // Nodes are told apart by address, so a source reached through two branches counts once and
    // its inputs are walked once. Null inputs are dropped here too.
    if (!n || !seen.insert(n).second) continue;
    ++counts[QString::fromLatin1(nodeKindName(n->kind))];
    for (const auto& in : n->inputs) stack.push_back(in.get());
  }
  QStringList parts;
  for (const auto& [name, count] : counts) parts << QStringLiteral("%1 %2").arg(name).arg(count);
  return parts.join(QStringLiteral(", "));
}

}  // namespace vg
