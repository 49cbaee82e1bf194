// The fixed chain of filters that corrects an image: automatic enhancement, levels,
// exposure, colour controls, highlight and shadow, noise reduction, edge clamp, Gaussian
// blur, a crop back to the input's extent, then temperature and tint. Inputs of the
// filters are published under the processor's setting names.
#pragma once
#include <QStringList>
#include <vector>

#include "Platform/Imaging/Filter.h"

namespace vg {

class ZVImageCorrectionGraph {
 public:
  // Builds the chain; filters that are not registered are left out (with a log line).
  ZVImageCorrectionGraph();

  bool hasPublishedInput(const QString& name) const;
  QStringList publishedInputNames() const;
  void setValueForPublishedInput(const Value& value, const QString& name);
  Value valueForPublishedInput(const QString& name) const;
  // Names of the filters in the order the image flows through them.
  QStringList filterNames() const;

  // The input image run through the chain; none for none.
  Ref<FilterImage> outputImageForImage(const Ref<FilterImage>& input) const;

 private:
  struct Published {
    QString name;
    size_t node;
    QString key;
  };
  void addFilterNamed(const QString& name, const std::vector<std::pair<QString, QString>>& exported);

  std::vector<Ref<Filter>> m_nodes;
  size_t m_cropAfter = 0;  // the crop to the input's extent follows this many nodes
  std::vector<Published> m_published;
};

}  // namespace vg
