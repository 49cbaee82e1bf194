#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"

namespace vg {

VG_DEFINE_CLASS(Page)

void Page::describe(ClassBuilder<Page>& b) { addElementClassMethods<Page>(b); }

QStringList Page::requiredStyleFragments() { return {StyleFragmentFill, StyleFragmentTexture}; }

void Page::adjustDefaultValuesInStyle(StyleDef& style) {
  style.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1, 1)), StyleFillGradient);
}

namespace {
void collectReferencing(const ElementList& elements, const Panel* panel, std::vector<Element*>& out) {
  for (const auto& e : elements) {
    if (panel && e->panel() == panel) out.push_back(e.get());
    if (e->isAssembly() && !dynamic_cast<Page*>(e.get())) collectReferencing(*e->subElements(), panel, out);
  }
}
}  // namespace

std::vector<Element*> Page::elementsReferencingPanel(const Panel* panel) const {
  std::vector<Element*> out;
  collectReferencing(elements(), panel, out);
  return out;
}

}  // namespace vg
