// The base of everything that stands on a page: centre, size and angle, a named
// style with per-element overrides, flags, non-owning links to comic, page, panel
// and group, change notifications and named transactions. Geometry, style support,
// alignment and coding live in the Element+*.cpp files.
#pragma once
#include <functional>
#include <memory>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/BrushStrokeOutlines.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/UndoableObject.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleAccess.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"

namespace vg {

class Assembly;
class Color;
class ComicBase;
class ComicDrawingContext;
class Element;
class GraphicsContext;
class GroupElement;
class Page;
class Panel;
class Stylesheet;
class ZVAffineTransform;
class ZVBezierPath;
class ZVImage;

extern const QString ElementWillChangeNotification;    // "ElementWillChangeNotification"
extern const QString ElementDidChangeNotification;     // "ElementChangedNotification"
extern const QString ElementChangedNotificationDetails;  // "details"
extern const QString kZCKElementTransactionExtent;

using ElementList = std::vector<Ref<Element>>;

class Element : public UndoableObject, public StyleAccess, public ZVUndoCoalescing {
  VG_OBJECT(Element, UndoableObject)
 public:
  Element();
  ~Element() override;
  static void describe(ClassBuilder<Element>& builder);

  // Size and style; the frame's origin at (0, 0); marked new.
  Element& initWithSizeStyle(Size size, StyleDef* style);
  template <class T = Element>
  static Ref<T> create(Size size, StyleDef* style) {
    auto e = make<T>();
    e->initWithSizeStyle(size, style);
    return e;
  }

  // Class-level lists and style hooks; subclasses answer their own and register them
  // as class methods of the same names. A class's undoable keys hold its geometry keys.
  static const KeySet& geometryProperties();
  static const KeySet& otherUndoableProperties();
  static bool isLockableKeyPath(const QString& keyPath);
  static QStringList requiredStyleFragments() { return {}; }
  static void adjustDefaultValuesInStyle(StyleDef&) {}
  // The same answered for the instance's class.
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  virtual const KeySet& geometryKeys() const { return geometryProperties(); }
  virtual QStringList requiredFragments() const { return requiredStyleFragments(); }
  // The class name unless the class answers another type.
  virtual QString styleType() const { return objectClass().name(); }
  static QString classStyleType(const Class& cls) { return cls.name(); }

  // Fields.
  Point center() const { return m_center; }
  void setCenter(Point center);
  Size size() const { return m_size; }
  void setSize(Size size);
  float angle() const { return m_angle; }
  void setAngle(float angle);
  StyleDef* styleDef() const { return m_styleDef.get(); }
  void setStyleDef(StyleDef* style);
  const Dictionary& styleOverrides() const { return m_styleOverrides; }
  bool hidden() const { return m_hidden; }
  void setHidden(bool hidden);
  bool pinned() const { return m_pinned; }
  void setPinned(bool pinned);
  bool locked() const { return m_locked; }
  void setLocked(bool locked);
  bool shouldClip() const { return m_shouldClip; }
  void setShouldClip(bool clip);
  bool virgin() const { return m_virgin; }
  void setVirgin(bool virgin);
  ComicBase* comic() const;
  void setComic(ComicBase* comic);
  virtual Page* page() const;
  void setPage(Page* page);
  // The page link as stored, whatever the class answers for `page`.
  Page* pageLink() const;
  Panel* panel() const;
  void setPanel(Panel* panel);
  GroupElement* group() const;
  void setGroup(GroupElement* group);
  Assembly* owner() const;
  Rect frame() const;
  Rect cachedStyledExtent() const { return m_cachedStyledExtent; }
  // A cached picture of the element (a page's thumbnail); safe to read and set from any thread.
  Ref<ZVImage> thumbnail() const;
  void setThumbnail(Ref<ZVImage> thumbnail);
  // The bent outlines of the element's brush strokes, kept between draws.
  const BrushStrokeOutlines& brushStrokeOutlines() const { return m_brushStrokeOutlines; }

