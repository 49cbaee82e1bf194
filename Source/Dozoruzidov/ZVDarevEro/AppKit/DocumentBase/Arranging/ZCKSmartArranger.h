// Aligning and distributing elements of one page by their frames, and lining up the
// selected nodes of a path.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"

namespace vg {

class MutablePathNode;

class ZCKSmartArranger {
 public:
  explicit ZCKSmartArranger(Page* page) : m_page(page) {}
  static ZCKSmartArranger smartArrangerForPage(Page* page) { return ZCKSmartArranger(page); }
  Page* page() const { return m_page; }

  // Several elements align to their outermost edge or the middle of their common
  // extent; one aligns to the page and itself together, so one that sticks out past an
  // edge keeps its place. A clipped picture moves by its panel.
  void alignElements(const std::vector<Element*>& elements, ZCKAlignment alignment);
  // With three or more, the outermost centres stay and the others move to equal steps.
  void distributeElements(const std::vector<Element*>& elements, ZCKDistribution distribution);
  // Two or more nodes move on one axis to the smallest, middle or largest coordinate
  // among them (the same modes as elements); fewer, or another mode, move nothing.
  static void alignPathNodes(const std::vector<MutablePathNode*>& nodes, ZCKAlignment alignment);

  // The extreme or middle coordinate of the nodes' locations, in single precision.
  static float minX(const std::vector<MutablePathNode*>& nodes);
  static float maxX(const std::vector<MutablePathNode*>& nodes);
  static float minY(const std::vector<MutablePathNode*>& nodes);
  static float maxY(const std::vector<MutablePathNode*>& nodes);
  static float midX(const std::vector<MutablePathNode*>& nodes);
  static float midY(const std::vector<MutablePathNode*>& nodes);

 private:
  // An element (other than a page or panel) whose centre has left its panel leaves it.
  static void releaseFromPanels(const std::vector<Element*>& moved);
  Page* m_page;
};

}  // namespace vg
