// The page as the element tree sees it: an assembly with the "Page" style type and
// the few page services elements call. The full page builds on it.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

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

 private:
  bool m_showHiddenElements = false;
};

}  // namespace vg
