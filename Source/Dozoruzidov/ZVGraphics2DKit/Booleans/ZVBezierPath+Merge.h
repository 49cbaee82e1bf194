// Merging closed paths into one outline: every closed subpath is cut at its
// crossings with the others, the walk from crossing to crossing gives the pieces,
// and the largest pieces that do not lie inside one another make the outline;
// combining also keeps the opposite pieces that lie inside (holes).
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Curves/ZVBezierSubpath.h"

namespace vg {

// The outer outline of the paths' closed subpaths, holes dropped.
Ref<ZVBezierPath> outlineBezierPaths(const std::vector<Ref<ZVBezierPath>>& paths);
// The same with holes kept.
Ref<ZVBezierPath> combineBezierPaths(const std::vector<Ref<ZVBezierPath>>& paths);
// An empty path for no paths; a copy of the first path (closed) when fewer than two
// closed subpaths take part. The paths are never changed nor answered themselves.
Ref<ZVBezierPath> _mergeBezierPathsKeepHoles(const std::vector<Ref<ZVBezierPath>>& paths, bool keepHoles);
// The closed subpaths of all paths, an open last subpath taken as closed.
std::vector<Ref<ZVBezierSubpath>> _generateBezierSubpathsOfClosedBezierPaths(
    const std::vector<Ref<ZVBezierPath>>& paths);
// The path's closed subpaths; open ones are left out.
std::vector<Ref<ZVBezierSubpath>> _bezierSubpathsOfClosedSubpaths(const ZVBezierPath* path);
// Records the crossings of every pair of subpaths with area (each with itself too).
void _intersectAllSubpaths(const std::vector<Ref<ZVBezierSubpath>>& subpaths);
// The pieces walked from crossing to crossing; slivers of area 0.5 or less are dropped.
std::vector<Ref<ZVBezierSubpath>> _buildSubpathsFromIntersections(const std::vector<Ref<ZVBezierSubpath>>& subpaths);
// From subpaths sorted largest first: the largest, grown by each later one of the
// same turn that it does not contain and, with holes kept, each opposite one that it
// does contain. None for no subpaths.
Ref<ZVBezierSubpath> _assembleCandidateSubpathFromSubpathsKeepHoles(const std::vector<Ref<ZVBezierSubpath>>& subpaths,
                                                                    bool keepHoles);
// Sorting order by absolute area, largest first: -1, 0 or 1.
int compareBeziersArea(ZVBezierSubpath* a, ZVBezierSubpath* b);
// Whether the first subpath of `other` lies inside the first subpath of `path`.
bool containsBezier(const ZVBezierPath* path, const ZVBezierPath* other);

}  // namespace vg
