// A text container: the region lines are laid into, in its own flipped
// coordinates (y grows downward from the top). Exclusion paths (even-odd areas)
// keep lines out; each line fragment is the free part of a line's band, padded
// on both sides by the line fragment padding.
#pragma once
#include <utility>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

class LayoutManager;

// A horizontal interval [start, end).
struct Segment {
  double start = 0, end = 0;
  double width() const { return end - start; }
};

class TextContainer : public Object {
  VG_OBJECT(TextContainer, Object)

 public:
  static Ref<TextContainer> withSize(Size size);

  Size containerSize() const { return m_size; }
  virtual void setContainerSize(Size size);
  double lineFragmentPadding() const { return m_padding; }
  void setLineFragmentPadding(double padding);
  // The areas no line may enter, filled even-odd, in container coordinates.
  const std::vector<GraphicsPath>& exclusionPaths() const { return m_exclusionPaths; }
  void setExclusionPaths(std::vector<GraphicsPath> paths);
  bool widthTracksTextView() const { return m_widthTracksTextView; }
  void setWidthTracksTextView(bool tracks) { m_widthTracksTextView = tracks; }
  bool heightTracksTextView() const { return m_heightTracksTextView; }
  void setHeightTracksTextView(bool tracks) { m_heightTracksTextView = tracks; }

  LayoutManager* layoutManager() const { return m_layoutManager; }
  // Set by the layout manager that adds or removes the container.
  void setLayoutManager(LayoutManager* manager) { m_layoutManager = manager; }

  virtual bool isSimpleRectangularTextContainer() const { return m_exclusionPaths.empty(); }

  // The parts of [0, width) free of every exclusion over the whole band
  // [y, y + height), left to right (before padding).
  std::vector<Segment> freeSegmentsInBand(double y, double height) const;
  // The smallest y below `y` at which an exclusion outline has a corner (infinity when
  // none): where the free parts of a band can next change shape.
  double nextExclusionVertexBelow(double y) const;
  // The leftmost free part of the proposed rect, padded; `remaining` gets the part
  // of the proposed rect to its right. The zero rect when nothing is free.
  Rect lineFragmentRectForProposedRect(Rect proposed, Rect* remaining) const;

  TextContainer() = default;

 protected:
  void geometryChanged();

 private:
  struct Polygon {
    std::vector<Point> points;  // closed implicitly
  };
  Size m_size{1e7, 1e7};
  double m_padding = 5;
  std::vector<GraphicsPath> m_exclusionPaths;
  std::vector<std::vector<Polygon>> m_flattened;  // per exclusion path
  LayoutManager* m_layoutManager = nullptr;
  bool m_widthTracksTextView = false;
  bool m_heightTracksTextView = false;
};

// The outline of a path as polygons, curves flattened to within `tolerance`.
std::vector<std::vector<Point>> flattenPath(const GraphicsPath& path, double tolerance);

}  // namespace vg
