// Aligning and distributing elements of one page by their frames.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"

namespace vg {

class ZCKSmartArranger {
 public:
  explicit ZCKSmartArranger(Page* page) : m_page(page) {}
  static ZCKSmartArranger smartArrangerForPage(Page* page) { return ZCKSmartArranger(page); }

  // One element aligns to the page; several to their outermost edge or the middle of
  // their common extent. A clipped picture moves by its panel.
  void alignElements(const std::vector<Element*>& elements, ZCKAlignment alignment);
  // With three or more, the outermost centres stay and the others move to equal steps.
  void distributeElements(const std::vector<Element*>& elements, ZCKDistribution distribution);

 private:
  // An element (other than a page or panel) whose centre has left its panel leaves it.
  static void releaseFromPanels(const std::vector<Element*>& moved);
  Page* m_page;
};

}  // namespace vg
