// The script pane's controller: it sets the script view up with its rulers, puts the
// document's script text into it, passes every edit back to the document's script and
// the parser, and answers the script view's questions.
#pragma once
#include <QSet>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKNSBaseScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Text/LayoutManager.h"

namespace vg {

class ScrollView;
class TextStorage;

class ZCKNSScriptViewController : public ZCKNSBaseScriptViewController,
                                  public TextViewDelegate,
                                  public ZCKScriptViewDelegate,
                                  public LayoutManagerDelegate {
  VG_OBJECT(ZCKNSScriptViewController, ZCKNSBaseScriptViewController)

 public:
  ZCKNSScriptViewController();
  ~ZCKNSScriptViewController() override;
  // The pane: a scroll view holding the script view (what the pane's interface file gives).
  static Ref<ZCKNSScriptViewController> create(const Rect& frame);
  void loadPane(const Rect& frame);

  // After the base: the editor configured.
  void viewDidLoad() override;
  // The vertical layout manager, the rulers, rich text, editable, this as its delegate.
  void configureScriptEditor();

  ScrollView* scrollView() const { return m_scrollView.get(); }
  ZCKScriptView* scriptView() const { return _textView.get(); }
  TextStorage* textStorage() const { return _textStorage; }

  void resetTypingAttributes() override;
  void setScriptText(const AttributedString* text) override;
  AttributedString* attributedText() const override;
  // Every script view parses again on a change of the settings.
  void refreshScriptViews(const Notification&);

  // For the assign-styles window.
  QSet<QString> charactersInScript();
  QSet<QString> captionTagsInScript() const;
  QSet<QString> letteringTagsInScript() const;

  // Text view delegate: script edits join the document's undo.
  UndoManager* undoManagerForTextView(TextView&) override;
  void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager&, TextContainer*, bool atEnd) override;

  // Script view delegate.
  void scriptViewDirtyStanzaForRange(ZCKScriptView& view, Range range) override;
  std::vector<ZCKScriptStanzaRef>* scriptViewDidChangeTextForRange(ZCKScriptView& view, Range range) override;
  ZCKScriptStanzaRef scriptViewStanzaAtLocation(ZCKScriptView& view, uint64_t location) override;
  std::vector<ZCKScriptStanzaRef> scriptViewStanzaArrayForStanza(ZCKScriptView& view,
                                                                const ZCKScriptStanzaRef& stanza) override;
  std::optional<QString> scriptViewStyleNameForTag(ZCKScriptView& view, const QString& tag) override;
  std::optional<QString> scriptViewStyleNameForType(ZCKScriptView& view, const QString& type) override;
  void scriptViewDidUpdateTabStops(ZCKScriptView& view) override;
  ZCKBaseDocumentViewController* documentViewController() const override {
    return ZCKNSBaseScriptViewController::documentViewController();
  }
  std::optional<QString> titleForScriptView(ZCKScriptView&) const;
  std::optional<QString> issueForScriptView(ZCKScriptView&) const;
  std::optional<QString> authorForScriptView(ZCKScriptView&) const;
  std::optional<QString> copyrightForScriptView(ZCKScriptView&) const;

 private:
  Ref<ScrollView> m_scrollView;
  Ref<ZCKScriptView> _textView;
  TextStorage* _textStorage = nullptr;
  bool m_observingMetaData = false;
};

}  // namespace vg
