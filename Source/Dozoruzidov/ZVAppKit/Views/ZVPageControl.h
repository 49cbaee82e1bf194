// A row of page dots, the current page in its own tint; a release on a dot makes its
// page current, writes it to the "currentPage" binding and sends the action. Hidden
// for a single page unless told otherwise.
#pragma once
#include <QHash>
#include <memory>

#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Controls/DrawnControl.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"

class QVariantAnimation;

namespace vg {

class ZVPageControl;

// One page dot: an ellipse in its frame, filled with its colour. An animation added
// under a key carries the fill colour to the animation's end colour and leaves it
// there; one added under the same key replaces it.
class ZVPageDotLayer : public Object {
  VG_OBJECT(ZVPageDotLayer, Object)
 public:
  ZVPageDotLayer();
  ~ZVPageDotLayer() override;
  Rect frame;
  RGBAColor fillColor;
  // The control redrawn as the colour changes.
  WeakRef<ZVPageControl> control;
  void addAnimation(std::unique_ptr<QVariantAnimation> animation, const QString& key);
  QVariantAnimation* animationForKey(const QString& key) const;
  void removeAllAnimations();

 private:
  QHash<QString, QVariantAnimation*> m_animations;
};

class ZVPageControl : public DrawnControl, public AwakeFromNib {
  VG_OBJECT(ZVPageControl, DrawnControl)

 public:
  ZVPageControl() = default;
  static Ref<ZVPageControl> create(const Rect& frame);

  unsigned numberOfPages() const { return m_numberOfPages; }
  void setNumberOfPages(unsigned pages);
  unsigned currentPage() const { return m_currentPage; }
  // A page beyond the last is taken as the last.
  void setCurrentPage(unsigned page);
  bool hidesForSinglePage() const { return m_hidesForSinglePage; }
  void setHidesForSinglePage(bool hides);
  double dotLength() const { return m_dotLength; }
  void setDotLength(double length);
  double dotMargin() const { return m_dotMargin; }
  void setDotMargin(double margin);
  RGBAColor pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
  void setPageIndicatorTintColor(RGBAColor color);
  RGBAColor currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
  void setCurrentPageIndicatorTintColor(RGBAColor color);
  // Seconds a dot takes to change colour.
  double animationDuration() const { return m_animationDuration; }
  void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

  // The dots (bounds coordinates), none when hidden for a single page.
  std::vector<Rect> dotRects() const;
  // The dot layers as last laid out.
  const std::vector<Ref<ZVPageDotLayer>>& dotLayers() const { return m_dotLayers; }
  // Builds the dot layers afresh, in their tints.
  void layout();
  void setNeedsLayout() { m_needsLayout = true; setNeedsDisplay(true); }
  // An animation of a dot's fill colour to `color`, over animationDuration, that keeps
  // the colour when it ends.
  std::unique_ptr<QVariantAnimation> fillColorAnimation(RGBAColor color) const;
  // Moves the current page's tint from the old dot to the new one, animated.
  void didSetCurrentPage(unsigned oldPage, unsigned newlySelectedPage);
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
  unsigned m_numberOfPages = 0, m_currentPage = 0;
  bool m_hidesForSinglePage = true;
  double m_dotLength = 5, m_dotMargin = 8;
  // The separator colour and the secondary label colour.
  RGBAColor m_pageIndicatorTintColor{0, 0, 0, 0.1}, m_currentPageIndicatorTintColor{0, 0, 0, 0.5};
  double m_animationDuration = 0.04;
  std::vector<Ref<ZVPageDotLayer>> m_dotLayers;
  bool m_needsLayout = true;
  Size m_laidOutSize;
};

}  // namespace vg
