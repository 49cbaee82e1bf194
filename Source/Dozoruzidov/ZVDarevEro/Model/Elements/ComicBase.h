// What the model's elements, assemblies and stylesheet ask of the comic they belong
// to. The comic root derives from it; every answer here is that of a comic that
// tracks nothing, so elements work detached and in tests.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class Assembly;
class Element;
class Page;
class StyleDef;
class Stylesheet;
class ZVCoalescingUndoManager;

class ComicBase : public Object {
  VG_OBJECT(ComicBase, Object)
 public:
  virtual bool undoTrackingIsActive() const { return false; }
  virtual Stylesheet* stylesheet() const { return nullptr; }
  virtual ZVCoalescingUndoManager* undoManager() const { return nullptr; }

  // Pictures: the comic's own handle for the image of `handle` (the handle itself when
  // it is already the comic's), or none when the comic knows no such image.
  virtual Value imageHandleForReconnecting(const Value& handle) { return handle; }
  // Marks a handle as used by the comic.
  virtual void useImageHandle(const Value&) {}

  // Sub-element changes of assemblies, before and after each one.
  virtual void assemblyWillAddSubelementAtIndex(Assembly*, Element*, size_t) {}
  virtual void assemblyDidAddSubelementAtIndex(Assembly*, Element*, size_t) {}
  virtual void assemblyWillRemoveSubelementAtIndex(Assembly*, Element*, size_t) {}
  virtual void assemblyDidRemoveSubelementAtIndex(Assembly*, Element*, size_t) {}

  // Undo steps of the stylesheet's inserts and removals.
  virtual void registerUndoOfStyleAddedToStylesOfTypeAtIndexInStylesheet(StyleDef*, const QString&, size_t,
                                                                         Stylesheet*) {}
  virtual void registerUndoOfStyleRemovedFromStylesOfTypeAtIndexInStylesheet(StyleDef*, const QString&, size_t,
                                                                             Stylesheet*) {}

  virtual void moveElementToPage(Element*, Page*) {}

  // Pages: the page number of a page (1 for a page that is not among the comic's pages),
  // the master page, and the margins and usable size of the page format, in points.
  virtual int32_t pageNumberForPage(const Page*) const { return 1; }
  virtual Page* masterPage() const { return nullptr; }
  virtual float leftMargin() const { return 0; }
  virtual float rightMargin() const { return 0; }
  virtual float topMargin() const { return 0; }
  virtual float bottomMargin() const { return 0; }
  virtual Size usableSize() const { return {}; }
  // Element operations that keep the registry and undo in step.
  virtual void addElementToAssemblyAtIndex(Element* element, Assembly* assembly, size_t index);
  virtual void removeElementFromAssembly(Element* element, Assembly* assembly);
  // Marks the document as changed after an undo step was registered.
  virtual void updateUndoStatus() {}
  virtual bool redoSupported() const { return true; }

  // The classes the comic makes pages and panels of (class-level settings).
  static const Class& pageClass();
  static void setPageClass(const Class& cls);
  static const Class& panelClass();
  static void setPanelClass(const Class& cls);
};

}  // namespace vg