  // Transactions.
  void beginTransaction(const QString& name);
  void endTransaction();
  bool isInTransaction() const { return m_transactionLevel > 0; }
  int32_t transactionLevel() const { return m_transactionLevel; }
  void setTransactionLevel(int32_t level);
  QString transactionName() const { return m_transactionName; }
  void setTransactionName(const QString& name);
  virtual void transactionWillBegin(const QString& name);
  virtual void transactionDidEnd(const QString& name);

  // Change notifications.
  void postNotificationNameDetails(const QString& name, const QString& details);
  void postNotificationName(const QString& name) { postNotificationNameDetails(name, QString()); }
  void willChangeValueForKey(const QString& key) override;
  void didChangeValueForKey(const QString& key) override;
  virtual bool keyIsModelProperty(const QString& key) const;
  virtual void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue);
  bool canCoalesceChangesForKeyPath(const QString& keyPath) const override;

  // Sub-elements.
  virtual bool isAssembly() const { return false; }
  virtual bool isMainElement() const { return true; }
  virtual Element* mainElement() { return this; }
  virtual bool hasSubElements() const { return false; }
  virtual const ElementList* subElements() const { return nullptr; }

  // Text hooks; text-bearing elements answer them.
  virtual void textStyleWillChangeForKey(const QString&) {}
  virtual void textStyleDidChangeForKey(const QString&) {}
  virtual void fontStyleWillChangeForKey(const QString&) {}
  virtual void fontStyleChangedForKey(const QString&) {}
  virtual bool textAlignmentValid() const { return false; }
  virtual int textAlignment() const { return 0; }
  virtual void relayoutText() {}
  virtual bool containsText(const QString&) const { return false; }
  virtual void replaceTextWithText(const QString&, const QString&) {}
  virtual bool hasNumberOfPagesToken() const { return false; }
  virtual bool hasPageNumberToken() const { return false; }
  virtual void updateAllTokensForPage(Page*) {}

  // Pictures.
  virtual bool isImage() const { return false; }
  virtual bool isUsingImage(const Value& handle) const;
  virtual ValueArray imageHandles() const;
  virtual void reconnectImagesFromComic(ComicBase* comic);
  // The element's picture changed (a correction of it, say): what is kept of it is made again.
  virtual void elementImageChanged() {}

  virtual void recache() {}
  virtual void purge() {}
  virtual void comicWillClose() {}
  virtual void updateLayoutForKey(const QString&) {}
  virtual void updateGeometry() {}

  Value valueForKey(const QString& key) const override;
  void setValueForKey(const Value& value, const QString& key) override;

  // Style support (Element+Style.cpp).
  Value valueForUndefinedKey(const QString& key) const override;
  void setValueForUndefinedKey(const Value& value, const QString& key) override;
  void setNilValueForKey(const QString& key) override;
  Value styleValueForKey(const QString& key) const override;
  void setStyleValueForKey(const Value& value, const QString& key) override { setValueForKey(value, key); }
  // The effective value: the override, else the style's.
  virtual Value effectiveStyleValue(const QString& key) const;
  virtual void _setValueForFontKey(const Value& value, const QString& key) { _doSetValueForUndefinedKey(value, key); }
  virtual void _setValueForTextKey(const Value& value, const QString& key) { _doSetValueForUndefinedKey(value, key); }
  virtual void _doSetValueForUndefinedKey(const Value& value, const QString& key);
  bool hasStyleOverrides() const { return !m_styleOverrides.isEmpty(); }
  bool hasOverrideForKey(const QString& key) const { return m_styleOverrides.contains(key); }
  void switchToStyle(StyleDef* style) { m_styleDef = Ref<StyleDef>(style); }
  virtual void adaptToStyle(StyleDef* style);
  virtual void applyNewStyle(StyleDef* style);
  virtual void updateStyleUsingStylesheet(Stylesheet* stylesheet);
  void revertToStyle();
  void updateStyleFromOverrides();
  Ref<StyleDef> newStyleFromOverrides();
  void cleanOverrides() { cleanOverrideForKey(QString()); }
  virtual void cleanOverrideForKey(const QString& key);
  void styleChanged();
  virtual void styleChangedWithInfo(const Dictionary& info);
  virtual void stylesheetUpdated() {}
  static QString commonStyleType(const std::vector<Element*>& elements);

