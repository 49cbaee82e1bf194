// A row of page dots, the current page in its own tint; a release on a dot makes its
// page current, writes it to the "currentPage" binding and sends the action. Hidden
// for a single page unless told otherwise.
#pragma once
#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Controls/DrawnControl.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"

namespace vg {

class ZVPageControl : public DrawnControl, public AwakeFromNib {
  VG_OBJECT(ZVPageControl, DrawnControl)

 public:
  ZVPageControl() = default;
  static Ref<ZVPageControl> create(const Rect& frame);

  unsigned numberOfPages() const { return m_pages; }
  void setNumberOfPages(unsigned pages);
  unsigned currentPage() const { return m_current; }
  // A page beyond the last is taken as the last.
  void setCurrentPage(unsigned page);
  bool hidesForSinglePage() const { return m_hidesForSinglePage; }
  void setHidesForSinglePage(bool hides);
  double dotLength() const { return m_dotLength; }
  double dotMargin() const { return m_dotMargin; }
  RGBAColor pageIndicatorTintColor() const { return m_tint; }
  RGBAColor currentPageIndicatorTintColor() const { return m_currentTint; }

  // The dots (bounds coordinates), none when hidden for a single page.
  std::vector<Rect> dotRects() const;
  void awakeFromNib() override;
  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;
  // One radio button a dot.
  std::vector<AccessibilityElement> accessibilityChildren() const override;
  void mouseDown(Event&) override {}
  void mouseUp(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;

 protected:
  QStringList userBindings() const override { return {QStringLiteral("currentPage")}; }

 private:
  unsigned m_pages = 0, m_current = 0;
  bool m_hidesForSinglePage = true;
  double m_dotLength = 5, m_dotMargin = 8;
  RGBAColor m_tint{0, 0, 0, 0.1}, m_currentTint{0, 0, 0, 0.5};
};

}  // namespace vg
