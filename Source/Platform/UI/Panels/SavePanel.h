// Save and open panels over Qt's file dialog: allowed types (file name extensions), a
// starting folder and name, an accessory view under the file list, run modally or as
// a sheet. An open panel can take package folders (folders whose extension is an
// allowed type) as files.
#pragma once
#include <QObject>
#include <QStringList>

#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Windows/ModalResponse.h"

class QFileDialog;

namespace vg {

class View;
class Window;

class SavePanel : public Object {
  VG_OBJECT(SavePanel, Object)

 public:
  SavePanel() = default;
  ~SavePanel() override;
  static Ref<SavePanel> savePanel();

  const QString& title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  const QString& prompt() const { return m_prompt; }
  void setPrompt(const QString& prompt) { m_prompt = prompt; }
  const QString& message() const { return m_message; }
  void setMessage(const QString& message) { m_message = message; }
  // The folder the panel starts in; once it ended, the folder it was left in.
  const QString& directory() const { return m_directory; }
  void setDirectory(const QString& path) { m_directory = path; }
  const QString& nameFieldStringValue() const { return m_name; }
  void setNameFieldStringValue(const QString& name) { m_name = name; }
  // Extensions without the dot ("vignora", "png"); empty allows any file.
  const QStringList& allowedFileTypes() const { return m_types; }
  void setAllowedFileTypes(const QStringList& types) { m_types = types; }
  // Names of the allowed types, one each ("Vignora comic"): a save panel then offers a
  // choice among them, and a name typed without one of their extensions gets the
  // chosen type's.
  const QStringList& allowedFileTypeNames() const { return m_typeNames; }
  void setAllowedFileTypeNames(const QStringList& names) { m_typeNames = names; }
  // The type chosen, an index into the allowed types (the one the panel starts with
  // before it runs).
  int selectedFileTypeIndex() const { return m_selectedType; }
  void setSelectedFileTypeIndex(int index) { m_selectedType = index; }
  bool canCreateDirectories() const { return m_canCreateDirectories; }
  void setCanCreateDirectories(bool can) { m_canCreateDirectories = can; }
  View* accessoryView() const { return m_accessory.get(); }
  void setAccessoryView(View* view) { m_accessory = Ref<View>(view); }

  // The chosen file after OK; a save gets the first allowed extension when it has none
  // of them.
  QString path() const { return m_paths.isEmpty() ? QString() : m_paths.first(); }
  const QStringList& paths() const { return m_paths; }

  ModalResponse runModal();
  void beginSheetModalForWindow(Window* window, ModalCompletion completion);
  // Ends the panel as its buttons do (OK takes the dialog's selection).
  void finish(ModalResponse code);
  // The dialog, made for the current settings (none without a widget application).
  QFileDialog* dialog();

 protected:
  virtual void configure(QFileDialog& dialog);
  virtual QStringList chosenPaths(const QFileDialog& dialog) const;

  QStringList m_paths;
  mutable int m_chosenType = -1;

 private:
  void dialogFinished(int result);

  QString typeFilter(int index) const;

  QString m_title, m_prompt, m_message, m_directory, m_name;
  QStringList m_types, m_typeNames;
  int m_selectedType = 0;
  bool m_canCreateDirectories = true;
  Ref<View> m_accessory;
  QFileDialog* m_dialog = nullptr;
  QMetaObject::Connection m_finishedConnection;
  ModalCompletion m_completion;
  Ref<Object> m_parentObserver;
  bool m_finishing = false;
};

class OpenPanel : public SavePanel {
  VG_OBJECT(OpenPanel, SavePanel)

 public:
  static Ref<OpenPanel> openPanel();
  bool canChooseFiles() const { return m_files; }
  void setCanChooseFiles(bool can) { m_files = can; }
  bool canChooseDirectories() const { return m_directories; }
  void setCanChooseDirectories(bool can) { m_directories = can; }
  bool allowsMultipleSelection() const { return m_multiple; }
  void setAllowsMultipleSelection(bool allows) { m_multiple = allows; }
  // Whether `path` is a package folder of an allowed type (chosen like a file).
  bool isPackage(const QString& path) const;

 protected:
  void configure(QFileDialog& dialog) override;
  QStringList chosenPaths(const QFileDialog& dialog) const override;

 private:
  bool m_files = true, m_directories = false, m_multiple = false;
};

}  // namespace vg
