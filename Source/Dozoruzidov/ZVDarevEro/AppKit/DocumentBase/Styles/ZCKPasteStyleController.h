// The paste-style sheet: it asks for the name under which the style on the style
// pasteboard is pasted, as a new style (the delegate must accept the name) or as a
// replacement, and hands the named style to its delegate, which decides where it goes.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"
#include "Platform/UI/Windows/ModalResponse.h"

namespace vg {

class StyleDef;
class TextField;
class Window;
class ZCKPasteStyleController;

class ZCKPasteStyleControllerDelegate {
 public:
  virtual ~ZCKPasteStyleControllerDelegate() = default;
  virtual Window* windowForPasteStyleController(ZCKPasteStyleController& controller) = 0;
  // Whether a new style of the type may take the name.
  virtual bool pasteStyleControllerShouldAcceptStyleWithNameAndType(ZCKPasteStyleController& controller,
                                                                    const QString& name, const QString& type) = 0;
  virtual void pasteStyleControllerAddStyle(ZCKPasteStyleController& controller, StyleDef* style, const QString& type,
                                            bool applyToSelection) = 0;
};

class ZCKPasteStyleController : public ZVNibController {
  VG_OBJECT(ZCKPasteStyleController, ZVNibController)

 public:
  enum ReturnCode { Cancelled = 0, PastedAsNew = 1, PastedAndReplaced = 2 };

  ZCKPasteStyleController();
  ~ZCKPasteStyleController() override;
  QString nibName() const override { return QStringLiteral("CKPasteStyle"); }

  Object* delegate() const { return m_delegate.lock().get(); }
  void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }
  Window* pasteStyleSheet() const { return m_pasteStyleSheet.get(); }
  TextField* pasteStyleNameField() const { return m_pasteStyleNameField.get(); }
  void setOutlets(Window* sheet, TextField* nameField);

  // Puts the name in the field and shows the sheet on the delegate's window.
  void pasteStyleWithName(const QString& suggestedName);
  void pasteAsNewStyle(Object* sender);
  void pasteAndReplaceStyle(Object* sender);
  void cancelPasteStyle(Object* sender);
  void pasteStyleSheetDidEnd(ModalResponse returnCode);

  // Where the two refusals show (title, message); a modal alert when none is set.
  using AlertPresenter = std::function<void(const QString& title, const QString& message)>;
  void setAlertPresenter(AlertPresenter presenter) { m_presentAlert = std::move(presenter); }

  static void describe(ClassBuilder<ZCKPasteStyleController>& b);

 private:
  ZCKPasteStyleControllerDelegate* pasteDelegate() const;
  void showAlert(const char* title, const char* message);
  void endSheet(ReturnCode code);

  WeakRef<Object> m_delegate;
  Ref<Window> m_pasteStyleSheet;
  Ref<TextField> m_pasteStyleNameField;
  WeakRef<Window> m_parent;
  AlertPresenter m_presentAlert;
};

}  // namespace vg
