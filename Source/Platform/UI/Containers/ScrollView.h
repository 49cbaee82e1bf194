// Scroll views: a clip view over a document view, Qt scroll bars, scrolling by the
// wheel, and slots for a horizontal and a vertical ruler beside the clip view. A
// document view that is a ScrollingDocument hears of every scroll.
#pragma once
#include "Platform/UI/Views/ClipView.h"

namespace vg {

class Control;
class RulerView;

class ScrollingDocument {
 public:
  virtual ~ScrollingDocument() = default;
  virtual void documentVisibleRectDidChange() = 0;
};

class ScrollView : public View {
  VG_OBJECT(ScrollView, View)

 public:
  ScrollView();
  ~ScrollView() override;
  static Ref<ScrollView> create(const Rect& frame);
  void initWithFrame(const Rect& frame) override;

  ClipView* contentView() const { return m_clip.get(); }
  View* documentView() const { return m_clip ? m_clip->documentView() : nullptr; }
  void setDocumentView(View* view);
  Rect documentVisibleRect() const { return m_clip ? m_clip->documentVisibleRect() : Rect{}; }
  Size contentSize() const { return m_clip ? m_clip->frame().size : Size{}; }

  bool hasVerticalScroller() const { return m_hasVertical; }
  void setHasVerticalScroller(bool has);
  bool hasHorizontalScroller() const { return m_hasHorizontal; }
  void setHasHorizontalScroller(bool has);
  // Points a line of scrolling moves; a notch of a mouse wheel scrolls the platform's
  // number of lines (QApplication::wheelScrollLines).
  double lineScroll() const { return m_lineScroll; }
  void setLineScroll(double amount) { m_lineScroll = amount; }
  // Points a page of vertical scrolling moves (a click in the scroller's track); 0, the
  // default, moves by the visible height.
  double verticalPageScroll() const { return m_verticalPageScroll; }
  void setVerticalPageScroll(double amount);

  // Rulers: shown in their slots when rulersVisible.
  RulerView* horizontalRulerView() const { return m_hRuler.get(); }
  void setHorizontalRulerView(RulerView* ruler);
  RulerView* verticalRulerView() const { return m_vRuler.get(); }
  void setVerticalRulerView(RulerView* ruler);
  bool rulersVisible() const { return m_rulersVisible; }
  void setRulersVisible(bool visible);

  // The scrollers' views: placed by tile, shown when the scroll view has them.
  View* verticalScroller() const;
  View* horizontalScroller() const;

  // Lays out rulers, scrollers and the clip view; subclasses place views of their own
  // after the base tiling.
  virtual void tile();
  // Brings the scrollers in line with the clip view (after a scroll or a resize).
  void reflectScrolledClipView(ClipView& clip) override;
  void scrollWheel(Event& event) override;
  void resizeSubviewsWithOldSize(Size oldSize) override;

 private:
  void scrollerMoved(bool vertical, double value);
  void replaceRuler(Ref<RulerView>& slot, RulerView* ruler);

  Ref<ClipView> m_clip;
  Ref<Control> m_vScroller, m_hScroller;
  Ref<RulerView> m_hRuler, m_vRuler;
  bool m_hasVertical = true, m_hasHorizontal = false, m_rulersVisible = false;
  double m_lineScroll = 20;  // a line of text at the platform's font
  double m_verticalPageScroll = 0;
  bool m_reflecting = false;
};

// A client view that takes the presses on its rulers (where no marker is hit).
class RulerViewClient {
 public:
  virtual ~RulerViewClient() = default;
  virtual void rulerViewHandleMouseDown(RulerView& ruler, Event& event) = 0;
};

// A ruler beside a scroll view's clip view, marked in the document's units.
class RulerView : public View {
  VG_OBJECT(RulerView, View)

 public:
  enum class Orientation { Horizontal, Vertical };
  static Ref<RulerView> create(ScrollView* scrollView, Orientation orientation);
  void initWithScrollView(ScrollView* scrollView, Orientation orientation);

  // Units a ruler may measure in, by name, for the whole process: points per unit, the
  // factors by which labelled steps grow and by which a unit is subdivided.
  struct Unit {
    QString abbreviation;
    double pointsPerUnit = 72;
    std::vector<double> stepUpCycle, stepDownCycle;
  };
  static void registerUnitWithName(const QString& name, const QString& abbreviation, double unitToPointsConversionFactor,
                                   const std::vector<double>& stepUpCycle, const std::vector<double>& stepDownCycle);
  // None for a name never registered.
  static const Unit* registeredUnitWithName(const QString& name);

  Orientation orientation() const { return m_orientation; }
  double ruleThickness() const { return m_thickness; }
  void setRuleThickness(double thickness) { m_thickness = thickness; }
  // The room the markers take beside the rule, and an accessory view's.
  double reservedThicknessForMarkers() const { return m_markerThickness; }
  void setReservedThicknessForMarkers(double thickness) { m_markerThickness = thickness; }
  virtual double reservedThicknessForAccessoryView() const { return 0; }
  // The thickness the scroll view gives the ruler.
  virtual double requiredThickness() const {
    return m_thickness + m_markerThickness + reservedThicknessForAccessoryView();
  }
  View* clientView() const { return m_client.lock().get(); }
  virtual void setClientView(View* view) { m_client = WeakRef<View>(view); }
  // Set by the scroll view whose ruler slot holds the ruler.
  ScrollView* scrollView() const { return m_scrollView.lock().get(); }
  void setScrollView(ScrollView* scrollView) { m_scrollView = WeakRef<ScrollView>(scrollView); }
  bool isFlipped() const override { return true; }
  // The hash marks and labels, then the markers.
  void drawRect(const Rect& dirtyRect) override;
  virtual void drawHashMarksAndLabelsInRect(const Rect& rect);
  virtual void drawMarkersInRect(const Rect&) {}
  // Hands the press to the client view when it takes ruler presses.
  void mouseDown(Event& event) override;

 protected:
  void setOrientation(Orientation orientation) { m_orientation = orientation; }

 private:
  Orientation m_orientation = Orientation::Horizontal;
  double m_thickness = 18;
  double m_markerThickness = 0;
  WeakRef<View> m_client;
  WeakRef<ScrollView> m_scrollView;
};

}  // namespace vg
