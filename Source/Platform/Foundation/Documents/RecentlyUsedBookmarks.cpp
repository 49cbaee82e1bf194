/*
 * Edits and queries the list through GLib's bookmark parser, keeping no state between calls: each
 * one loads the file afresh. addFile changes its entry in memory, serialises the whole list and
 * passes the bytes to the atomic writer, while files and applicationsForFile only copy strings
 * out. Entries are keyed by URI, so addFile and applicationsForFile both go through uriOf to reach
 * the same one.
 */
#include "Platform/Foundation/Documents/RecentlyUsedBookmarks.h"

#include <glib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <memory>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RegularFile.h"

namespace vg::RecentlyUsedBookmarks {

namespace {

struct BookmarkFileDeleter {
  void operator()(GBookmarkFile* file) const { g_bookmark_file_free(file); }
};
using BookmarkFilePtr = std::unique_ptr<GBookmarkFile, BookmarkFileDeleter>;

const char* const ApplicationName = "Vignora";
// GLib expands %f to the local file path when it hands out the command line.
const char* const ApplicationExec = "vignora %f";

// The list as it stands: a missing file is an empty list; one that is not a regular
// file, too large or not a bookmark file is none, and `error` says why.
BookmarkFilePtr load(const QString& listPath, QString* error) {
  BookmarkFilePtr list(g_bookmark_file_new());
  std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(listPath), MaximumFileSize, FinalLink::Follow);
  if (!data) {
    // errno still holds the reason for the failed read, so no other call may come between. A
    // missing list yields the new empty one, which lets the first addFile create the file.
    if (errno == ENOENT) return list;
    if (error) *error = regularFileFailureReason(errno, MaximumFileSize);
    return nullptr;
  }
  // Text only: GLib's parser is not meant to meet NUL bytes or broken UTF-8.
  if (data->contains('\0') || !g_utf8_validate(data->constData(), data->size(), nullptr)) {
    if (error) *error = QStringLiteral("it is not UTF-8 text");
    return nullptr;
  }
  GError* failure = nullptr;
  if (!g_bookmark_file_load_from_data(list.get(), data->constData(), gsize(data->size()), &failure)) {
    // The message belongs to the GError, so it is copied before the error is freed.
    if (error) *error = QString::fromUtf8(failure ? failure->message : "it is not a bookmark file");
    if (failure) g_error_free(failure);
    return nullptr;
  }
  return list;
}

QByteArray uriOf(const QString& filePath) {
  return QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toEncoded();
}

}  // namespace

QString defaultPath() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/recently-used.xbel");
}

bool addFile(const QString& listPath, const QString& filePath, const QString& mimeType, QString* error) {
  BookmarkFilePtr list = load(listPath, error);
  if (!list) return false;
  const QByteArray uri = uriOf(filePath);
  const QByteArray mime = mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : mimeType.toUtf8();
  // GLib creates the entry here when the URI is not listed yet.
  g_bookmark_file_set_mime_type(list.get(), uri.constData(), mime.constData());
  // Adds the application, or counts one more use with the time of it.
  g_bookmark_file_add_application(list.get(), uri.constData(), ApplicationName, ApplicationExec);
  GDateTime* now = g_date_time_new_now_utc();
  g_bookmark_file_set_visited_date_time(list.get(), uri.constData(), now);
  g_date_time_unref(now);
  gsize length = 0;
  GError* failure = nullptr;
  gchar* text = g_bookmark_file_to_data(list.get(), &length, &failure);
  if (!text) {
    if (error) *error = QString::fromUtf8(failure ? failure->message : "the list could not be written");
    if (failure) g_error_free(failure);
    return false;
  }
  const QByteArray bytes(text, qsizetype(length));
  g_free(text);
  // The writer puts its temporary file beside the list, so the folder has to exist first. A
  // failure here surfaces as a failed write.
  QDir().mkpath(QFileInfo(listPath).absolutePath());
  Ref<Error> writeError;
  if (!FileManager::writeFileAtomically(listPath, bytes, &writeError)) {
    if (error) *error = writeError ? writeError->localizedDescription() : QStringLiteral("the list could not be written");
    return false;
  }
  return true;
}

QStringList files(const QString& listPath) {
  BookmarkFilePtr list = load(listPath, nullptr);
  QStringList out;
  if (!list) return out;
  gsize count = 0;
  gchar** uris = g_bookmark_file_get_uris(list.get(), &count);
  for (gsize i = 0; i < count; ++i) {
    QUrl url = QUrl::fromEncoded(QByteArray(uris[i]));
    // Entries for other schemes, such as http, are skipped.
    if (url.isLocalFile()) out << url.toLocalFile();
  }
  g_strfreev(uris);
  return out;
}

QStringList applicationsForFile(const QString& listPath, const QString& filePath) {
  BookmarkFilePtr list = load(listPath, nullptr);
  QStringList out;
  if (!list) return out;
  gsize count = 0;
  // The result is null when the file is not listed; the loop tests for that and g_strfreev accepts
  // it.
  gchar** names = g_bookmark_file_get_applications(list.get(), uriOf(filePath).constData(), &count, nullptr);
  for (gsize i = 0; names && i < count; ++i) out << QString::fromUtf8(names[i]);
  g_strfreev(names);
  return out;
}

}  // namespace vg::RecentlyUsedBookmarks
