// The grid of 120 colour swatches (12 columns by 10 rows of 15 points): a row of greys
// from white to black over nine rows of twelve hues, darker above and paler below. A
// press and its drags choose swatches; the delegate hears each choice and the end of
// the press, and names the colour to frame.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class Color;
class ZVColorView;

class ZVColorViewDelegate {
 public:
  virtual ~ZVColorViewDelegate() = default;
  virtual void colorViewDidChooseColor(ZVColorView& view, Color* color) = 0;
  virtual void colorViewDidMouseUp(ZVColorView& view) = 0;
  // The colour to frame, or none.
  virtual Ref<Color> selectedColorForColorView(ZVColorView& view) = 0;
};

class ZVColorView : public View {
  VG_OBJECT(ZVColorView, View)

 public:
  static constexpr int Columns = 12, Rows = 10;
  static constexpr double CellSize = 15;

  ZVColorView() = default;
  static Ref<ZVColorView> create(const Rect& frame = makeRect(0, 0, Columns* CellSize, Rows* CellSize));

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override { return true; }
  bool resignFirstResponder() override { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }

  // The swatch of column x (0-11) and row y (0-9).
  static Ref<Color> colorAtXY(int x, int y);
  // The first swatch of equal value, column by column; false when none is.
  static bool colorIsInViewAtXY(const Color* color, int* x, int* y);

  void drawRect(const Rect& dirtyRect) override;
  // The press chooses, each drag chooses again, and the release ends the choice.
  void mouseDown(Event& event) override;

 private:
  void drawSwatches();
  void drawGrid();
  void drawSelectedColor();
  void processEvent(const Event& event);
  ZVColorViewDelegate* colorDelegate() const;

  WeakRef<Object> m_delegate;
};

}  // namespace vg
