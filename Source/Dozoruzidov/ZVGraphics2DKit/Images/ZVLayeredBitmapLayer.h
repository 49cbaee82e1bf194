// A layer of a layered bitmap package: content and composite PNG files named by
// its uuid, a place in the layer tree, a mask, and the display settings a layer
// editor keeps (blend mode, opacity, flags), all written to "Layers.xml".
#pragma once
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Error;
class ZVImage;
class ZVLayeredBitmapImageRep;
class ZVLayeredBitmapMaskLayer;

// Ownership runs down the tree. A layer holds strong references to its sublayers and its mask, and
// weak ones to its superlayer and image rep, so a tree frees itself once its top layer is
// released. The plain setters only store a value, with no range check and no visible signal to the
// rest of the tree.
class ZVLayeredBitmapLayer : public Object {
  VG_OBJECT(ZVLayeredBitmapLayer, Object)

 public:
  ZVLayeredBitmapLayer();
  Ref<ZVLayeredBitmapLayer> initWithUUID(const QString& uuid);
  static Ref<ZVLayeredBitmapLayer> emptyLayer();
  static Ref<ZVLayeredBitmapLayer> groupLayer();
  static Ref<ZVLayeredBitmapLayer> groupLayerWithUUID(const QString& uuid);
  // Whether a uuid can name files: letters, digits, "-" and "_" only.
  static bool isValidUUID(const QString& uuid);

  const QString& uuid() const { return m_uuid; }
  // A uuid that cannot name files is replaced by a new one (with a warning).
  void setUuid(const QString& uuid);
  const QString& name() const { return m_name; }
  void setName(const QString& name) { m_name = name; }
  int64_t type() const { return m_type; }
  void setType(int64_t type) { m_type = type; }
  int32_t blendMode() const { return m_blendMode; }
  void setBlendMode(int32_t mode) { m_blendMode = mode; }
  float opacity() const { return m_opacity; }
  // Stored as given, with no clamp, so the caller keeps the value between 0 and 1.
  void setOpacity(float opacity) { m_opacity = opacity; }
  Size size() const { return m_size; }
  void setSize(Size size) { m_size = size; }
  Rect extent() const { return m_extent; }
  void setExtent(const Rect& extent) { m_extent = extent; }
  bool isGroup() const { return m_isGroup; }
  void setIsGroup(bool group);
  bool hidden() const { return m_hidden; }
  void setHidden(bool hidden) { m_hidden = hidden; }
  bool locked() const { return m_locked; }
  void setLocked(bool locked) { m_locked = locked; }
  bool clipping() const { return m_clipping; }
  void setClipping(bool clipping) { m_clipping = clipping; }
  bool maskEnabled() const { return m_maskEnabled; }
  void setMaskEnabled(bool enabled) { m_maskEnabled = enabled; }
  bool maskInverted() const { return m_maskInverted; }
  void setMaskInverted(bool inverted) { m_maskInverted = inverted; }
  bool maskLinkedToLayer() const { return m_maskLinkedToLayer; }
  void setMaskLinkedToLayer(bool linked) { m_maskLinkedToLayer = linked; }
  bool alphaProtected() const { return m_alphaProtected; }
  void setAlphaProtected(bool on) { m_alphaProtected = on; }
  float dpi() const { return m_dpi; }
  void setDpi(float dpi) { m_dpi = dpi; }
  // This is the live list, not a copy. Inserting or removing a sublayer during a loop over it can
  // invalidate the iterators, so loop over a copy when the loop edits the tree.
  const std::vector<Ref<ZVLayeredBitmapLayer>>& sublayers() const { return m_sublayers; }
  // The pointer is not retained for the caller. Hold it in a Ref if it must outlive a change of
  // this layer's mask.
  ZVLayeredBitmapMaskLayer* maskLayer() const { return m_maskLayer.get(); }
  // Null for a layer with no parent, and also once the parent has been released, since the link is
  // weak.
  Ref<ZVLayeredBitmapLayer> superlayer() const { return m_superlayer.lock(); }
  Ref<ZVLayeredBitmapImageRep> imageRep() const;
  void setImageRep(ZVLayeredBitmapImageRep* rep);

