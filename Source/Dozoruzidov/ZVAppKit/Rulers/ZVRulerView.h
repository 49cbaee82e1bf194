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
  static Ref<ZVRulerView> create(ZVRulerOrientation orientation);
  ZVRulerView();
  ~ZVRulerView() override;

  // Units: "Inches", "Centimeters", "Points", "Picas", "Millimeters" are registered.
  static void registerUnit(const QString& name, const QString& abbreviation, float pointsPerUnit,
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

  // Markers.
  const std::vector<Ref<ZVRulerMarker>>& markers() const { return m_markers; }
  void setMarkers(std::vector<Ref<ZVRulerMarker>> markers);
  static Ref<ZVRulerMarker> leftTabMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightTabMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> centerTabMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> decimalTabMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> leftMarginMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightMarginMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> firstIndentMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> leftIndentMarker(ZVRulerView* ruler, double location);
  static Ref<ZVRulerMarker> rightIndentMarker(ZVRulerView* ruler, double location);
  // A text view's paragraph on the ruler: its left margin, right margin and first-line
  // indent, then, when its tab stops are not the default style's, one marker a tab stop
  // up to the right margin. `containerWidth` is the text container's width; locations
  // count from the ruler's origin offset.
  static std::vector<Ref<ZVRulerMarker>> rulerMarkersForTextView(ZVRulerView* ruler, const ParagraphStyle& style,
                                                                 const ParagraphStyle* defaultStyle,
                                                                 double containerWidth, double originOffset = 0);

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

  void drawRect(const Rect& dirtyRect) override;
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
  std::vector<Ref<ZVRulerMarker>> m_markers;
  std::vector<double> m_rulerlines;
  // The labels laid out once, by their text, not at every redraw.
  struct LaidOutLabel;
  const LaidOutLabel& laidOutLabel(const QString& text);
  Ref<Font> m_labelFont;
  QHash<QString, std::shared_ptr<LaidOutLabel>> m_laidOutLabels;
};

}  // namespace vg
