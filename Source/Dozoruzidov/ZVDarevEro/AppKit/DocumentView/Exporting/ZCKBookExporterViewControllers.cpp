/*
 * Fills in the book details of an EPUB export and hands them to its writer. initializeUI puts in
 * defaults, the user edits the fields, and configureWriter copies them to the writer before the
 * export starts.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Exporting/ZCKBookExporterViewControllers.h"

#include <pwd.h>
#include <unistd.h>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Exporters/EPub/ZCKEPub_Exporter.h"
#include "Platform/UI/Controls/ComboBox.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEPubExporterViewController)
VG_DEFINE_CLASS(ZCKCBZExporterViewController)

namespace {

// The user's full name from the account database, else the login name.
QString fullUserName() {
  // The entry's strings belong to the C library, so they are copied into a QString at once.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_gecos) {
    // The field may hold several parts separated by commas; only the first is the name, so "Full
    // Name,Room 4" gives "Full Name".
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    if (!gecos.isEmpty()) return gecos;
    if (entry->pw_name) return QString::fromLocal8Bit(entry->pw_name);
  }
  return qEnvironmentVariable("USER");
}

}  // namespace

void ZCKEPubExporterViewController::setBookOutlets(TextField* title, TextField* author, ComboBox* genre) {
  m_titleField = Ref<TextField>(title);
  m_authorField = Ref<TextField>(author);
  m_genreField = Ref<ComboBox>(genre);
}

void ZCKEPubExporterViewController::initializeUI() {
  // The base class sets up its own controls first; the two defaults here then replace whatever the
  // fields held.
  ZCKImageExporterViewController::initializeUI();
  if (m_authorField) m_authorField->setStringValue(fullUserName());
  if (m_titleField) m_titleField->setStringValue(displayName());
}

// Falls back to the document's name when the title is empty or only spaces, so the navigation
// title does not depend on the field being filled in.
QString ZCKEPubExporterViewController::comicName() const {
  const QString title = m_titleField ? m_titleField->stringValue().trimmed() : QString();
  return title.isEmpty() ? displayName() : title;
}

void ZCKEPubExporterViewController::configureWriter(ZCKExporter& writer) const {
  // A writer of another class is left as it is.
  auto* book = dynamic_cast<ZCKEPub_Exporter*>(&writer);
  if (!book) return;
  book->title = m_titleField ? m_titleField->stringValue() : displayName();
  book->author = m_authorField ? m_authorField->stringValue() : QString();
  book->genre = m_genreField ? m_genreField->stringValue() : QString();
  book->comicName = comicName();
}

}  // namespace vg
