// Rulers that measure the pages of a multi-page document view in registered units,
// with zero at each page's corner or centre, reporting the snap positions of the finest
// ticks drawn, and showing markers for margins, indents and tab stops.
#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Containers/ScrollView.h"

namespace vg {

class ParagraphStyle;
class ZVRulerView;

// The page geometry a ruler asks of the view it measures; a view that is not one
// measures as a single page of its bounds.
class ZVRulerClient {
 public:
  virtual ~ZVRulerClient() = default;
  virtual Size pageSizeInPoints() const = 0;
  virtual Point pageOrigin() const { return {0, 0}; }
  virtual int pageColumns() const { return 1; }
  virtual int pageRows() const { return 1; }
  virtual double pageHorizontalGutterInPoints() const { return 10; }
  virtual double pageVerticalGutterInPoints() const { return 10; }
  // When true, a press on the ruler starts a guideline drag through the client.
  virtual bool rulerViewShouldAllowGuidelineCreation(ZVRulerView*) { return false; }
  virtual void rulerViewDidBeginDragOfGuideline(ZVRulerView*) {}
};

struct ZVUnit {
  QString abbreviation;
  float pointsPerUnit = 72;
  std::vector<float> stepUpCycle;
  std::vector<float> stepDownCycle;
};

// A marker on a ruler: a named image standing at a location (document points).
class ZVRulerMarker : public Object {
  VG_OBJECT(ZVRulerMarker, Object)
 public:
  // The image's origin (x along the ruler from the image's left) stands on the location.
  void initWithRulerView(ZVRulerView* ruler, double location, const QString& image, Point imageOrigin);
  ZVRulerView* ruler() const;
  // The ruler-coordinate rectangle the image covers.
  Rect imageRectInRuler() const;
  // Draws the image into the ruler's current drawing, when it meets the rectangle.
  void drawRect(const Rect& rect) const;

  WeakRef<ZVRulerView> rulerView;
  QString imageName;
  double markerLocation = 0;
  double imageOriginX = 0;
  // What the marker stands for: a paragraph tag name or the tab stop.
  Value representedObject;
  bool removable = false;
};

using ZVRulerOrientation = RulerView::Orientation;

// The ruler of a scroll view's ruler slot.
class ZVRulerView : public RulerView {
  VG_OBJECT(ZVRulerView, RulerView)

 public:
  static constexpr double RuleThickness = 16;
  static Ref<ZVRulerView> create(ZVRulerOrientation orientation, ScrollView* scrollView = nullptr);
  ZVRulerView();
  ~ZVRulerView() override;

  // Units: "Inches", "Centimeters", "Points", "Picas", "Millimeters" are registered.
  // Registers (or replaces) the unit here and with the platform's rulers.
  static void registerZVUnitWithName(const QString& name, const QString& abbreviation, float unitToPointsConversionFactor,
                                     const std::vector<float>& stepUpCycle, const std::vector<float>& stepDownCycle);
  static const ZVUnit* unitNamed(const QString& name);
  const QString& measurementUnits() const { return m_units; }
  // Unknown names measure in inches.
  void setMeasurementUnits(const QString& name);
  const ZVUnit& selectedUnit() const;

  void setClientView(View* view) override;
  // The client view, else the scroll view's document view.
  View* documentView() const;

  // The document's scale along the axis; redraws.
  void invalidateHashMarks();
  float scaleFactor() const { return m_scaleFactor; }
  // The widest label drawn so far; the ticks between labels shorten when it is wide.
  float largestLabelLength() const { return m_largestLabelLength; }
  bool centeredOrigin() const { return m_centeredOrigin; }
  void setCenteredOrigin(bool centered);
  float snapInterval() const { return m_snapInterval; }
  float snapOffset() const { return m_snapOffset; }

  // The rule alone: markers and accessories take no room of their own.
  double requiredThickness() const override { return ruleThickness(); }
  double reservedThicknessForAccessoryView() const override { return 0; }

  // Markers; with none, no room is reserved for them.
  const std::vector<Ref<ZVRulerMarker>>& markers() const { return m_markers; }
  void setMarkers(std::vector<Ref<ZVRulerMarker>> markers);
  static Ref<ZVRulerMarker> leftTabMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightTabMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> centerTabMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> decimalTabMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> leftMarginMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightMarginMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> firstIndentMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> leftIndentMarkerWithRulerView(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightIndentMarkerWithRulerView(ZVRulerView* ruler, double location);
  // The formatting bar a text view shows under a ruler: ours have none.
  static View* rulerAccessoryViewForTextView(View* textView, const ParagraphStyle& style, RulerView* ruler, bool enabled);
  // A text view's paragraph on the ruler: its left margin, right margin and first-line
  // indent, then, when its tab stops are not the default style's, one marker a tab stop
  // up to the right margin. `containerWidth` is the text container's width; locations
  // count from the ruler's origin offset.
  static std::vector<Ref<ZVRulerMarker>> rulerMarkersForTextView(ZVRulerView* ruler, const ParagraphStyle& style,
                                                                 const ParagraphStyle* defaultStyle,
                                                                 double containerWidth, double originOffset = 0);

  // Lets the user drag the marker along the ruler (a modal loop from the press): it
  // shows among the markers while dragged and follows the pointer in document
  // coordinates. Answers whether it was released over the ruler; its location is then
  // where it stands. A marker released off the ruler is taken away again.
  bool trackMarker(ZVRulerMarker* marker, Event& event);

  // Temporary lines across the ruler (ruler coordinates along the axis): moving one
  // from -1 adds it, moving one to -1 removes it.
  void moveRulerlineFromLocation(double oldLocation, double newLocation);
  const std::vector<double>& rulerlines() const { return m_rulerlines; }

  // The marks of the area (ruler coordinates along the axis): lines and labels. Also
  // sets the snap interval and offset.
  struct Mark {
    int offset;
    int length;
  };
  struct Label {
    double position;
    QString text;
    // The page's extent along the axis: the label is clipped to it.
    double pageStart = 0, pageLength = 0;
  };
  void layoutHashMarks(double from, double to, std::vector<Mark>& marks, std::vector<Label>& labels);

  // The background in the control background colour, then the marks, the labels and
  // the markers, then the echo lines.
  void drawRect(const Rect& dirtyRect) override;
  // Picks the background for this drawing pass.
  void viewWillDraw();
  void drawHashMarksAndLabelsInRect(const Rect& rect) override;
  // Each marker's drawRect with the rectangle, in order.
  void drawMarkersInRect(const Rect& rect) override;
  // Whether a separator line runs along the top: a horizontal ruler that is not at the
  // top of its window's content.
  bool drawsTopSeparator() const;
  bool isOpaque() const override { return true; }  // the background covers every dirty pixel
  void mouseDown(Event& event) override;

 private:
  void layoutPage(double from, double to, double pageOffset, double pageLength, int index, std::vector<Mark>& marks,
                  std::vector<Label>& labels);

  QString m_units;
  float m_scaleFactor = 1;
  float m_largestLabelLength = 0;
  float m_snapInterval = 0;
  float m_snapOffset = 0;
  bool m_centeredOrigin = false;
  RGBAColor m_backgroundColor{0.96, 0.96, 0.96, 1};
  std::vector<Ref<ZVRulerMarker>> m_markers;
  std::vector<double> m_rulerlines;
  // The labels laid out once, by their text, not at every redraw.
  struct LaidOutLabel;
  const LaidOutLabel& laidOutLabel(const QString& text);
  Ref<Font> m_labelFont;
  QHash<QString, std::shared_ptr<LaidOutLabel>> m_laidOutLabels;
};

}  // namespace vg