  // Fonts; text-bearing elements answer them. A font conversion maps a font to another.
  using FontConversion = std::function<Value(const Value& font)>;
  virtual bool fontFamilyValid() const { return false; }
  virtual bool fontStyleValid() const { return false; }
  virtual bool fontSizeValid() const { return false; }
  virtual bool fontColorValid() const { return false; }
  virtual bool isMultipleFont() const { return false; }
  virtual Value valueForFontAspect(int) const { return {}; }
  virtual void setValueForFontAspect(const Value&, int) {}
  Value selectedFontFamily() const { return valueForFontAspect(1); }
  void setSelectedFontFamily(const Value& v) { setValueForFontAspect(v, 1); }
  Value selectedFontSize() const { return valueForFontAspect(2); }
  void setSelectedFontSize(const Value& v) { setValueForFontAspect(v, 2); }
  Value selectedFontStyle() const { return valueForFontAspect(3); }
  void setSelectedFontStyle(const Value& v) { setValueForFontAspect(v, 3); }
  void makeFontBigger() { setValueForFontAspect(Value(1), 5); }
  void makeFontSmaller() { setValueForFontAspect(Value(-1), 5); }
  virtual void changeFont(const FontConversion& convert);

  // Geometry (Element+Geometry.cpp).
  virtual bool canBeResized() const { return true; }
  virtual bool canBeRotated() const { return true; }
  virtual bool canBeFlipped() const { return false; }
  virtual bool canPreserveAspectRatio() const { return false; }
  virtual bool supportBoundsPropertiesChanges() const { return true; }
  virtual bool hasEndpoints() const { return false; }
  virtual bool hasEditableContour() const { return false; }
  virtual bool hasUserContour() const { return false; }
  virtual bool hasShape() const { return false; }
  virtual bool hasBubble() const { return false; }
  virtual bool hasBubbleVariety() const { return false; }
  virtual bool hasTail() const { return false; }
  bool isClipped() const { return m_shouldClip && panel(); }
  virtual float aspectRatio() const;

  virtual Rect extent() const;
  virtual Rect strokedExtent() const;
  virtual Rect styledExtent();
  void dirtyCachedStyledExtent() { m_cachedStyledExtent = Rect{}; }
  static Rect extentOfElementsInArray(const std::vector<Element*>& elements);
  static Rect styledExtentOfElementsInArray(const std::vector<Element*>& elements);

  virtual Ref<ZVBezierPath> outlinePathSimple(bool simple) const;
  Ref<ZVBezierPath> outlinePath() const { return outlinePathSimple(false); }
  virtual Ref<ZVBezierPath> clippingPath() const;
  virtual Ref<ZVBezierPath> envelopePath() const { return outlinePath(); }
  Ref<ZVBezierPath> envelopePathWithMargin(double margin) const;
  Ref<ZVBezierPath> strokedPathForPath(ZVBezierPath* path) const;
  virtual Ref<ZVBezierPath> leftEndPointPathOfType(int32_t) const { return nullptr; }
  virtual Ref<ZVBezierPath> rightEndPointPathOfType(int32_t) const { return nullptr; }

  Point convertPointToElement(Point p) const;
  Point convertPointFromElement(Point p) const;
  Ref<ZVAffineTransform> rotationTransformWithAngle(double degrees) const;

