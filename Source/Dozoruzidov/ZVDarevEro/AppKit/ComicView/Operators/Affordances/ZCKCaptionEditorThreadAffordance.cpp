/*
 * Works out where the thread handles sit, how large they are, what they say and which one a point
 * hits, and leaves the painting to two empty hooks that a subclass overrides. The editor's caption
 * decides the mode: without a thread there is one plain handle, with a thread there is a numbered
 * badge per caption. Label feeds size, and size and location feed the rectangle that extent and
 * hit testing both use. A hit is remembered in m_selectedCaption, which caption() then returns in
 * place of the editor's own caption.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKCaptionEditorThreadAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

VG_DEFINE_CLASS(ZCKCaptionEditorThreadAffordance)

void ZCKCaptionEditorThreadAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKCaptionEditorThreadAffordanceTag);
}

ZCKElementEditor* ZCKCaptionEditorThreadAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Caption* ZCKCaptionEditorThreadAffordance::editorCaption() const {
  ZCKElementEditor* e = editor();
  return e ? dynamic_cast<Caption*>(e->element()) : nullptr;
}

Caption* ZCKCaptionEditorThreadAffordance::caption() {
  // Filled on first use and then kept: from here on only setSelectedCaption changes it, so it can
  // differ from editorCaption() after a badge of another caption was hit.
  if (!m_selectedCaption) m_selectedCaption = Ref<Caption>(editorCaption());
  return m_selectedCaption.get();
}

CaptionThread* ZCKCaptionEditorThreadAffordance::captionThread() const {
  Caption* c = editorCaption();
  return c ? c->thread() : nullptr;
}

Ref<Font> ZCKCaptionEditorThreadAffordance::labelFontOfSize(double size) { return Font::systemFontOfSize(size); }

QString ZCKCaptionEditorThreadAffordance::labelForCaption(Caption* c) {
  // Looks in the thread of the editor's caption, not in the thread of c, so a caption from
  // elsewhere gets an empty label. The third caption in the list gets "3".
  CaptionThread* thread = captionThread();
  if (!thread || !c) return QString();
  const auto& list = thread->captions();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) return QString::number(i + 1);
  return QString();
}

Ref<AttributedString> ZCKCaptionEditorThreadAffordance::attributedLabelForCaption(Caption* c) {
  Attributes attributes;
  attributes.set(FontAttributeName, Value(labelFontOfSize(10)));
  attributes.set(ForegroundColorAttributeName, Value(Color::calibratedWhite(1, 1)));
  return AttributedString::withString(labelForCaption(c), attributes);
}

Size ZCKCaptionEditorThreadAffordance::sizeForCaptionThreadHandle(Caption* c) {
  if (!c || !c->thread()) return {11, 11};
  // The badge grows with its text: a label 6 wide and 12 high gives a handle of 21 by 15.
  const Size label = sizeForRect(*attributedLabelForCaption(c), RectZero);
  return {label.width + 15, label.height + 3};
}

Point ZCKCaptionEditorThreadAffordance::locationForCaptionThreadHandle(Caption* c) {
  if (!c) c = caption();
  if (!c) return {0, 0};
  const Rect f = c->frame();
  // Halfway between the left edge and the middle: for a frame at x 100 with width 80 that is (100
  // + 140) / 2 = 120. A turned caption has this point rotated about its centre below, as the frame
  // itself is unrotated.
  const Point p{(f.origin.x + (f.origin.x + f.size.width / 2)) / 2, f.origin.y};
  if (c->angle() == 0) return p;
  return PointApplyAffineTransform(p, zvdetail::rotationAroundPoint(c->angle(), c->center()));
}

Rect ZCKCaptionEditorThreadAffordance::rectForCaptionThreadHandle(Caption* c) {
  if (!c) c = caption();
  return ZCKHandleRectCenteredAt(locationForCaptionThreadHandle(c), sizeForCaptionThreadHandle(c));
}

Rect ZCKCaptionEditorThreadAffordance::extent() const {
  auto* self = const_cast<ZCKCaptionEditorThreadAffordance*>(this);
  CaptionThread* thread = captionThread();
  if (!thread) return self->rectForCaptionThreadHandle(nullptr);
  // Starts from the null rectangle, which adds nothing to a union; a zero rectangle would pull the
  // page origin into the extent.
  Rect r = RectNull;
  for (const auto& c : thread->captions()) r = RectUnion(r, self->rectForCaptionThreadHandle(c.get()));
  return r;
}

void ZCKCaptionEditorThreadAffordance::draw() {
  CaptionThread* thread = captionThread();
  if (!thread) return drawThreadHandle();
  // A copy of the list, so the loop stays valid and the captions stay alive even if a drawing hook
  // alters the thread.
  const auto list = thread->captions();
  for (const auto& c : list) drawCaptionThreadIdentifier(c.get());
}

bool ZCKCaptionEditorThreadAffordance::hitTest(Point point) {
  Caption* subject = caption();
  if (!subject || subject->boolValueForKey(StyleDecorativeCapsEnabled)) return false;
  const double s = operatorScale();
  CaptionThread* thread = captionThread();
  if (!thread) {
    if (!handleRectContainsPoint(rectForCaptionThreadHandle(nullptr), point, s)) return false;
    // An earlier badge hit may have left another caption selected, so the editor's own is put
    // back.
    setSelectedCaption(editorCaption());
    return true;
  }
  ZCKElementEditor* e = editor();
  Page* page = e ? e->page() : nullptr;
  const auto list = thread->captions();
  for (const auto& c : list) {
    // Badges belonging to captions on other pages can't be hit here. Where badges overlap, the
    // first in thread order wins, and a miss leaves the selection as it was.
    if (c->page() != page) continue;
    if (handleRectContainsPoint(rectForCaptionThreadHandle(c.get()), point, s)) {
      setSelectedCaption(c.get());
      return true;
    }
  }
  return false;
}

}  // namespace vg
