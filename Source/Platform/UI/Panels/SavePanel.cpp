/*
 * Runs Qt's file dialog as a save or open panel. One dialog is built on first use, configured from
 * the stored settings each time it is asked for, and read back when it ends. Modal runs and sheets
 * both end in dialogFinished, which turns the selection into paths, remembers the folder and file
 * type, undoes the sheet's ties and calls the completion. Open panels change two steps of this
 * path, configure before the run and chosenPaths after it.
 */
#include "Platform/UI/Panels/SavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QStandardPaths>
#include <algorithm>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/WidgetApplication.h"
#include "Platform/UI/Images/FileIcons.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {
// The folder a panel opens in: the one asked for while it is there, else the user's
// documents folder, else the home folder (never the program's working folder).
QString startingFolder(const QString& asked) {
  for (const QString& folder : {asked, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::homePath();
}
}  // namespace

VG_DEFINE_CLASS(SavePanel)
VG_DEFINE_CLASS(OpenPanel)

SavePanel::~SavePanel() {
  if (m_parentObserver) NotificationCenter::defaultCenter().removeObserver(m_parentObserver.get());
  // Qt deletes a dialog's child widgets with it, so the accessory's widget is taken out first and
  // stays with its view.
  if (m_accessory && m_accessory->widget()) m_accessory->widget()->setParent(nullptr);
  if (!m_dialog) return;
  // The panel often goes with its completion, which runs while the dialog is still handling
  // the key or click that ended it (a completer's Return, say): delete it once that is done.
  QObject::disconnect(m_finishedConnection);
  // The connection's lambda holds a bare this, so it is cut before anything more happens to the
  // dialog, which outlives the panel until the event loop gets to deleteLater.
  m_dialog->hide();
  m_dialog->deleteLater();
}

Ref<SavePanel> SavePanel::savePanel() { return make<SavePanel>(); }
Ref<OpenPanel> OpenPanel::openPanel() { return make<OpenPanel>(); }

QFileDialog* SavePanel::dialog() {
  if (!haveWidgetApplication()) return nullptr;
  if (!m_dialog) {
    m_dialog = new QFileDialog();
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);  // the accessory view goes into its layout
    m_dialog->setIconProvider(&nameOnlyFileIconProvider());
    m_finishedConnection =
        QObject::connect(m_dialog, &QFileDialog::finished, [this](int result) { dialogFinished(result); });
  }
  // Runs on each call, so settings changed between two runs reach the reused dialog.
  configure(*m_dialog);
  return m_dialog;
}

void SavePanel::configure(QFileDialog& d) {
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  // Type names count only when there is one for each type; otherwise all types share one filter,
  // such as "*.png *.jpg".
  if (!m_types.isEmpty() && m_typeNames.size() == m_types.size()) {
    // One filter a type: the filter chosen is the type saved.
    QStringList filters;
    for (int i = 0; i < m_types.size(); ++i) filters << typeFilter(i);
    d.setNameFilters(filters);
    // With two types, an index of 5 selects the second and -1 the first.
    const int selected = std::clamp(m_selectedType, 0, int(m_types.size()) - 1);
    d.selectNameFilter(filters[selected]);
    d.setDefaultSuffix(QString());  // chosenPaths adds the chosen type's extension
  } else if (!m_types.isEmpty()) {
    QStringList patterns;
    for (const QString& type : m_types) patterns << QStringLiteral("*.") + type;
    d.setNameFilter(patterns.join(QLatin1Char(' ')));
    // Qt adds this to a name without any suffix; chosenPaths handles names that have a different
    // one.
    d.setDefaultSuffix(m_types.first());
  }
  d.setWindowTitle(!m_title.isEmpty() ? m_title : Bundle::localizedString(QStringLiteral("Save")));
  if (!m_prompt.isEmpty()) d.setLabelText(QFileDialog::Accept, m_prompt);
  d.setDirectory(startingFolder(m_directory));
  if (!m_name.isEmpty()) d.selectFile(m_name);
  // Qt has no option for new folders alone, so the whole file model is made read-only to rule them
  // out.
  d.setOption(QFileDialog::ReadOnly, !m_canCreateDirectories);
  if (m_accessory && m_accessory->widget()) {
    QWidget* accessory = m_accessory->widget();
    accessory->setMinimumSize(int(m_accessory->frame().size.width), int(m_accessory->frame().size.height));
    // rowCount() is the row just past the last, so the view goes under everything, across all
    // columns. The parent check keeps a second configure from adding it again.
    if (auto* grid = qobject_cast<QGridLayout*>(d.layout()); grid && accessory->parentWidget() != &d)
      grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    accessory->show();
  }
}

QString SavePanel::typeFilter(int index) const {
  // Gives, say, "Picture (*.png)". chosenPaths finds the type by comparing this exact text with
  // the dialog's filter, so both sides must build it here.
  return QStringLiteral("%1 (*.%2)").arg(m_typeNames[index], m_types[index]);
}

// With types png and jpg and the jpg filter chosen, "a" becomes "a.jpg", "a.txt" becomes
// "a.txt.jpg", and "a.PNG" stays as it is and switches the type to png.
QStringList SavePanel::chosenPaths(const QFileDialog& d) const {
  int type = 0;
  if (m_typeNames.size() == m_types.size())
    for (int i = 0; i < m_types.size(); ++i)
      if (d.selectedNameFilter() == typeFilter(i)) type = i;
  QStringList chosen;
  for (QString path : d.selectedFiles()) {
    const QString suffix = QFileInfo(path).suffix();
    int typed = -1;
    for (int i = 0; i < m_types.size() && !suffix.isEmpty(); ++i)
      if (m_types[i].compare(suffix, Qt::CaseInsensitive) == 0) typed = i;
    // A name with one of the types' extensions is saved as that type; any other name
    // gets the chosen type's extension.
    if (typed >= 0) type = typed;
    else if (!m_types.isEmpty()) path += QLatin1Char('.') + m_types[type];
    chosen << path;
  }
  // Mutable so that this const method can report the type; dialogFinished adopts it only when
  // there are paths.
  m_chosenType = type;
  return chosen;
}

