// Alerts: a message, informative text, buttons answering AlertFirstButtonReturn + n
// (the first is the default, answered by Return; a "Cancel" button answers Escape),
// an optional suppression checkbox and accessory view; run modally or as a sheet.
#pragma once
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class Error;

class Button;
class PanelWindow;
class View;
class Window;

enum class AlertStyle { Warning, Informational, Critical };

class Alert : public Object {
  VG_OBJECT(Alert, Object)

 public:
  Alert() = default;
  ~Alert() override;
  // The error's description as the message, its failure reason as the informative
  // text, and an OK button.
  static Ref<Alert> alertWithError(Error* error);

  const QString& messageText() const { return m_message; }
  void setMessageText(const QString& text) { m_message = text; }
  const QString& informativeText() const { return m_informative; }
  void setInformativeText(const QString& text) { m_informative = text; }
  AlertStyle alertStyle() const { return m_style; }
  void setAlertStyle(AlertStyle style) { m_style = style; }
  Button* addButtonWithTitle(const QString& title);
  const std::vector<Ref<Button>>& buttons() const { return m_buttons; }
  bool showsSuppressionButton() const { return m_showsSuppression; }
  void setShowsSuppressionButton(bool shows) { m_showsSuppression = shows; }
  Button* suppressionButton();
  View* accessoryView() const { return m_accessory.get(); }
  void setAccessoryView(View* view) { m_accessory = Ref<View>(view); }

  // The alert's window, laid out on first use.
  PanelWindow* window();
  void layout();

  ModalResponse runModal();
  void beginSheetModalForWindow(Window* window, ModalCompletion completion);
  // What a click on the button at `index` does (also Return and Escape).
  void buttonChosen(int index);
  // Keys of the alert's window: Return and Escape.
  bool handleKey(const QString& characters);

 private:
  QString m_message, m_informative;
  AlertStyle m_style = AlertStyle::Warning;
  std::vector<Ref<Button>> m_buttons;
  bool m_showsSuppression = false;
  Ref<Button> m_suppression;
  Ref<View> m_accessory;
  Ref<PanelWindow> m_window;
  WeakRef<Window> m_sheetParent;
  bool m_laidOut = false;
};

}  // namespace vg
