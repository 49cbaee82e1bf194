// The script view's side ruler: an icon beside each stanza (panel, caption, balloon,
// lettering) and the page separators, and the place a stanza is dragged from onto the
// comic (the script view tracks the press).
#pragma once
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Containers/ScrollView.h"

namespace vg {

class ZCKScriptMetaDataParser;
class ZCKScriptView;

// Nothing posts it; the side ruler redraws on it.
inline const QString CKScriptMarkupDidChangeNotification = QStringLiteral("CKScriptMarkupDidChangeNotification");

class ZCKScriptVerticalRulerView : public RulerView {
  VG_OBJECT(ZCKScriptVerticalRulerView, RulerView)

 public:
  static constexpr double Thickness = 32;

  ZCKScriptVerticalRulerView() = default;
  ~ZCKScriptVerticalRulerView() override;
  static Ref<ZCKScriptVerticalRulerView> create(ScrollView* scrollView, ZCKScriptMetaDataParser* parser);
  void initWithScrollViewScriptMetaDataParser(ScrollView* scrollView, ZCKScriptMetaDataParser* parser);
  // The client is the scroll view's document view.
  void awakeFromNib();

  double requiredThickness() const override { return Thickness; }
  // A press selects the stanza beside it (through the script view); the first drag of
  // the press drags that stanza as a script fragment. The drag starts from the event,
  // not from a mouse loop, which may not run a platform drag.
  void mouseDown(Event& event) override;
  void mouseDragged(Event& event) override;
  void mouseUp(Event& event) override;
  ZCKScriptView* scriptView() const;
  void scriptMetaDataDidChange(const Notification&) { setNeedsDisplay(true); }
  // Drags from here copy.
  static unsigned draggingSessionSourceOperationMask(bool withinApplication);

  // The edge lines, then per visible stanza its icon or, for a page, the separator.
  void drawHashMarksAndLabelsInRect(const Rect& rect) override;
  // The rectangle the stanza's icon is drawn in (ruler coordinates); empty when it has none.
  Rect iconRectForStanzaLines(double top, double bottom, Size iconSize) const;

 private:
  bool m_pressed = false;
};

}  // namespace vg