  // Files.
  virtual QString storageURL() const;
  QString contentURL() const;
  QString compositeURL() const;
  bool hasContent() const;
  bool hasCompositeContent() const;
  Ref<ZVImage> content() const;
  Ref<ZVImage> compositeContent() const;
  QStringList usedPaths() const;
  bool updateContentWithImageExtent(ZVImage* image, const Rect& extent, Ref<Error>* error);
  bool updateCompositeWithImageExtent(ZVImage* image, const Rect& extent, Ref<Error>* error);

  // Tree.
  void insertObjectInSublayersAtIndex(ZVLayeredBitmapLayer* layer, size_t index);
  void removeObjectFromSublayersAtIndex(size_t index);
  void addSublayer(ZVLayeredBitmapLayer* layer);
  void removeSublayer(ZVLayeredBitmapLayer* layer);
  void addMaskLayer(ZVLayeredBitmapMaskLayer* mask);
  void removeMaskLayer();
  // The result holds strong references of its own, so the tree may be edited while a caller walks
  // it.
  std::vector<Ref<ZVLayeredBitmapLayer>> allLayers() const;
  std::vector<Ref<ZVLayeredBitmapLayer>> allVisibleLayers() const;
  void dirtyLayer();

  // Queries.
  virtual bool isEmpty() const;
  virtual Rect compositeExtent() const;
  float exportDPI() const;

  QString description() const override;
  Ref<Object> copy() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // Registers the archive element names; called before reading or writing.
  static void registerArchiveNames();
  // Drops links that would make a layer its own ancestor (from a damaged
  // archive); answers how many were dropped.
  size_t breakCycles();

 protected:
  friend class ZVLayeredBitmapImageRep;
  void attachToImageRep(ZVLayeredBitmapImageRep* rep);
  // Sets only the upward link. The parent's sublayer list must be changed along with it, or the
  // two directions disagree.
  void setSuperlayer(ZVLayeredBitmapLayer* layer) { m_superlayer = layer; }
  void collectLayers(std::vector<Ref<ZVLayeredBitmapLayer>>& out, bool visibleOnly) const;

  QString m_uuid;
  QString m_name;
  int64_t m_type = 0;
  int32_t m_blendMode = 0;
  float m_opacity = 1;
  Size m_size;
  Rect m_extent;
  bool m_isGroup = false;
  bool m_hidden = false, m_locked = false, m_clipping = false;
  // The mask flags sit on the layer and not on the mask, so they have values even while
  // m_maskLayer is null.
  bool m_maskEnabled = true, m_maskInverted = false, m_maskLinkedToLayer = false, m_alphaProtected = false;
  // Zero until a value is set, so check it before dividing by it.
  float m_dpi = 0;
  bool m_hasSublayerList = false;  // a group's list exists even when empty
  // Strong links, so a layer that reached itself through this list would never be freed, and a
  // recursive walk down the tree would not end.
  std::vector<Ref<ZVLayeredBitmapLayer>> m_sublayers;
  Ref<ZVLayeredBitmapMaskLayer> m_maskLayer;
  WeakRef<ZVLayeredBitmapLayer> m_superlayer;
  WeakRef<ZVLayeredBitmapImageRep> m_imageRep;
};

// A mask is itself a layer and inherits the uuid, extent and settings, but it hangs from its main
// layer's m_maskLayer and overrides where it is stored, how its extent is found and how it is
// archived.
class ZVLayeredBitmapMaskLayer : public ZVLayeredBitmapLayer {
  VG_OBJECT(ZVLayeredBitmapMaskLayer, ZVLayeredBitmapLayer)

 public:
  ZVLayeredBitmapMaskLayer() = default;
  // A mask cannot be a group. These two statics hide the base versions and do not override them,
  // so only calls made through this class's name get null.
  static Ref<ZVLayeredBitmapLayer> groupLayer() { return nullptr; }
  static Ref<ZVLayeredBitmapLayer> groupLayerWithUUID(const QString&) { return nullptr; }

  Ref<ZVLayeredBitmapLayer> mainLayer() const { return m_mainLayer.lock(); }
  // Sets only the mask's side of the link; the main layer's m_maskLayer is not touched here.
  void setMainLayer(ZVLayeredBitmapLayer* layer) { m_mainLayer = layer; }
  QString storageURL() const override;
  // The stored extent is the whole answer; no sublayers are consulted.
  Rect compositeExtent() const override { return m_extent; }

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  // Weak because the main layer owns the mask. A strong link back would keep both alive forever.
  WeakRef<ZVLayeredBitmapLayer> m_mainLayer;
};

}  // namespace vg
