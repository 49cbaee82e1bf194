// The in-place text view of a lettering: a field editor holding the lettering's string in
// the lettering's font. Commit gives the lettering the new string (never a blank one) and
// the font of its first character when its name changed; abandon leaves the lettering as it
// was. While it edits, the inspectors' font keys reach the lettering through it.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextView.h"
#include "Platform/Text/ParagraphStyle.h"

namespace vg {

class Font;
class Lettering;
class Notification;
class UndoManager;

class ZCKLetteringTextView : public ZCKTextView {
  VG_OBJECT(ZCKLetteringTextView, ZCKTextView)

 public:
  ~ZCKLetteringTextView() override;
  static Ref<ZCKLetteringTextView> create(const Rect& frame);
  static void describe(ClassBuilder<ZCKLetteringTextView>& b);

  Lettering* element() const { return m_element.get(); }
  void setElement(Lettering* lettering);

  void prepareForEditing() override;
  void commitEdits() override;
  void abandonEdits() override;
  void elementChanged(const Notification& notification);

  // The view's font: that of its text (the typing font while it is empty); setting it
  // sets the whole text's font and the typing font.
  Ref<Font> font() const;
  void setFont(const Ref<Font>& font);
  // The alignment of every paragraph and of what is typed.
  void setAlignmentOfAllText(TextAlignment alignment);

  // What the inspectors bind to while the lettering is edited.
  Value selection() const { return Value(const_cast<ZCKLetteringTextView*>(this)); }
  ValueArray selectedObjects() const;
  Value selectedFontFamily() const;
  void setSelectedFontFamily(const Value& family);
  Value selectedFontStyle() const;
  void setSelectedFontStyle(const Value& style);
  bool bold() const;
  void setBold(bool flag);
  bool italic() const;
  void setItalic(bool flag);
  Value valueForUndefinedKey(const QString&) const override { return {}; }

  // The font panel's family and face and its size steps, Bigger and Smaller
  // ("modifyFont:") and Bold and Italic ("addFontTrait:") change the lettering at once;
  // the view follows its face.
  void changeFont(Object* sender);
  void modifyFont(Object* sender);
  void addFontTrait(Object* sender);
  bool validateUserInterfaceItem(const QString& action, Object* item) override;

 private:
  // After the lettering's font changed through the view: the view takes its family and
  // face, keeping its own size, so that commit does not put the old face back.
  void followLetteringFace();
  void stepFontSize(int step);

  Ref<Lettering> m_element;
};

}  // namespace vg
