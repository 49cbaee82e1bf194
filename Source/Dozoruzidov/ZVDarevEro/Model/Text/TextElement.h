// The base of every element that carries laid-out text (bubbles, captions): an
// attributed string laid out by its own text storage, vertical layout manager and
// shape text container inside the element's outline. Layout and fitting live in
// TextElement+Layout.cpp, fonts in TextElement+Fonts.cpp, tokens, search, paragraph
// attributes and drawing in TextElement+Tokens.cpp and TextElement+Drawing.cpp.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/LayoutManager.h"

namespace vg {

class GraphicsContext;
class TextStorage;
class ZVShapeTextContainer;
class ZVVerticalLayoutManager;

// Token kinds and date properties.
extern const QString ZCKTokenPageNumberKindKey;        // "pageNumber"
extern const QString ZCKTokenPageCountKindKey;         // "pageCount"
extern const QString ZCKTokenDateKindKey;              // "date"
extern const QString ZCKTokenDateDateStylePropertyKey;  // "dateStyle"
extern const QString ZCKTokenDateTimeStylePropertyKey;  // "timeStyle"
extern const QString ZCKTokenDateDateValuePropertyKey;  // "date"
extern const QString ZCKTokenDateUpdateOnOpenPropertyKey;  // "updateOnOpen"

// Search options: case-insensitive and backwards.
enum TextSearchOptions : unsigned { TextSearchCaseInsensitive = 1, TextSearchBackwards = 4 };

class TextElement : public Contour, public LayoutManagerDelegate {
  VG_OBJECT(TextElement, Contour)
 public:
  TextElement();
  ~TextElement() override;
  static void describe(ClassBuilder<TextElement>& builder);

  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  // The keys whose change relays the text out at once; always this class's set.
  static const KeySet& layoutProperties();

  // Text.
  virtual Ref<MutableAttributedString> string() const;
  virtual void setString(const AttributedString* string);
  void setStringObject(Ref<AttributedString> string) { setString(string.get()); }
  // The stored string itself, threaded or not.
  MutableAttributedString* storedString() const { return m_string.get(); }
  Range stringRange() const;
  bool hasEditableString() const { return true; }
  virtual bool emptyString() const;
  Point textOffset() const { return m_textOffset; }
  void setTextOffset(Point offset);
  double textXOffset() const { return m_textOffset.x; }
  void setTextXOffset(double x) { setTextOffset({x, m_textOffset.y}); }
  double textYOffset() const { return m_textOffset.y; }
  void setTextYOffset(double y) { setTextOffset({m_textOffset.x, y}); }
  bool wrapText() const { return m_wrapText; }
  void setWrapText(bool wrap);

  // Change handling.
  void didChangeValueForKey(const QString& key) override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;
  void styleChangedWithInfo(const Dictionary& info) override;

  // Text style keys and paragraph attributes of the whole string.
  void textStyleWillChangeForKey(const QString&) override {}
  void textStyleDidChangeForKey(const QString& key) override;
  Ref<MutableAttributedString> updateStringForTextKey(const AttributedString& string, const QString& key) const;
  void updateStringFromStyle();
  void updateStyleTextAlignment();
  void updateStyleLineSpacing();
  bool textAlignmentValid() const override { return true; }
  int textAlignment() const override;
  void setTextAlignment(int alignment);
  double lineSpacing() const;
  void setLineSpacing(double spacing);
  double paragraphSpacing() const;
  void setParagraphSpacing(double spacing);
  double paragraphSpacingBefore() const;
  void setParagraphSpacingBefore(double spacing);
  double kerning() const;
  void setKerning(double kerning);
  static int textAlignmentForHorizontalJustification(int justification);
  static int horizontalJustificationForTextAlignment(int alignment);

  // Layout objects; none before the first layout.
  virtual LayoutManager* layoutManager() const;
  ZVVerticalLayoutManager* ownLayoutManager() const { return m_layoutManager.get(); }
  ZVShapeTextContainer* textContainer() const { return m_textContainer.get(); }
  TextStorage* textStorage() const { return m_textStorage.get(); }
  bool needsToRelayout() const { return m_needsToRelayout; }
  void setNeedsRelayout() { m_needsToRelayout = true; }
  bool isTooSmall() const { return m_tooSmall; }
  bool wasClipped() const { return m_wasClipped; }
  bool textIsBeingEdited() const { return m_textIsBeingEdited; }
  void setTextIsBeingEdited(bool editing);

  // Geometry of the text.
  Rect textFrame() const;
  virtual Ref<ZVBezierPath> textOutline() const;
  Ref<ZVBezierPath> shapeForText() const;
  virtual std::vector<GraphicsPath> textExclusionPaths() const;
  // The inner margin: "text_margin" widened by half the stroke.
  float layoutMargin() const;
  int layoutJustification() const;

  // Layout.
  void relayoutText() override;
  Range relayoutTextIfNeeded();
  Range doLayoutWithShape(const ZVBezierPath* shape);
  virtual void syncTextStorage();
  void updateLayoutForKey(const QString& key) override;
  void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& manager, TextContainer* container,
                                                      bool atEnd) override;
  // The default empty text: one space with the style's font, colour and underline.
  Ref<MutableAttributedString> defaultEmptyAttributedString() const;

  // Fitting.
  bool shouldResizeWidthWhenEditing() const;
  bool shouldResizeHeightWhenEditing() const;
  virtual bool shouldKeepCenteredWhenEditing() const { return true; }
  virtual bool resizeToFitLayout();
  void expandToFitUsingSelectedFont();
  void resizeToFitElementMarginMaxHeightMaxWidth(const Element* element, float margin, float maxHeight,
                                                 float maxWidth);
  void resizeToFitElementMargin(const Element* element, float margin) {
    resizeToFitElementMarginMaxHeightMaxWidth(element, margin, 0.25f, 0.75f);
  }
  void resizeToFitElement(const Element* element);

