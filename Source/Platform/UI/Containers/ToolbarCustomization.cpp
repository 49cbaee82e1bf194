// The customise sheet: a button per allowed item (adds it at the end), the default
// set, and Done.
#include <QStringList>

#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/ModalSession.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

// Lays the sheet out from the top: y starts one row below the upper margin and falls by Row per
// allowed item, since view coordinates rise upwards. The buttons act on the toolbar at once, so
// Done only closes the sheet.
void Toolbar::runCustomizationPalette(Window* window) {
  auto* d = dynamic_cast<ToolbarDelegate*>(delegate());
  // A set m_sheet means the sheet is already open, so a second call does nothing.
  if (!d || !window || !m_customizable || m_sheet) return;
  // Keeps the delegate alive while it is asked for identifiers and sample items.
  Ref<Object> hold(delegate());
  const QStringList allowed = d->allowedItemIdentifiers(*this);
  constexpr double Width = 360, Row = 30, Margin = 16;
  // The two extra rows are the heading and the bottom buttons. Five items give 32 + 30 * 7 = 242:
  // the heading sits at 196, the last item at 46 and the buttons at 16.
  const double height = Margin * 2 + Row * (allowed.size() + 2);
  Ref<PanelWindow> sheet = PanelWindow::create(makeRect(0, 0, Width, height), WindowStyleTitled);
  sheet->setFloatingPanel(false);
  sheet->setTitle(QStringLiteral("Customize Toolbar"));
  View* content = sheet->contentView();
  double y = height - Margin - Row;
  Ref<TextField> heading = TextField::labelWithString(QStringLiteral("Click an item to add it to the toolbar."));
  heading->setFrame(makeRect(Margin, y, Width - 2 * Margin, 20));
  content->addSubview(heading.get());
  // The toolbar owns the sheet, so strong references in the button closures would form a cycle.
  WeakRef<Toolbar> weak(this);
  for (const QString& id : allowed) {
    y -= Row;
    // The sample only supplies a label; without one the raw identifier is the title.
    Ref<ToolbarItem> sample = makeItem(id, false);
    Ref<Button> add = Button::buttonWithTitle(sample ? sample->paletteLabel() : id, QString());
    add->setFrame(makeRect(Margin, y, Width - 2 * Margin, 26));
    add->setIdentifier(id);
    add->addUserChangeObserver([weak, id](Control&) {
      // The index is read at click time, so successive clicks append in order.
      if (Ref<Toolbar> toolbar = weak.lock()) toolbar->insertItemWithItemIdentifier(id, int(toolbar->items().size()));
    });
    content->addSubview(add.get());
  }
  Ref<Button> defaults = Button::buttonWithTitle(QStringLiteral("Use Default Set"), QString());
  defaults->setFrame(makeRect(Margin, Margin, 140, 26));
  defaults->addUserChangeObserver([weak](Control&) {
    if (Ref<Toolbar> toolbar = weak.lock()) toolbar->resetToDefaultItems();
  });
  Ref<Button> done = Button::buttonWithTitle(QStringLiteral("Done"), QString());
  done->setFrame(makeRect(Width - Margin - 90, Margin, 90, 26));
  done->setKeyEquivalent(QStringLiteral("\r"));
  WeakRef<Window> parent(window);
  done->addUserChangeObserver([weak, parent](Control&) {
    Ref<Toolbar> toolbar = weak.lock();
    Ref<Window> w = parent.lock();
    if (toolbar && w && toolbar->m_sheet) endSheet(w.get(), toolbar->m_sheet.get(), 1);
  });
  content->addSubview(defaults.get());
  content->addSubview(done.get());
  m_sheet = sheet;
  // m_sheet is released in the completion handler, which allows the sheet to be opened again.
  beginSheet(window, sheet.get(), [weak](int64_t) {
    if (Ref<Toolbar> toolbar = weak.lock()) toolbar->m_sheet = nullptr;
  });
}

Window* Toolbar::customizationSheet() const { return m_sheet.get(); }

}  // namespace vg
