// The page as the element tree sees it: an assembly with the "Page" style type and
// the few page services elements call. The full page builds on it.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

class ComicDrawingContext;
class GraphicsContext;
class ZVImage;

class Page : public Assembly {
  VG_OBJECT(Page, Assembly)
 public:
  static void describe(ClassBuilder<Page>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }

  bool showHiddenElements() const { return m_showHiddenElements; }
  void setShowHiddenElements(bool show) { m_showHiddenElements = show; }
  // The elements of the page (members of groups included) whose panel is the given one, in page order.
  std::vector<Element*> elementsReferencingPanel(const Panel* panel) const;
  // Hooks of the page's undo and panel bookkeeping; nothing here.
  virtual void registerUndoOfElementMovedToZOrderIndex(Element*, size_t) {}
  virtual void updatePanelMembershipOfElementWithPoint(Element*, Point) {}

  // Drawing (Drawing/Page+Drawing.cpp): background (fill and master-page copies),
  // elements in z order, foreground (texture overlay).
  void drawBackgroundInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  // The given elements of this page, culled by the rect, hidden ones skipped unless the
  // context draws them, each panel's outline drawn again after the topmost element it clips.
  void drawElementsInRectWithContext(GraphicsContext& gc, const std::vector<Element*>& elements, const Rect& rect,
                                     ComicDrawingContext& context);
  void drawElementsInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  void drawForegroundInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  void drawPageWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  // The elements with every group replaced, recursively, by its members.
  std::vector<Element*> elementsToDraw() const;
  std::vector<Element*> masterElementsToDraw() const;
  std::vector<Panel*> masterPagePanels() const;
  // An off-screen picture of some elements at the context's scale; none for an empty extent.
  Ref<ZVImage> imageFromElementsWithContextExtent(const std::vector<Element*>& elements, ComicDrawingContext& context,
                                                  Rect* extent);
  bool fillOptional() const override { return false; }
  bool canBeTransparent() const override { return true; }

  // Reading order (Pages/PanelSorter.cpp): the panels, then the elements that refer to
  // no panel of the page; and both in rows from top to bottom, each from left to right.
  std::vector<Element*> topLevelElements() const;
  std::vector<Element*> _unpanelizedElements() const;
  std::vector<Element*> topLevelElementsInReadOrder();
  std::vector<Panel*> panelsInReadOrder();

 private:
  bool m_showHiddenElements = false;
};

}  // namespace vg
