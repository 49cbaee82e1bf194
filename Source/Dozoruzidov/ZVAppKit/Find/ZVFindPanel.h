// The application's one find-and-replace panel. It searches nothing itself: its
// delegate (the view that last took the focus and searches its own text) finds and
// replaces, and the panel shows the outcome ("1 Match", "No Matches", "%d Replaced").
#pragma once
#include <QString>

#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

class ZVFindPanel;

// Options as the panel passes them: the text search flags (1 ignores case, 4 backwards).
class ZVFindPanelDelegate {
 public:
  virtual ~ZVFindPanelDelegate() = default;
  // Whether a match was found and shown.
  virtual bool findPanelFindTextOptions(ZVFindPanel& panel, const QString& text, unsigned options) = 0;
  virtual void findPanelReplaceOccurrenceWithText(ZVFindPanel& panel, const QString& text) = 0;
  // The number of replacements.
  virtual uint64_t findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) = 0;
  // The panel closed or took another delegate: what the search shows can go.
  virtual void findPanelDidStopSearching(ZVFindPanel&) {}
};

class ZVFindPanel : public PanelWindow, public AwakeFromNib {
  VG_OBJECT(ZVFindPanel, PanelWindow)

 public:
  static constexpr unsigned FindForwardOptions = 1;
  static constexpr unsigned FindBackwardOptions = 5;

  // Loaded from its interface file on first use and kept for the whole run.
  static ZVFindPanel* sharedFindPanel();
  static bool sharedFindPanelExists();
  static void setFindPanel(ZVFindPanel* panel);

  // Registers the panel as the shared one and restores its frame ("ZVFindPanel"), or
  // centres it the first time.
  void awakeFromNib() override;
  // The window delegate, when it answers the find operations.
  ZVFindPanelDelegate* findDelegate() const;
  // The delegate it replaces, and the delegate when the panel closes, are told the
  // panel stops searching for them.
  void setDelegate(Object* delegate);
  void close() override;

  QString findText() const;
  QString replaceText() const;
  TextField* findTextField() const { return m_findTextField.lock().get(); }
  TextField* replaceTextField() const { return m_replaceTextField.lock().get(); }
  TextField* resultsField() const { return m_resultsField.lock().get(); }
  void setOutlets(TextField* find, TextField* replace, TextField* results);

  void findNext(Object* sender);
  void findPrevious(Object* sender);
  void replace(Object* sender);
  void replaceAndFindNext(Object* sender);
  void replaceAndFindPrevious(Object* sender);
  void replaceAll(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("findNext:", &ZVFindPanel::findNext);
    b.action("findPrevious:", &ZVFindPanel::findPrevious);
    b.action("replace:", &ZVFindPanel::replace);
    b.action("replaceAndFindNext:", &ZVFindPanel::replaceAndFindNext);
    b.action("replaceAndFindPrevious:", &ZVFindPanel::replaceAndFindPrevious);
    b.action("replaceAll:", &ZVFindPanel::replaceAll);
  }

 private:
  void find(unsigned options);
  void showResult(const QString& text);

  WeakRef<TextField> m_findTextField;
  WeakRef<TextField> m_replaceTextField;
  WeakRef<TextField> m_resultsField;
};

}  // namespace vg
