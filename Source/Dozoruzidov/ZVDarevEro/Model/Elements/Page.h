// One page of a comic: an assembly of elements in z order with page numbering, the
// switch for drawing the comic's master page under it and a cache of copies of the
// master page's elements. Queries and layouts live in Page+Queries.cpp and Page+Layouts.cpp.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

class Bubble;
class Caption;
class GroupElement;
class ComicDrawingContext;
class TextElement;
class GraphicsContext;
class ZVImage;

class Page : public Assembly {
  VG_OBJECT(Page, Assembly)
 public:
  static void describe(ClassBuilder<Page>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  QStringList requiredFragments() const override { return requiredStyleFragments(); }

  // Fields.
  bool showHiddenElements() const { return m_showHiddenElements; }
  void setShowHiddenElements(bool show);
  bool useMasterPage() const { return m_useMasterPage; }
  void setUseMasterPage(bool use);
  bool restartPageNumber() const { return m_restartPageNumber; }
  void setRestartPageNumber(bool restart);
  int32_t newPageNumber() const { return m_newPageNumber; }
  void setNewPageNumber(int32_t number);

  // Page answers. A page is its own page, so it posts element changes and registers
  // the undo of its z-order moves like the elements on it.
  Page* page() const override { return const_cast<Page*>(this); }
  Rect styledExtent() override { return frame(); }
  bool isEmpty() const { return elements().empty(); }
  bool canBeResized() const override { return false; }
  bool canBeRotated() const override { return false; }
  bool supportBoundsPropertiesChanges() const override { return false; }
  bool hasFilteredImage() const;
  bool hasNumberOfPages() const { return hasNumberOfPagesToken(); }
  bool hasPageNumber() const { return hasPageNumberToken(); }
  QString description() const override;

  // Numbering and margins, from the comic.
  int32_t currentPageNumber() const;
  Rect marginRect() const;

  // Master page support: copies of the master page's elements showing this page's tokens.
  const ElementList* masterPageElementCache() const { return m_masterCache ? &*m_masterCache : nullptr; }
  void setMasterPageElementCache(std::optional<ElementList> cache) { m_masterCache = std::move(cache); }
  void updateMasterPageElementCache();
  void moveElementToMasterPage(Element* element);
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;

  // Queries (Page+Queries.cpp).
  bool canAcceptElement(const Element*) const override { return true; }
  Element* elementAtPoint(Point p) const;
  Panel* panelAtPoint(Point p) const;
  std::vector<Element*> elementsClippedByPanel(const Panel* panel) const;
  std::vector<Element*> elementsClippedByElements(const std::vector<Element*>& elements) const;
  // None for no panel; else the clipped pictures that name the panel, in page order.
  std::optional<std::vector<Element*>> imagesClippedByPanel(const Panel* panel) const;
  // The elements of the page (members of groups included) whose panel is the given one, in page order.
  std::vector<Element*> elementsReferencingPanel(const Panel* panel) const;
  std::vector<Panel*> allPanels() const;
  Rect ensureRectFitsOnPage(const Rect& rect) const;
  // The first bubble under the point, balloons taken from the top down.
  Bubble* bubbleAtPoint(Point p) const;
  // Text elements in z order (balloons give their bubbles), above or below an element
  // of the page, nearest first; a bubble first gives its balloon's other bubbles on
  // that side. Without an element: all, from the bottom or the top. An element that
  // is not on the page has none.
  std::vector<TextElement*> textElements() const { return textElementsAfterElement(nullptr); }
  std::vector<TextElement*> textElementsAfterElement(Element* element) const;
  std::vector<TextElement*> textElementsBeforeElement(Element* element) const;

  // Operations (Page+Queries.cpp).
  virtual void updatePanelMembershipOfElementWithPoint(Element* element, Point p);
  void doLayoutText();
  virtual void registerUndoOfElementMovedToZOrderIndex(Element* element, size_t index);
  Ref<GroupElement> groupElements(const std::vector<Element*>& elements);
  // A caption of the text in the stylesheet's default caption style, fitted to the
  // element and placed on its origin corner (0) or the opposite one (1), added to
  // this page through the comic.
  Ref<Caption> addCaptionToElement(const QString& text, Element* element, Stylesheet* stylesheet, unsigned corner,
                                   bool shouldClip);
  ElementList ungroup(GroupElement* group);

  // Layouts (Page+Layouts.cpp): a grid of panels, and layout dictionaries normalised to
  // 1000 by 1000 units of the comic's usable area.
  static Ref<Page> pageWithPanelsInRect(const Rect& rect, Size pageSize, Stylesheet* stylesheet, unsigned rows,
                                        unsigned columns, float gutter);
  void addPanelsFromLayout(const Dictionary& layout, Stylesheet* stylesheet);
  DictionaryPtr asLayout() const;

  // Copies.
  Ref<Object> copy() const override;
  Ref<Page> deepCopy() const;
  void _updateElementsCopiedFromPage(const Page* source);

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

  // Drawing (Drawing/Page+Drawing.cpp): background (fill and master-page copies),
  // elements in z order, foreground (texture overlay).
  void drawBackgroundInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  // The given elements of this page, culled by the rect, hidden ones skipped unless the
  // context draws them, each panel's outline drawn again after the topmost element it clips.
  void drawElementsInRectWithContext(GraphicsContext& gc, const std::vector<Element*>& elements, const Rect& rect,
                                     ComicDrawingContext& context);
  void drawElementsInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  void drawForegroundInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  // The one walk every renderer of a page takes (canvas, imagers, thumbnails, exports,
  // printing): background, elements culled by the rect, foreground, each step through
  // the context (ComicDrawingContext::drawBackgroundOfPage and the two after it).
  void drawPageInRectWithContext(GraphicsContext& gc, const Rect& rect, ComicDrawingContext& context);
  // The walk over the whole page.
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
  void initWith3XCoding(Coder& coder);
  void copyPageFieldsFrom(const Page& source);

  bool m_showHiddenElements = false;
  bool m_useMasterPage = true;
  bool m_restartPageNumber = false;
  int32_t m_newPageNumber = 1;
  std::optional<ElementList> m_masterCache;
};

}  // namespace vg
