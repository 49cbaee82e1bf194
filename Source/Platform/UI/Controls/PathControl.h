// Path controls: the components of a URL (a file's folders and name, or a web
// address's host and path), each with a title, its own URL and an icon. The standard
// style shows them in a row; the pop-up style shows the last with a menu of all.
// Clicking or choosing a component records it and sends the action; dragging one
// drags its URL.
#pragma once
#include <vector>

#include "Platform/UI/Controls/CellSlot.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"

namespace vg {

class PathControl;
class RasterImage;

class PathComponentCell : public Object {
  VG_OBJECT(PathComponentCell, Object)

 public:
  PathComponentCell() = default;
  static Ref<PathComponentCell> create(const QString& title, const QString& url, RasterImage* image = nullptr);
  QString title;
  QString url;
  Ref<RasterImage> image;
};

// Keeps the URL and makes its component cells.
class PathCell : public Object {
  VG_OBJECT(PathCell, Object)

 public:
  PathCell() = default;
  PathControl* controlView() const { return m_control.lock().get(); }
  const QString& url() const { return m_url; }
  // Keeps the URL (a file path is taken as a file URL) and makes one component per
  // part of it, each with its icon.
  virtual void setURL(const QString& url);
  const std::vector<Ref<PathComponentCell>>& pathComponentCells() const { return m_components; }
  void setPathComponentCells(std::vector<Ref<PathComponentCell>> cells);

 private:
  template <class, class> friend class CellSlot;
  void setControlView(PathControl* control) { m_control = WeakRef<PathControl>(control); }
  WeakRef<PathControl> m_control;
  QString m_url;
  std::vector<Ref<PathComponentCell>> m_components;
};

enum class PathStyle { Standard, PopUp };

class PathControl : public Control {
  VG_OBJECT(PathControl, Control)

 public:
  PathControl() = default;
  ~PathControl() override;
  static Ref<PathControl> create(const Rect& frame, PathStyle style = PathStyle::Standard);

  PathCell* cell() const;
  void setCell(PathCell* cell);
  PathStyle pathStyle() const { return m_style; }
  void setPathStyle(PathStyle style);

  QString url() const;
  void setURL(const QString& url);
  Value objectValue() const override { return Value(url()); }
  void setObjectValue(const Value& value) override { setURL(value.stringValue() ? *value.stringValue() : QString()); }

  // The component the user last clicked or chose.
  PathComponentCell* clickedPathComponentCell() const { return m_clicked.get(); }
  void userClickedComponent(int index);

  // The operations a drag of a component allows (copy and link by default).
  virtual unsigned draggingSourceOperationMask(DraggingContext context) const;
  // Drags the component's URL; answers the operation the destination performed.
  unsigned startDragOfComponent(int index);

  // Called by the cell when its components change.
  void componentsChanged();

 protected:
  // The class of the cell a new control makes.
  virtual Ref<PathCell> makeCell() const;
  QWidget* makeControlWidget() override;
  void updateWidget() override;

 private:
  CellSlot<PathCell, PathControl> m_cell;
  PathStyle m_style = PathStyle::Standard;
  Ref<PathComponentCell> m_clicked;
};

}  // namespace vg