ModalResponse SavePanel::runModal() {
  Ref<SavePanel> hold(this);
  QFileDialog* d = dialog();
  if (!d) return ModalResponseCancel;
  d->setWindowModality(Qt::ApplicationModal);
  // exec() emits finished before it returns, so dialogFinished has already filled m_paths here. An
  // accepted dialog can still leave it empty, which counts as a cancel.
  const int result = d->exec();
  return result == QDialog::Accepted && !m_paths.isEmpty() ? ModalResponseOK : ModalResponseCancel;
}

void SavePanel::beginSheetModalForWindow(Window* window, ModalCompletion completion) {
  QFileDialog* d = dialog();
  // Without a dialog or a parent widget the completion still runs, before this call returns.
  if (!d || !window || !window->widget()) {
    if (completion) completion(ModalResponseCancel);
    return;
  }
  m_completion = std::move(completion);
  d->setParent(window->widget(), d->windowFlags() | Qt::Dialog);
  // The panel owns the observer, so a strong reference in its block would make a cycle and keep
  // the panel alive.
  WeakRef<SavePanel> weak(this);
  m_parentObserver = NotificationCenter::defaultCenter().addObserverForName(
      WindowWillCloseNotification, window, [weak](const Notification&) {
        if (Ref<SavePanel> panel = weak.lock()) panel->finish(ModalResponseCancel);
      });
  // Returns at once; the result comes through dialogFinished. No reference is taken here, so the
  // caller has to keep the panel: destroying it hides the sheet without calling the completion.
  d->open();
}

void SavePanel::finish(ModalResponse code) {
  if (!m_dialog || !m_dialog->isVisible()) return;
  // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
  // dialog's own checks still run.
  if (code == ModalResponseOK) static_cast<QDialog*>(m_dialog)->accept();
  else m_dialog->reject();
}

void SavePanel::dialogFinished(int result) {
  if (m_finishing) return;
  m_finishing = true;
  Ref<SavePanel> hold(this);
  m_paths = result == QDialog::Accepted ? chosenPaths(*m_dialog) : QStringList();
  // Where the user left the panel, as the panel's folder from now on.
  if (const QString left = m_dialog->directory().absolutePath(); !left.isEmpty()) m_directory = left;
  if (!m_paths.isEmpty() && m_chosenType >= 0) m_selectedType = m_chosenType;
  if (m_parentObserver) {
    NotificationCenter::defaultCenter().removeObserver(m_parentObserver.get());
    m_parentObserver = nullptr;
  }
  // A window deletes its children when it goes; detaching the dialog keeps m_dialog valid for the
  // next run.
  if (m_dialog->parentWidget()) m_dialog->setParent(nullptr, m_dialog->windowFlags());
  // Moved out and cleared before the call, so the completion can start the panel again without
  // losing the new completion.
  ModalCompletion completion = std::move(m_completion);
  m_completion = nullptr;
  m_finishing = false;
  if (completion) completion(result == QDialog::Accepted && !m_paths.isEmpty() ? ModalResponseOK : ModalResponseCancel);
}

// ---- Open panels -------------------------------------------------------------------

bool OpenPanel::isPackage(const QString& path) const {
  const QFileInfo info(path);
  return info.isDir() && !info.suffix().isEmpty() && allowedFileTypes().contains(info.suffix(), Qt::CaseInsensitive);
}

void OpenPanel::configure(QFileDialog& d) {
  // The base sets save mode, title and suffix, so the open panel's values must come after it.
  SavePanel::configure(d);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  if (title().isEmpty()) d.setWindowTitle(Bundle::localizedString(QStringLiteral("Open")));
  d.setDefaultSuffix(QString());
  // Choosing folders only takes precedence over multiple selection.
  d.setFileMode(m_directories && !m_files ? QFileDialog::Directory
                : m_multiple             ? QFileDialog::ExistingFiles
                                         : QFileDialog::ExistingFile);
  // A package folder is taken as a file instead of being opened as a folder.
  static const char* hooked = "vgPackageHook";
  // The dialog is reused, so this mark keeps later calls from connecting the handler again.
  if (!d.property(hooked).toBool()) {
    d.setProperty(hooked, true);
    QObject::connect(&d, &QFileDialog::directoryEntered, &d, [this, &d](const QString& path) {
      if (!isPackage(path) || !d.isVisible()) return;
      m_paths = {path};
      // accept() emits finished, and chosenPaths then reads this property, so it has to be set
      // first.
      d.setProperty("vgPackage", path);
      static_cast<QDialog&>(d).QDialog::accept();  // Qt's own check would open the folder
    });
  }
  // Forgets the package of an earlier run, which chosenPaths would otherwise return again.
  d.setProperty("vgPackage", QString());
}

QStringList OpenPanel::chosenPaths(const QFileDialog& d) const {
  const QString package = d.property("vgPackage").toString();
  if (!package.isEmpty()) return {package};
  QStringList chosen;
  for (const QString& path : d.selectedFiles()) {
    const QFileInfo info(path);
    // Plain folders are dropped unless folders may be chosen, while packages pass. If nothing is
    // left, the panel reports a cancel.
    if (info.isDir() && !m_directories && !isPackage(path)) continue;
    if (!info.isDir() && !m_files) continue;
    chosen << path;
  }
  return chosen;
}

}  // namespace vg
