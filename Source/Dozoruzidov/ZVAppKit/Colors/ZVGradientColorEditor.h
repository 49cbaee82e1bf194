// The colour stop editor: a strip showing the gradient left to right with a handle
// under it for each stop. A press selects a stop and drags it (Option drags a new copy
// of it), a drag off the strip removes it, a double click elsewhere adds a stop with
// the colour well's colour; the colour well edits the selected stop's colour.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class ColorWell;
class ZVColorStop;
class ZVGradient;
class ZVGradientColorEditor;

class ZVGradientColorEditorDelegate {
 public:
  virtual ~ZVGradientColorEditorDelegate() = default;
  virtual void gradientColorEditorDidChangeGradient(ZVGradientColorEditor& editor) = 0;
};

class ZVGradientColorEditor : public View {
  VG_OBJECT(ZVGradientColorEditor, View)

 public:
  static constexpr size_t NotFound = size_t(-1);
  static constexpr double Margin = 12;

  ZVGradientColorEditor() = default;
  ~ZVGradientColorEditor() override;
  static Ref<ZVGradientColorEditor> create(const Rect& frame);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  // The well that shows and sets the selected stop's colour.
  ColorWell* colorWell() const;
  void setColorWell(ColorWell* well);

  ZVGradient* gradient() const { return m_gradient.get(); }
  // Holds the gradient itself (not a copy): selects stop 0 and shows its colour.
  void setGradient(ZVGradient* gradient);
  size_t selectedColorStop() const { return m_selectedColorStop; }
  bool isDraggedOff() const { return m_draggedOff; }

  // The handle under the strip of a stop.
  Rect rectForColorStop(const ZVColorStop& stop) const;
  void drawColorStop(const ZVColorStop& stop, bool selected);
  // The first stop in list order whose handle holds the point; NotFound when none.
  size_t colorStopAtPoint(Point point) const;
  // The offset (0…1) along the strip of a point; marks a point above or below the view
  // as dragged off.
  float offsetAtPoint(Point point);
  // Removes the selected stop unless it is the last one.
  void deleteSelectedColorStop();
  // The colour well's action: the sender's "color" becomes the selected stop's colour.
  void setColorFromSender(Object* sender);

  bool acceptsFirstMouse(Event*) const override { return true; }
  void mouseDown(Event& event) override;
  void drawRect(const Rect& dirtyRect) override;

  static void describe(ClassBuilder<ZVGradientColorEditor>& b);

 private:
  void processEvent(const Event& event);
  void tellDelegate();
  bool validSelection() const;
  void showSelectedColorInWell();

  WeakRef<Object> m_delegate;
  WeakRef<ColorWell> m_colorWell;
  Ref<ZVGradient> m_gradient;
  size_t m_selectedColorStop = NotFound;
  bool m_draggedOff = false;
};

}  // namespace vg
