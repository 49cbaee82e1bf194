// A graph recipe: a graph of filter nodes with an "inputImage" and an "outputImage" on
// its boundary, applied with the common picture options around it. Chain recipes
// ("iFilter" files) are converted into graphs when read.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphNode.h"
#include "Platform/Foundation/Error.h"

namespace vg {

class Filter;
class FilterImage;
class ZVImage;

class ZVCIFilterGraph : public Object {
  VG_OBJECT(ZVCIFilterGraph, Object)
 public:
  ZVCIFilterGraph();
  ~ZVCIFilterGraph() override;
  // Named after the path; without a graph node when the file holds no valid recipe.
  static Ref<ZVCIFilterGraph> filterGraphWithContentsOfFile(const QString& path);
  // A graph archive, plain or enveloped; no name.
  static Ref<ZVCIFilterGraph> filterGraphWithData(const QByteArray& data);

  const QString& name() const { return m_name; }
  ZGKGraphNode* graphNode() const { return m_graphNode.get(); }
  static Ref<Filter> filterWithName(const QString& name);

  Ref<FilterImage> filterCIImage(const Ref<FilterImage>& image, const Dictionary* options, Ref<Error>* error = nullptr);
  // The picture through the graph, rendered back into a ZVImage; none when the graph
  // gives nothing or the result cannot be rendered.
  Ref<ZVImage> filterImage(const ZVImage* image, const Dictionary* options, Ref<Error>* error = nullptr);
  Ref<FilterImage> processImage(const Ref<FilterImage>& image, const std::vector<Ref<Filter>>& postFilters,
                                Ref<Error>* error = nullptr);
  // The graph's published inputs other than "inputImage".
  QStringList parameters() const;
  bool hasParameter(const QString& name) const;
  void purge();
  QString description() const override;

 private:
  QString m_name;
  Ref<ZGKGraphNode> m_graphNode;
};

}  // namespace vg
