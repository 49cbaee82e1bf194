// The responder chain: each responder has its own next responder; the event
// handlers pass the event up by default, and action methods ("copy:") are looked up
// by name in the runtime class record.
#pragma once
#include <QString>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Event;
class UndoManager;

// Objects that decide whether a menu item or control with an action is enabled.
class UserInterfaceValidations {
 public:
  virtual ~UserInterfaceValidations() = default;
  // Whether the item (a menu item or control; may be none) that sends `action` is enabled.
  virtual bool validateUserInterfaceItem(const QString& action, Object* item) = 0;
};

class Responder : public Object, public UserInterfaceValidations {
  VG_OBJECT(Responder, Object)

 public:
  Responder() = default;

  Responder* nextResponder() const;
  void setNextResponder(Responder* next);
  // Puts `responder` between the receiver and its next responder.
  void insertNextResponder(Responder* responder);
  // Back to the responder the receiver's place gives it (a view's superview, a
  // window's controller); none for a plain responder.
  void resetNextResponder() { setNextResponder(naturalNextResponder()); }
  virtual Responder* naturalNextResponder() const { return nullptr; }

  // Mouse, key and gesture handlers; each passes the event to the next responder.
  virtual void mouseDown(Event& event);
  virtual void rightMouseDown(Event& event);
  virtual void otherMouseDown(Event& event);
  virtual void mouseDragged(Event& event);
  virtual void rightMouseDragged(Event& event);
  virtual void otherMouseDragged(Event& event);
  virtual void mouseUp(Event& event);
  virtual void rightMouseUp(Event& event);
  virtual void otherMouseUp(Event& event);
  virtual void mouseMoved(Event& event);
  virtual void mouseEntered(Event& event);
  virtual void mouseExited(Event& event);
  virtual void keyDown(Event& event);
  virtual void keyUp(Event& event);
  virtual void flagsChanged(Event& event);
  virtual void scrollWheel(Event& event);
  virtual void magnifyWithEvent(Event& event);
  virtual void rotateWithEvent(Event& event);
  virtual void cursorUpdate(Event& event);
  // Calls the handler of the event's type.
  void dispatchEvent(Event& event);

  virtual bool acceptsFirstResponder() const { return false; }
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }

  // Actions: whether the receiver implements the action itself, and performing it.
  virtual bool respondsToAction(const QString& action) const;
  // Runs the action on the receiver; false when it does not implement it.
  virtual bool performAction(const QString& action, Object* sender);
  // Performs the action on the first responder of the chain from the receiver that
  // implements it; answers whether one did.
  bool tryToPerform(const QString& action, Object* sender);
  // Enabled unless a subclass says otherwise.
  bool validateUserInterfaceItem(const QString& action, Object* item) override;

  // The undo manager of the chain: the first responder that has one.
  virtual UndoManager* undoManager() const;

  // The chain from the receiver as text, one responder a line (9.110's dump).
  QString responderChainDescription() const;

 private:
  WeakRef<Responder> m_next;
};

// Whether `target` implements `action` (a responder or any runtime object whose
// class record has it).
bool objectRespondsToAction(Object* target, const QString& action);
// Performs the action on `target`; false when it does not implement it.
bool objectPerformAction(Object* target, const QString& action, Object* sender);

}  // namespace vg
