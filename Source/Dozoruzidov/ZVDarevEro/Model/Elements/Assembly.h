// An element holding sub-elements in z order (index 0 backmost). Pages, groups,
// balloons and lettering are assemblies. Every insertion and removal passes through
// the two protected accessors, which tell the comic before and after.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"

namespace vg {

class Panel;

// The four operations that carry sub-elements along (assemblies and panels).
class GeometricOperationsWithSubElements {
 public:
  // Being virtual, this lets an object be destroyed correctly through a pointer to this interface
  // alone.
  virtual ~GeometricOperationsWithSubElements() = default;
  virtual void applyTransformToSubElements(const ZVAffineTransform* transform, bool withSubElements) = 0;
  virtual void moveToPointWithSubElements(Point p, bool withSubElements) = 0;
  virtual void rotateByDegreesWithSubElements(double degrees, bool withSubElements) = 0;
  virtual void resizeToSizeWithSubElements(Size size, bool withSubElements) = 0;
};

class Assembly : public Element, public GeometricOperationsWithSubElements {
  VG_OBJECT(Assembly, Element)
 public:
  // The largest value a size_t can hold, so it compares greater than the index of any member.
  // Element::zIndexCompare relies on this to sort elements that have no page behind all others.
  static constexpr size_t NotFound = size_t(-1);
  static void describe(ClassBuilder<Assembly>& builder);
  Assembly();

  Value valueForKey(const QString& key) const override;
  bool isAssembly() const override { return true; }
  // False for an assembly without members, although subElements() still answers a non-null pointer
  // to the empty list. Test this, not the pointer, to learn whether there is anything inside.
  bool hasSubElements() const override { return !m_elements.empty(); }
  const ElementList& elements() const { return m_elements; }
  // Points straight at the member list, so it is valid only while the assembly lives and shows
  // later insertions and removals.
  const ElementList* subElements() const override { return &m_elements; }
  std::vector<Panel*> panels() const;
  // The sub-elements whose main element is not hidden, in order.
  std::vector<Element*> visibleElements() const;
  std::vector<Element*> subelementsAtPointOfClass(Point p, const Class* cls) const;
  std::vector<Element*> subelementsAtPoint(Point p) const { return subelementsAtPointOfClass(p, nullptr); }
  bool containsElement(const Element* element) const;
  // Refuses everything unless a subclass overrides it.
  virtual bool canAcceptElement(const Element*) const { return false; }
  // Answers null once the element is gone. The reference taken by lock() ends with this call, so
  // the plain pointer keeps nothing alive and should not be stored.
  Element* lastSelectedSubelement() const { return m_lastSelectedSubelement.lock().get(); }
  void setLastSelectedSubelement(Element* e) { m_lastSelectedSubelement = WeakRef<Element>(e); }

  // Protected mutation.
  void insertObjectInElementsAtIndex(Element* element, size_t index);
  void removeObjectFromElementsAtIndex(size_t index);
  virtual void addElementAtIndex(Element* element, size_t index);
  // Passing the current count puts the element in front: with three members at 0 to 2 it goes in
  // at 3. As it calls the virtual addElementAtIndex, a subclass that overrides that method also
  // covers this one.
  void addElement(Element* element) { addElementAtIndex(element, m_elements.size()); }
  virtual void deleteElement(Element* element);
  void deleteElementAtIndex(size_t index);

  // Z order.
  size_t zOrderIndexOfElement(const Element* element) const;
  // Needs at least one member: three members give 2, but with none the unsigned subtraction wraps
  // round to the value of NotFound.
  size_t frontmostZOrderIndex() const { return m_elements.size() - 1; }
  size_t backmostZOrderIndex() const { return 0; }
  void setElementToZOrderIndex(Element* element, size_t index);
  void moveElementToZOrderIndex(Element* element, size_t index);
  void moveElementsForwardToZOrderIndex(const std::vector<Element*>& elements, size_t index);
  void moveElementsBackwardToZOrderIndex(const std::vector<Element*>& elements, size_t index);
  static Element* frontmostElementOfElements(std::vector<Element*> elements);

  // Geometry carrying the members along.
  void applyTransform(const ZVAffineTransform* t) override { applyTransformToSubElements(t, true); }
  // Like the other plain geometry calls here, this fixes withSubElements to true, so code that
  // holds just an Element pointer takes the members along. Override the WithSubElements form to
  // change the behaviour, since both ways of calling end there.
  void moveToPoint(Point p) override { moveToPointWithSubElements(p, true); }
  void rotateByDegrees(double degrees) override { rotateByDegreesWithSubElements(degrees, true); }
  void resizeToSize(Size size) override { resizeToSizeWithSubElements(size, true); }
  void applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) override;
  void moveToPointWithSubElements(Point p, bool withSubElements) override;
  void rotateByDegreesWithSubElements(double degrees, bool withSubElements) override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  Rect styledExtent() override;
  void changePage(Page* page) override;
  // Does nothing at this level; a subclass whose frame depends on its members can override it.
  virtual void updateGeometryFromSubcomponents() {}
  Ref<Element> outlineContour() const;

  bool hasNumberOfPagesToken() const override;
  bool hasPageNumberToken() const override;
  void updateAllTokensForPage(Page* page) override;
  bool isUsingImage(const Value& handle) const override;
  ValueArray imageHandles() const override;
  void reconnectImagesFromComic(ComicBase* comic) override;
  void comicWillClose() override;
  void recache() override;
  void purge() override;
  void updateStyleUsingStylesheet(Stylesheet* stylesheet) override;
  void changeFont(const FontConversion& convert) override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;

 private:
  ElementList m_elements;
  // Weak, so remembering a selection does not keep a deleted element alive.
  WeakRef<Element> m_lastSelectedSubelement;
};

}  // namespace vg
