// A layered bitmap package ("*.zvlayered" folder): a layer tree in "Layers.xml"
// and one PNG per stored image. As an image it shows the root layer's composite.
#pragma once
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVFileBitmapImageRep.h"

namespace vg {

class Error;
class ZVLayeredBitmapLayer;

class ZVLayeredBitmapImageRep : public ZVFileBitmapImageRep {
  VG_OBJECT(ZVLayeredBitmapImageRep, ZVFileBitmapImageRep)

 public:
  ZVLayeredBitmapImageRep();
  ~ZVLayeredBitmapImageRep() override;

  static bool canInitWithURL(const QString& path);
  static QStringList supportedExtensions() { return {QStringLiteral("zvlayered")}; }
  static QString layersFileName() { return QStringLiteral("Layers.xml"); }

  // Reads the layer tree (an empty root group when there is none); the folder is
  // created only when the package is first written.
  Ref<ZVLayeredBitmapImageRep> initByReferencingURL(const QString& path);
  Ref<ZVLayeredBitmapImageRep> initWithContentsOfURL(const QString& path) { return initByReferencingURL(path); }

  Ref<ZVLayeredBitmapLayer> rootLayer() const;
  void setRootLayer(ZVLayeredBitmapLayer* layer);
  void updateRootLayer(ZVLayeredBitmapLayer* layer);
  void readRootLayer();
  bool writeRootLayerWithError(ZVLayeredBitmapLayer* layer, Ref<Error>* error);
  bool writeRootLayerWithError(Ref<Error>* error);
  bool save(Ref<Error>* error);
  bool cleanup(Ref<Error>* error);
  void setDpiX(double dpi) override;
  // Creates the package folder when missing (before writing into it).
  bool ensureFolder(Ref<Error>* error);

  QString imageURL() const override;
  Ref<BitmapImage> CGImage() override;
  Ref<BitmapImage> loadImage() override;
  // The layer tree decides; the composite is read as before.
  void readHeaderFacts() override { loadImage(); }
  Ref<ZVImageRep> copyRep() const override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  void rootLayerChanged();
  void updatePixelSize();

  mutable std::mutex m_rootLock;
  Ref<ZVLayeredBitmapLayer> m_rootLayer;
};

}  // namespace vg
