// The grid of preset gradients: the application's ".gradient" files in the resource
// folder "gradients", then those the user saved from the gradient panel, 12 columns by
// 10 rows of 15 points, dark grey where no preset is.
// A press and its drags choose presets; the delegate hears each choice and the end of
// the press, and names the gradient to frame.
#pragma once
#include <vector>

#include "Platform/UI/Views/View.h"

namespace vg {

class ZVGradient;
class ZVGradientsView;

class ZVGradientsViewDelegate {
 public:
  virtual ~ZVGradientsViewDelegate() = default;
  virtual void gradientsViewDidChooseGradient(ZVGradientsView& view, ZVGradient* gradient) = 0;
  virtual Ref<ZVGradient> selectedGradientForGradientsView(ZVGradientsView& view) = 0;
  virtual void gradientsViewDidMouseUp(ZVGradientsView& view) = 0;
};

class ZVGradientsView : public View {
  VG_OBJECT(ZVGradientsView, View)

 public:
  static float cellWidth() { return 15; }
  static float cellHeight() { return 15; }
  static int columns() { return 12; }
  static int rows() { return 10; }

  ZVGradientsView();
  ~ZVGradientsView() override;
  // Reads the presets when made.
  static Ref<ZVGradientsView> create(const Rect& frame = makeRect(0, 0, 180, 150));
  void initWithFrame(const Rect& frame) override;

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

  // The presets of a folder in the order listed (by name), at most columns x rows of
  // them, filled up with dark grey; files that are not presets are left out.
  // The presets of the folders in turn, in name order, filled up to the grid's size.
  static std::vector<Ref<ZVGradient>> loadGradientsFromFolders(const QStringList& folders);
  static std::vector<Ref<ZVGradient>> loadGradientsFromFolder(const QString& folder) {
    return loadGradientsFromFolders({folder});
  }
  // Where the gradient panel saves the user's presets.
  static QString userPresetsFolder();
  const std::vector<Ref<ZVGradient>>& gradients() const { return m_gradients; }
  // Entry x + y x 12; a default gradient beyond the list.
  ZVGradient* gradientAtXY(int x, int y) const;
  bool gradientIsInViewAtXY(const ZVGradient* gradient, int* x, int* y) const;

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override { return true; }
  bool resignFirstResponder() override { return true; }
  bool acceptsFirstMouse(Event*) const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
  void mouseDown(Event& event) override;

 private:
  void loadGradients();
  void drawSwatches(float cellHeight, float cellWidth, int columns, int rows);
  void drawGrid(float cellHeight, float cellWidth, int columns, int rows);
  void drawSelectedSwatch(float cellHeight, float cellWidth);
  void processEvent(const Event& event);
  ZVGradientsViewDelegate* gradientsDelegate() const;

  WeakRef<Object> m_delegate;
  std::vector<Ref<ZVGradient>> m_gradients;
};

}  // namespace vg
