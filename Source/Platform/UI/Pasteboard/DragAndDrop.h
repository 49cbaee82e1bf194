// Drag and drop. Sources start a drag with a pasteboard's contents (QDrag; never
// from inside a mouse-tracking loop). Destinations are views registered for types:
// the window's drops are routed by hit testing to the nearest registered view that
// takes one of the offered types; anything else is refused.
#pragma once
#include <QStringList>
#include <optional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Pasteboard;
class RasterImage;
class View;

enum DragOperation : unsigned {
  DragOperationNone = 0,
  DragOperationCopy = 1,
  DragOperationLink = 2,
  DragOperationGeneric = 4,
  DragOperationMove = 16,
  DragOperationDelete = 32,
  DragOperationEvery = ~0u,
};

// Where a drag may end: in another program, or in this one.
enum class DraggingContext { OutsideApplication, WithinApplication };

// What a destination learns about a drag.
class DraggingInfo {
 public:
  virtual ~DraggingInfo() = default;
  virtual Pasteboard& draggingPasteboard() = 0;
  // In the window's base coordinates (y up).
  virtual Point draggingLocation() const = 0;
  virtual unsigned draggingSourceOperationMask() const = 0;
  // The view the drag started from, when it started in this program.
  virtual View* draggingSource() const = 0;
};

class DraggingDestination {
 public:
  virtual ~DraggingDestination() = default;
  virtual unsigned draggingEntered(DraggingInfo&) { return DragOperationNone; }
  virtual unsigned draggingUpdated(DraggingInfo& info) { return draggingEntered(info); }
  virtual void draggingExited(DraggingInfo*) {}
  virtual bool prepareForDragOperation(DraggingInfo&) { return true; }
  virtual bool performDragOperation(DraggingInfo&) { return false; }
  virtual void concludeDragOperation(DraggingInfo*) {}
  // The drag session ended over this destination, dropped or not.
  virtual void draggingEnded(DraggingInfo*) {}
};

// Registers `view` (which must also be a DraggingDestination) for the pasteboard
// types; an empty list unregisters it.
void registerForDraggedTypes(View* view, const QStringList& types);
QStringList registeredDraggedTypes(const View* view);

// Starts a drag of the pasteboard's contents from `source` and returns when it ends:
// the operation the destination performed. `hotSpot` is where the pointer sits on the
// image, from its top left (y down); by default its centre.
unsigned beginDrag(View* source, Pasteboard* pasteboard, RasterImage* image, unsigned allowedOperations,
                   std::optional<Point> hotSpot = std::nullopt);
// A picture of a part of the view (bounds coordinates) as it shows now, Qt controls
// inside it included, at the given opacity: a drag image. None without a widget.
Ref<RasterImage> dragImageForView(View* view, const Rect& rect, double alpha = 1);
// The view a drag in progress started from.
View* currentDragSource();

}  // namespace vg
