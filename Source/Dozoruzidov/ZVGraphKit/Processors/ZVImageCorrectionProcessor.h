// The correction settings of one picture and the corrected image they give.
#pragma once
#include <QSet>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Imaging/FilterImage.h"

// Every setting: its type, getter and setter.
#define VG_CORRECTION_SETTINGS(X)                 \
  X(bool, enhance, setEnhance)  \
  X(double, exposure, setExposure)  \
  X(double, contrast, setContrast)  \
  X(double, saturation, setSaturation)  \
  X(double, brightness, setBrightness)  \
  X(double, highlights, setHighlights)  \
  X(double, shadows, setShadows)  \
  X(double, sharpness, setSharpness)  \
  X(double, denoise, setDenoise)  \
  X(double, blur, setBlur)  \
  X(double, temperature, setTemperature)  \
  X(double, tint, setTint)  \
  X(double, blackLevel, setBlackLevel)  \
  X(double, grayLevel, setGrayLevel)  \
  X(double, whiteLevel, setWhiteLevel)

namespace vg {

class ZGKGraphNode;
class ZVImageCorrectionProcessor;

class ZVImageCorrectionProcessorDelegate {
 public:
  virtual ~ZVImageCorrectionProcessorDelegate() = default;
  virtual void imageCorrectionProcessorWillChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                             const QString& key) = 0;
  virtual void imageCorrectionProcessorDidChangeValueForKey(ZVImageCorrectionProcessor* processor,
                                                            const QString& key) = 0;
  virtual bool respondsToWillFilterUncorrectedImage() const { return false; }
  virtual void imageCorrectionProcessorWillFilterUncorrectedImage(ZVImageCorrectionProcessor*) {}
  virtual bool respondsToDidFilterUncorrectedImage() const { return false; }
  virtual void imageCorrectionProcessorDidFilterUncorrectedImage(ZVImageCorrectionProcessor*) {}
};

// The fifteen settings, copied whole when an image is processed.
struct ZVImageCorrectionSettings {
  bool enhance = false;
  double exposure = 0, contrast = 1, saturation = 1, brightness = 0, highlights = 1, shadows = 0;
  double sharpness = 0, denoise = 0, blur = 0, temperature = 0, tint = 0;
  double blackLevel = 0, grayLevel = 0.5, whiteLevel = 1;
};

class ZVImageCorrectionProcessor : public Object {
  VG_OBJECT(ZVImageCorrectionProcessor, Object)

 public:
  ZVImageCorrectionProcessor();
  ~ZVImageCorrectionProcessor() override;
  template <class B> static void describe(B& b);

  static const Dictionary& defaultValues();
  static const QSet<QString>& parametersKeys();
  static const QSet<QString>& propertiesKeys();

  void reset();
  void purge();
  bool isFiltered() const;
  // The corrected image; the image itself when nothing is set or there is none.
  // Safe to call on a render thread while the settings change on the main thread: it
  // works from a copy of the settings taken on entry.
  Ref<FilterImage> processImage(const Ref<FilterImage>& image);
  Ref<FilterImage> correctedImage();

  Ref<FilterImage> uncorrectedImage() const;
  void setUncorrectedImage(const Ref<FilterImage>& image);
  ZVImageCorrectionProcessorDelegate* delegate() const { return m_delegate; }
  void setDelegate(ZVImageCorrectionProcessorDelegate* delegate) { m_delegate = delegate; }
  ZVImageCorrectionSettings settings() const;
  // Whether the graph has been built (it is built by the first filtered processImage).
  bool hasGraph() const;
  // The correction graph: an image node, then one filter node per correction with the
  // settings published as the graph's inputs; none before the first filtered run.
  Ref<ZGKGraphNode> graph() const;
  // The graph's value for a published input; nil before the graph exists.
  Value graphValueForKey(const QString& name) const;
  // The neutral and target vectors that the temperature and tint give.
  static std::pair<Point, Point> temperatureVectors(double temperature, double tint);

#define VG_CORRECTION_SETTING(type, name, Setter) \
  type name() const;                              \
  void Setter(type value);
  VG_CORRECTION_SETTINGS(VG_CORRECTION_SETTING)
#undef VG_CORRECTION_SETTING

  void willChangeValueForKey(const QString& key) override;
  void didChangeValueForKey(const QString& key) override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;

 private:
  template <class T>
  void store(T ZVImageCorrectionSettings::*field, T value, const char* key);
  // Builds the graph; filters that are not registered are left out (with a log line).
  void setupGraph();
  // Appends a filter node fed by the last node, publishing its inputs (filter key,
  // published name) on the graph.
  void addFilterNamed(const QString& name, const std::vector<std::pair<QString, QString>>& exportedParameters);
  void updateTemperatureGraphParameter(const ZVImageCorrectionSettings& s);

  mutable std::mutex m_settingsMutex;
  ZVImageCorrectionSettings m_settings;
  Ref<FilterImage> m_uncorrectedImage;
  ZVImageCorrectionProcessorDelegate* m_delegate = nullptr;
  mutable std::mutex m_graphMutex;
  Ref<ZGKGraphNode> m_graph;
};

}  // namespace vg
