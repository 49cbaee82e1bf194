// The in-place text view of one text element (a balloon's bubble, a caption outside a
// thread). It shows and edits the element's own text storage through the element's own
// text container, so the text is laid out exactly as the element draws it. One undo
// group on the comic's undo manager spans the edit; commit writes the text back,
// abandon reloads it from the model. While it edits, the view is what the inspectors
// bind to ("textSelectionController.selection.<key>"): ZCKTextElementTextView+Selection.cpp.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextView.h"

namespace vg {

class Font;
class TextElement;
class UndoManager;

class ZCKTextElementTextView : public ZCKTextView {
  VG_OBJECT(ZCKTextElementTextView, ZCKTextView)

 public:
  static Ref<ZCKTextElementTextView> create(const Rect& frame, TextContainer* container);
  static void describe(ClassBuilder<ZCKTextElementTextView>& b);

  TextElement* element() const { return m_element.get(); }
  void setElement(TextElement* element);

  void prepareForEditing() override;
  void commitEdits() override;
  void abandonEdits() override;
  // The element's geometry from when the edit began: the live fitting while typing is
  // not recorded for undo, so commit and abandon start again from here.
  void restoreGeometryFromBeforeEditing();

  // The container sits where the element draws its text: at its text offset.
  Point textContainerOrigin() const override;

  // Tokens.
  void insertPageNumber(Object* sender);
  void insertPageCount(Object* sender);
  void insertDate(Object* sender);
  void insertTime(Object* sender);
  void _insertDateWithStyleTimeWithStyle(int dateStyle, int timeStyle);

  // What the inspectors bind to while the view edits (ZCKTextElementTextView+Selection.cpp).
  Value selection() const { return Value(const_cast<ZCKTextElementTextView*>(this)); }
  ValueArray selectedObjects() const;
  Value selectedFontFamily() const;
  void setSelectedFontFamily(const Value& family);
  Value selectedFontStyle() const;
  void setSelectedFontStyle(const Value& style);
  Value selectedFontSize() const;
  void setSelectedFontSize(const Value& size);
  bool bold() const;
  void setBold(bool flag);
  bool italic() const;
  void setItalic(bool flag);
  bool strikeThrough() const;
  void setStrikeThrough(bool flag);
  bool outlineGlyphs() const;
  void setOutlineGlyphs(bool flag);
  Value outlineGlyphColor() const;
  void setOutlineGlyphColor(const Value& color);
  Value outlineGlyphWidth() const;
  void setOutlineGlyphWidth(const Value& width);
  void underline(Object* sender);
  void _internalSetUnderline(bool flag);
  Value _internalGetFontColor() const;
  void _internalSetFontColor(const Value& color);
  double kerning() const;
  void setKerning(double kerning);
  int64_t textAlignment() const;
  void setTextAlignment(int64_t alignment);
  double lineSpacing() const;
  void setLineSpacing(double spacing);
  double paragraphSpacing() const;
  void setParagraphSpacing(double spacing);
  double paragraphSpacingBefore() const;
  void setParagraphSpacingBefore(double spacing);
  bool textAlignmentValid() const { return true; }
  bool text_valid() const { return true; }
  void pasteAndMatchStyle(Object* sender);
  // The font panel's choice, Bigger and Smaller ("modifyFont:", tags 3 and 4), Bold and
  // Italic ("addFontTrait:", tags 2 and 1): on the selected characters only, or on what
  // is typed next at a caret.
  void changeFont(Object* sender);
  void modifyFont(Object* sender);
  void addFontTrait(Object* sender);
  // The fonts of the selected characters (the typing font at a caret) through `convert`.
  void convertSelectedFonts(const std::function<Ref<Font>(const Ref<Font>&)>& convert);
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;

  // Typing attributes for a caret: aspect 1 (family), 2 (size) or 3 (style), and a trait.
  void _updateTypingAttributesWithValueAspect(const Value& value, int aspect);
  void _updateTypingAttributesWithValueAttributeName(const Value& value, const QString& name);
  void _updateFontTraitTypingAttributes(unsigned traitMask, bool flag);

 protected:
  // The comic's undo manager, which holds the edit's group.
  UndoManager* comicUndoManager() const;
  std::vector<Range> selectedRanges() const { return {selectedRange()}; }
  Value aspectOverSelection(int aspect) const;
  // Sets the aspect over the selection in the element's text and redisplays.
  void setAspectOverSelection(const Value& value, int aspect);
  // Announces changes of the keys around `change`.
  void announcingChanges(const QStringList& keys, const std::function<void()>& change);
  Ref<Font> elementFont() const;

  Ref<TextElement> m_element;

 private:
  bool m_hasGeometry = false;
  Point m_centerBeforeEditing;
  Size m_sizeBeforeEditing;
};

}  // namespace vg
