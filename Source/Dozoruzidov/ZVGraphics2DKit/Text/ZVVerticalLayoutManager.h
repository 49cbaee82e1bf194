// A layout manager that places its text at the top, centre or bottom of its first
// container by finding, in a few layout passes, the offset of the first line.
#pragma once
#include "Platform/Text/LayoutManager.h"

namespace vg {

class ZVVerticalLayoutManager : public LayoutManager {
  VG_OBJECT(ZVVerticalLayoutManager, LayoutManager)

 public:
  ZVVerticalLayoutManager() = default;

  bool backgroundLayoutEnabled() const override { return false; }
  // 0 top, 1 centre, 2 bottom; other non-zero values centre.
  int justification() const { return m_justification; }
  void setJustification(int justification);
  bool needsVerticalRelayout() const { return m_needsVerticalRelayout; }
  void verticalLayoutIfNeeded();
  // Lays the container out and settles the offset of the first line.
  void ensureLayoutForTextContainer(TextContainer* container) override;
  float yOffset() const { return m_yOffset; }
  void setYOffset(float offset) { m_yOffset = offset; }

  // The first line of the text starts at the offset, with no spacing before.
  void adjustLineStart(size_t glyphIndex, Rect& proposedRect, double& paragraphSpacingBefore) override;

 private:
  bool m_needsVerticalRelayout = true;
  int m_justification = 0;
  float m_yOffset = 0;
};

}  // namespace vg
