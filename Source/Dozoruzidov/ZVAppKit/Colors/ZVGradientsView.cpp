/*
 * Reads the preset files into a list of fixed length, draws it as a grid of swatches and turns
 * presses into choices. The view stores no selection: it reports the swatch under the mouse to its
 * delegate, then asks the delegate while drawing which gradient to frame. Cells are numbered row
 * by row, and drawing, hit testing and lookup all go through gradientAtXY, so they agree on what a
 * cell holds.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientsView.h"

#include <QDir>
#include <QStandardPaths>
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Colors/ZVSwatchGrid.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVGradient.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Events/EventSource.h"

namespace vg {

VG_DEFINE_CLASS(ZVGradientsView)

ZVGradientsView::ZVGradientsView() = default;
ZVGradientsView::~ZVGradientsView() = default;

Ref<ZVGradientsView> ZVGradientsView::create(const Rect& frame) {
  auto view = make<ZVGradientsView>();
  view->initWithFrame(frame);
  return view;
}

void ZVGradientsView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  // The one place presets are read: a preset saved later appears only in a view made after that.
  loadGradients();
}

std::vector<Ref<ZVGradient>> ZVGradientsView::loadGradientsFromFolders(const QStringList& folders) {
  const size_t capacity = size_t(columns() * rows());
  std::vector<Ref<ZVGradient>> gradients;
  for (const QString& folder : folders) {
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.gradient")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
      // The limit of 120 counts over all folders: 100 presets in the first leave room for 20 from
      // the second. The break leaves one folder's loop, and the next folder stops at its first
      // file.
      if (gradients.size() == capacity) break;
      // An unreadable file takes no cell; the next preset moves up into its place.
      if (Ref<ZVGradient> preset = ZVGradient::gradientWithContentsOfFile(QDir(folder).filePath(file)))
        gradients.push_back(preset);
    }
  }
  // The system's dark grey where no preset is.
  while (gradients.size() < capacity)
    gradients.push_back(ZVGradient::gradientWithSingleColor(Color::calibratedWhite(1.0 / 3, 1)));
  return gradients;
}

QString ZVGradientsView::userPresetsFolder() {
  // The folder is not created here; while it does not exist, its listing is empty and adds no
  // presets.
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/gradients");
}

void ZVGradientsView::loadGradients() {
  m_gradients = loadGradientsFromFolders({Bundle::resourcePath() + QStringLiteral("/gradients"), userPresetsFolder()});
}

ZVGradient* ZVGradientsView::gradientAtXY(int x, int y) const {
  // Column 3 of row 2 is entry 27. The signs are tested as well as the index, since x = -1, y = 1
  // would give 11, a valid entry of the row above.
  const size_t index = size_t(x + y * columns());
  if (x >= 0 && y >= 0 && index < m_gradients.size()) return m_gradients[index].get();
  // One shared stand-by gradient, never freed, so callers always get a pointer they can use
  // without a null check.
  static Ref<ZVGradient>* fallback = new Ref<ZVGradient>(make<ZVGradient>());
  return fallback->get();
}

bool ZVGradientsView::gradientIsInViewAtXY(const ZVGradient* gradient, int* x, int* y) const {
  if (!gradient) return false;
  // Searches column by column and stops at the first match: of equal presets at (5, 0) and (0, 3),
  // the second is found. The grey filler cells can match too. x and y are left untouched when
  // nothing does.
  for (int cx = 0; cx < columns(); ++cx)
    for (int cy = 0; cy < rows(); ++cy)
      if (gradientAtXY(cx, cy)->isEqual(gradient)) {
        if (x) *x = cx;
        if (y) *y = cy;
        return true;
      }
  return false;
}

ZVGradientsViewDelegate* ZVGradientsView::gradientsDelegate() const {
  return dynamic_cast<ZVGradientsViewDelegate*>(delegate());
}

void ZVGradientsView::drawSwatches(float cellHeight, float cellWidth, int columns, int rows) {
  GraphicsContext* g = GraphicsContext::current();
  for (int x = 0; x < columns; ++x)
    for (int y = 0; y < rows; ++y) {
      Ref<ZVBezierPath> cell =
          ZVBezierPath::bezierPathWithRect(makeRect(x * cellWidth, y * cellHeight, cellWidth, cellHeight));
      gradientAtXY(x, y)->fillPath(cell.get(), g);
    }
}

void ZVGradientsView::drawGrid(float cellHeight, float cellWidth, int columns, int rows) {
  zvStrokeSwatchGrid(bounds(), cellWidth, cellHeight, columns, rows);
}

void ZVGradientsView::drawSelectedSwatch(float cellHeight, float cellWidth) {
  ZVGradientsViewDelegate* d = gradientsDelegate();
  if (!d) return;
  Ref<ZVGradientsView> hold(this);
  Ref<ZVGradient> selected = d->selectedGradientForGradientsView(*this);
  int x = 0, y = 0;
  // No selection, or one that is not among the presets, draws no frame.
  if (!gradientIsInViewAtXY(selected.get(), &x, &y)) return;
  zvFrameSelectedSwatch(makeRect(x * cellWidth, y * cellHeight, cellWidth, cellHeight));
}

void ZVGradientsView::drawRect(const Rect&) {
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  // White goes underneath, so presets with transparent colours show against it. The grid lines
  // follow the swatches and the frame comes last, or the lines would cross it.
  g->setFillColor({1, 1, 1, 1});
  g->fillRect(bounds());
  drawSwatches(cellHeight(), cellWidth(), columns(), rows());
  drawGrid(cellHeight(), cellWidth(), columns(), rows());
  drawSelectedSwatch(cellHeight(), cellWidth());
}

void ZVGradientsView::processEvent(const Event& event) {
  const Point p = convertPointFromView(event.locationInWindow(), nullptr);
  // A drag outside the view chooses nothing, and the last choice stands.
  if (!RectContainsPoint(bounds(), p)) return;
  // The upper limit matters when the view is larger than the grid: in a view 200 wide, x = 190
  // gives column 12, which becomes 11.
  const int x = std::min(int(p.x / cellWidth()), columns() - 1), y = std::min(int(p.y / cellHeight()), rows() - 1);
  Ref<ZVGradient> chosen(gradientAtXY(x, y));
  if (ZVGradientsViewDelegate* d = gradientsDelegate()) d->gradientsViewDidChooseGradient(*this, chosen.get());
  setNeedsDisplay(true);
}

void ZVGradientsView::mouseDown(Event& event) {
  // The delegate may close the popover that holds this view, at the latest on the mouse-up call
  // below.
  Ref<ZVGradientsView> hold(this);
  zvTrackSwatchPress(event, [this](const Event& e) { processEvent(e); });
  if (ZVGradientsViewDelegate* d = gradientsDelegate()) d->gradientsViewDidMouseUp(*this);
}

}  // namespace vg