  // Fonts (TextElement+Fonts.cpp).
  bool fontFamilyValid() const override { return true; }
  bool fontStyleValid() const override { return true; }
  bool fontSizeValid() const override { return true; }
  bool fontColorValid() const override { return true; }
  Value valueForFontAspect(int aspect) const override;
  void setValueForFontAspect(const Value& value, int aspect) override;
  Value _valueFromStringForFontAspect(int aspect) const;
  Value _valueFromStyleForFontAspect(int aspect) const;
  bool _boolValueForFontAspect(int aspect) const;
  void _setBoolValueForFontAspect(bool value, int aspect);
  bool bold() const { return valueForFontAspect(8).toBool(); }
  void setBold(bool v) { setValueForFontAspect(Value(v), 8); }
  bool italic() const { return valueForFontAspect(7).toBool(); }
  void setItalic(bool v) { setValueForFontAspect(Value(v), 7); }
  bool underlined() const { return valueForFontAspect(9).toBool(); }
  void setUnderlined(bool v) { setValueForFontAspect(Value(v), 9); }
  bool strikeThrough() const { return valueForFontAspect(10).toBool(); }
  void setStrikeThrough(bool v) { setValueForFontAspect(Value(v), 10); }
  bool outlineGlyphs() const { return valueForFontAspect(11).toBool(); }
  void setOutlineGlyphs(bool v) { setValueForFontAspect(Value(v), 11); }
  Value outlineGlyphColor() const { return valueForFontAspect(12); }
  void setOutlineGlyphColor(const Value& v) { setValueForFontAspect(v, 12); }
  Value outlineGlyphWidth() const { return valueForFontAspect(13); }
  void setOutlineGlyphWidth(const Value& v) { setValueForFontAspect(v, 13); }
  Value fontColor() const { return valueForFontAspect(6); }
  void setFontColor(const Value& v) { setValueForFontAspect(v, 6); }
  Value textColor() const { return fontColor(); }
  void setTextColor(const Value& v) { setFontColor(v); }
  bool isMultipleFont() const override;
  void fontStyleWillChangeForKey(const QString& key) override;
  void fontStyleChangedForKey(const QString& key) override;
  Ref<MutableAttributedString> updateStringForFontKey(const AttributedString& string, const QString& key);
  void updateStyleFont();
  void updateStyleFontFromString(const AttributedString& string);
  void updateStyleFont(const Value& font);
  void changeFont(const FontConversion& convert) override;

  // Tokens and search (TextElement+Tokens.cpp).
  void updateAllTokensForPage(Page* page) override;
  Ref<AttributedString> tokenValueForKindProperties(const QString& kind, const DictionaryPtr& properties,
                                                    const Attributes& defaults) const;
  bool hasTokenOfKind(const QString& kind) const;
  bool hasPageNumberToken() const override;
  bool hasNumberOfPagesToken() const override;
  Page* _currentPage() const { return m_currentPage.get(); }
  void _setCurrentPage(Page* page);
  Range findTextFromLocationOptions(const QString& text, int64_t location, unsigned options) const;
  Range findText(const QString& text) const { return findTextFromLocationOptions(text, 0, TextSearchCaseInsensitive); }
  bool containsText(const QString& text) const override;
  void highlightRange(Range range);
  void unhighlightRange(Range range);

  // Drawing (TextElement+Drawing.cpp); into the given context, page coordinates.
  bool isDrawing() const { return m_isDrawing; }
  void setIsDrawing(bool drawing) { m_isDrawing = drawing; }
  void startDrawingString() { m_isDrawing = true; }
  void stopDrawingString() { m_isDrawing = false; }
  void drawStringWithContext(GraphicsContext& context);
  // The text is drawn on every redraw, outside the element's cache.
  void drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  static QString clipIndicatorImageName();
  static Size clipIndicatorImageSizeAtScale(float scale);
  Point clipIndicatorCenter() const;
  void drawClipIndicatorIfNeededAtScale(GraphicsContext& context, float scale);
  void drawClipIndicatorAtPointScale(GraphicsContext& context, Point point, float scale);

  // Coding, copying, comparing.
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;
  QString description() const override;

 protected:
  // Stores the string without copying and without touching the text storage.
  void setStoredString(Ref<MutableAttributedString> string);
  void _configureLayoutManager();
  void _initWith2XCoding(Coder& coder);
  void setTooSmall(bool tooSmall) { m_tooSmall = tooSmall; }
  // The text storage's contents become the text (one edit).
  void replaceTextStorageContents(const AttributedString& text);

 private:
  bool layoutInputsMoved() const;

  bool m_tooSmall = false;
  bool m_textIsBeingEdited = false;
  bool m_needsToRelayout = true;
  bool m_wasClipped = false;
  bool m_isDrawing = false;
  bool m_wrapText = false;
  Ref<MutableAttributedString> m_string;
  Ref<ZVVerticalLayoutManager> m_layoutManager;
  Ref<ZVShapeTextContainer> m_textContainer;
  Ref<TextStorage> m_textStorage;
  Ref<Page> m_currentPage;
  Point m_textOffset;
  // The frame size and angle of the last layout: a change the element was not told of
  // (an unobserved resize) still stales the layout.
  Size m_laidOutSize{-1, -1};
  float m_laidOutAngle = 0;
};

// Every text element of a page in element order, assemblies contributing their own.
std::vector<TextElement*> textElementsOfPage(const Page* page);
// The text elements in front of the element: those after it in that order.
std::vector<TextElement*> textElementsAfterElement(const Page* page, const Element* element);

}  // namespace vg
