// The gradient's angle or centre: a square preview of the gradient in which a drag
// turns an axial gradient's angle (Shift: steps of 15 degrees) or moves a radial one's
// centre; a double click resets either.
#pragma once
#include "Platform/UI/Views/View.h"

namespace vg {

class ZVGradient;
class ZVGradientPositionEditor;

class ZVGradientPositionEditorDelegate {
 public:
  virtual ~ZVGradientPositionEditorDelegate() = default;
  virtual void gradientPositionEditorDidChangeGradient(ZVGradientPositionEditor& editor) = 0;
};

class ZVGradientPositionEditor : public View {
  VG_OBJECT(ZVGradientPositionEditor, View)

 public:
  ZVGradientPositionEditor() = default;
  ~ZVGradientPositionEditor() override;
  static Ref<ZVGradientPositionEditor> create(const Rect& frame);

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  ZVGradient* gradient() const { return m_gradient.get(); }
  // Holds the gradient itself; redraws when it is another one.
  void setGradient(ZVGradient* gradient);

  bool isFlipped() const override { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }
  // The largest square centred in the bounds.
  Rect squareWithinBounds() const;
  void drawAngleArrow();
  void drawPositionIndicator();
  void drawRect(const Rect& dirtyRect) override;
  void mouseDown(Event& event) override;

 private:
  void processEvent(const Event& event);
  void tellDelegate();

  WeakRef<Object> m_delegate;
  Ref<ZVGradient> m_gradient;
};

}  // namespace vg