  bool containsPoint(Point p) const { return containsPointWithinClipPath(p, true); }
  virtual bool containsPointWithinClipPath(Point p, bool withinClipPath) const;

  virtual void applyTransform(const ZVAffineTransform* transform);
  virtual void moveToPoint(Point p) { setCenter(p); }
  virtual void rotateByDegrees(double degrees) { setAngle(float(degrees)); }
  void setRotation(float degrees) { rotateByDegrees(degrees); }
  float rotation() const { return m_angle; }
  virtual void resizeToSize(Size size) { setSize(size); }
  virtual void changePage(Page* page) { setPage(page); }
  virtual void moveToPage(Page* page);

  double width() const { return m_size.width; }
  double height() const { return m_size.height; }
  virtual void setWidth(double width);
  virtual void setHeight(double height);
  double extentX() const { return extent().origin.x; }
  double extentY() const { return extent().origin.y; }
  void setExtentX(double x);
  void setExtentY(double y);

  // Drawing (Drawing/Element+Drawing.cpp). Each call draws into `gc`, which is the
  // current graphics context for its duration; every change of the graphics state
  // is restored before it returns.
  // The whole element: composite layer, then the cachable and uncachable aspects.
  virtual void drawWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // What a caller may keep in a bitmap cache: outlines, fill, stroke, end points.
  virtual void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // What is drawn over the cached part every time: the texture overlay.
  virtual void drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // The style's fill of the path.
  virtual void fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context);
  // The style's stroke when enabled (left out over an enabled fill in the fast path).
  virtual void strokePathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context);
  // The style's stroke, unconditionally.
  void doStrokePathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context);
  // 1 in the fast path, else "stroke_type" with 0 counting as 1.
  virtual int32_t strokeTypeInContext(ComicDrawingContext& context);
  // The stroke primitive: types below 201 are dash types, 201 on vector brushes.
  void _strokePathWidthTypeColorJoinStyleCapStyleMiterLimitWithContext(GraphicsContext& gc, const ZVBezierPath* path,
                                                                       double width, int32_t type, const Color* color,
                                                                       int32_t joinStyle, int32_t capStyle,
                                                                       double miterLimit, ComicDrawingContext& context);
  // Sets up the drop shadow; true when the caller must end it with the same arguments.
  // With a layer context, everything drawn until the end casts one shadow.
  bool beginShadowWithContextUsingTransparencyLayerContext(GraphicsContext& gc, ComicDrawingContext& context,
                                                           GraphicsContext* layerContext);
  void endShadowWithContextUsingTransparencyLayerContext(GraphicsContext& gc, ComicDrawingContext& context,
                                                         GraphicsContext* layerContext);
  // The extra concentric outlines of "stroke_outlineCount".
  void strokeOutlinesWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context);
  // Arrow heads and other end points of open-ended elements.
  void drawEndpointsWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // The texture picture blended over the element.
  void composeTextureOverlayWithContext(GraphicsContext& gc, ComicDrawingContext& context);

  // Drawing answers.
  virtual bool fillOptional() const { return true; }
  // When false, a picture fill is laid on white and a gradient fill made opaque.
  virtual bool canBeTransparent() const { return true; }
  bool isTextured() const;
  virtual bool hasComplexShape() const { return false; }
  virtual bool canUseFastPath() const { return hasComplexShape(); }
  virtual bool shouldClipInterior() const { return true; }
  // "fill_imageMode" is centred (3) or tiled (4).
  bool hasScaleableImageFill() const;

  // Alignment and comparators (Element+Alignment.cpp).
  static double leftEdgeOfElements(const std::vector<Element*>& elements);
  static double rightEdgeOfElements(const std::vector<Element*>& elements);
  static double topEdgeOfElements(const std::vector<Element*>& elements);
  static double bottomEdgeOfElements(const std::vector<Element*>& elements);
  static double middleColumnOfElements(const std::vector<Element*>& elements);
  static double middleRowOfElements(const std::vector<Element*>& elements);
  void leftAlignToPoint(double x);
  void rightAlignToPoint(double x);
  void topAlignToPoint(double y);
  void bottomAlignToPoint(double y);
  void centerColumnAlignToPoint(double x);
  void centerRowAlignToPoint(double y);
  void _moveByDelta(Point delta) { moveToPoint({m_center.x + delta.x, m_center.y + delta.y}); }
  int zIndexCompare(const Element* other) const;
  int compareCenterX(const Element* other) const;
  int compareCenterY(const Element* other) const;
  int compareElementVisibleX(const Element* other) const;
  int compareElementVisibleY(const Element* other) const;

  // Coding, copying, comparing (Element+Coding.cpp).
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  virtual bool isEqualToElement(const Element* other) const;
  QString description() const override;

 protected:
  // Runs `apply` between will-change and did-change of the key when the key is observed,
  // as automatic change announcements do.
  template <class F>
  void announce(const QString& key, F&& apply) {
    if (!isObservedForKey(key)) {
      apply();
      return;
    }
    willChangeValueForKey(key);
    apply();
    didChangeValueForKey(key);
  }
  // Will-change and did-change announcements made explicitly, for dependent keys.
  void willChangeKeys(std::initializer_list<const QString*> keys);
  void didChangeKeys(std::initializer_list<const QString*> keys);
  void setOverrideSilently(const QString& key, const Value& value) { m_styleOverrides.set(key, value); }
  void removeAllOverridesSilently() { m_styleOverrides.clear(); }
  void removeOverrideSilently(const QString& key) { m_styleOverrides.remove(key); }
  // Whether the point lies inside the outline of the panel that clips the element (YES unclipped).
  bool insidePanelOutline(Point p) const;
  // The frame transform of a plain element.
  void applyFrameTransform(const ZVAffineTransform* transform);
  Ref<ZVBezierPath> strokeSetUpPath(ZVBezierPath* path, bool* enabled) const;

 private:
  Point m_center;
  Size m_size;
  float m_angle = 0;
  Ref<StyleDef> m_styleDef;
  Dictionary m_styleOverrides;
  Rect m_cachedStyledExtent;
  std::unique_ptr<QHash<QString, int>> m_changesNotifications;
  int32_t m_transactionLevel = 0;
  std::unique_ptr<QStringList> m_transactionsNames;
  bool m_virgin = false;
  bool m_hidden = false;
  bool m_pinned = false;
  bool m_locked = false;
  bool m_shouldClip = false;
  WeakRef<Object> m_comic;
  WeakRef<Object> m_page;
  WeakRef<Object> m_panel;
  WeakRef<Object> m_group;
  QString m_transactionName;
  Ref<Object> m_thumbnail;  // a ZVImage, guarded by one lock shared by all elements
  BrushStrokeOutlines m_brushStrokeOutlines;
};

// Registers the class-side style and undo hooks of an element class T, so that code
// holding only a class record (the default-style builder, the undo tracking) reaches them.
template <class T, class B>
void addElementClassMethods(B& builder) {
  addKeySetClassMethod(builder, "otherUndoableProperties", &T::otherUndoableProperties);
  addKeySetClassMethod(builder, "geometryProperties", &T::geometryProperties);
  builder.classMethod("requiredStyleFragments", [](const Class&, const std::vector<Value>&) {
    auto list = makeArray();
    for (const QString& f : T::requiredStyleFragments()) list->push_back(Value(f));
    return Value(list);
  });
  builder.classMethod("adjustDefaultValuesInStyle", [](const Class&, const std::vector<Value>& args) {
    if (!args.empty())
      if (auto* style = args[0].template as<StyleDef>()) T::adjustDefaultValuesInStyle(*style);
    return Value();
  });
  builder.classMethod("styleType", [](const Class& cls, const std::vector<Value>&) { return Value(T::classStyleType(cls)); });
}

}  // namespace vg
