/*
 * Supplies the classes that pages and panels are made of, falling back to Page and Panel, and
 * passes element additions and removals on to the assembly concerned, doing nothing when that is
 * null. The chosen classes are shared by all comics in the process.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"

namespace vg {

VG_DEFINE_CLASS(ComicBase)

namespace {
// Null until a class is set. Only the address is kept, so the Class passed to the setter must
// outlive its use here.
const Class* gPageClass = nullptr;
const Class* gPanelClass = nullptr;
}  // namespace

const Class& ComicBase::pageClass() { return gPageClass ? *gPageClass : Page::staticClass(); }
void ComicBase::setPageClass(const Class& cls) { gPageClass = &cls; }
const Class& ComicBase::panelClass() { return gPanelClass ? *gPanelClass : Panel::staticClass(); }
void ComicBase::setPanelClass(const Class& cls) { gPanelClass = &cls; }

void ComicBase::addElementToAssemblyAtIndex(Element* element, Assembly* assembly, size_t index) {
  if (assembly) assembly->addElementAtIndex(element, index);
}

void ComicBase::removeElementFromAssembly(Element* element, Assembly* assembly) {
  if (assembly) assembly->deleteElement(element);
}

}  // namespace vg
