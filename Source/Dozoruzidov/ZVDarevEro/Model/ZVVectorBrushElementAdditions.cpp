/*
 * Turns a stroke type number into a shared vector brush, loading its SVG resource on the first
 * request and answering later ones from a table keyed by name. One mutex covers lookup, load and
 * insert.
 */
#include "Dozoruzidov/ZVDarevEro/Model/ZVVectorBrushElementAdditions.h"

#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Brushes/ZVVectorBrush.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

namespace {

std::mutex& brushesCacheLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

Ref<ZVVectorBrush> brushForBrushType(int32_t brushType) {
  // Type 201 gives "Brush001" and 212 gives "Brush012"; widening to 64 bits first keeps the
  // subtraction from overflowing.
  QString name = QString::asprintf("Brush%03lld", static_cast<long long>(int64_t(brushType) - 200));
  std::lock_guard<std::mutex> guard(brushesCacheLock());
  static QHash<QString, Ref<ZVVectorBrush>> cache = [] {
    QHash<QString, Ref<ZVVectorBrush>> table;
    table.reserve(10);
    return table;
  }();
  if (auto it = cache.constFind(name); it != cache.constEnd()) return *it;

  QString file = Bundle::resourcePath() + QStringLiteral("/Brushes/") + name + QStringLiteral(".svg");
  Ref<ZVVectorBrush> brush;
  if (QFileInfo(file).isFile()) brush = ZVVectorBrush::vectorBrushWithSVGFile(file);
  // A failure is not cached, so the next request for the type tries the file and logs again.
  if (!brush) {
    ZVLogError("No brush found for brush type: %d", brushType);
    return nullptr;
  }
  brush->center();
  cache.insert(name, brush);
  return brush;
}

}  // namespace vg
