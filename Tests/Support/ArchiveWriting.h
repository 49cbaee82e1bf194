// Archives written by the tests through libarchive, with any kind of entry: files,
// folders, links, hard links, pipes, devices and sockets, and files whose header
// declares more than their data holds (a sparse file).
#pragma once
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <string>
#include <vector>

namespace vg::test {

struct ArchiveItem {
  std::string name;
  mode_t type = AE_IFREG;  // AE_IFREG, AE_IFDIR, AE_IFLNK, AE_IFIFO, AE_IFCHR, AE_IFBLK, AE_IFSOCK
  std::string data;        // a file's data
  std::string link;        // a symbolic link's target
  std::string hardlink;    // a hard link's target (the entry is then a file naming it)
  dev_t device = 0;
  int64_t declaredSize = -1;  // larger than the data: the rest is a hole
};

inline ArchiveItem fileItem(std::string name, std::string data) {
  return {std::move(name), AE_IFREG, std::move(data), {}, {}, 0, -1};
}
inline ArchiveItem folderItem(std::string name) { return {std::move(name), AE_IFDIR, {}, {}, {}, 0, -1}; }
inline ArchiveItem linkItem(std::string name, std::string target) {
  return {std::move(name), AE_IFLNK, {}, std::move(target), {}, 0, -1};
}
inline ArchiveItem hardLinkItem(std::string name, std::string target) {
  return {std::move(name), AE_IFREG, {}, {}, std::move(target), 0, -1};
}
inline ArchiveItem specialItem(std::string name, mode_t type, dev_t device = 0) {
  return {std::move(name), type, {}, {}, {}, device, -1};
}
inline ArchiveItem sparseItem(std::string name, std::string data, int64_t declaredSize) {
  return {std::move(name), AE_IFREG, std::move(data), {}, {}, 0, declaredSize};
}

// Writes the items in order; `format` is one of libarchive's ARCHIVE_FORMAT_* (pax by default).
inline bool writeArchive(const QString& path, const std::vector<ArchiveItem>& items,
                         int format = ARCHIVE_FORMAT_TAR_PAX_RESTRICTED) {
  struct archive* a = archive_write_new();
  archive_write_set_format(a, format);
  bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
  for (const ArchiveItem& item : items) {
    if (!ok) break;
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, item.name.c_str());
    archive_entry_set_filetype(e, item.type);
    archive_entry_set_perm(e, item.type == AE_IFDIR ? 0755 : 0644);
    if (!item.link.empty()) archive_entry_set_symlink(e, item.link.c_str());
    if (!item.hardlink.empty()) archive_entry_set_hardlink(e, item.hardlink.c_str());
    if (item.device) archive_entry_set_rdev(e, item.device);
    const bool hasData = item.type == AE_IFREG && item.hardlink.empty();
    archive_entry_set_size(e, hasData ? (item.declaredSize >= 0 ? item.declaredSize : int64_t(item.data.size())) : 0);
    if (hasData && item.declaredSize > int64_t(item.data.size()))
      archive_entry_sparse_add_entry(e, 0, int64_t(item.data.size()));
    ok = archive_write_header(a, e) == ARCHIVE_OK;
    if (ok && hasData && !item.data.empty())
      ok = archive_write_data(a, item.data.data(), item.data.size()) == la_ssize_t(item.data.size());
    archive_entry_free(e);
  }
  if (archive_write_close(a) != ARCHIVE_OK) ok = false;
  archive_write_free(a);
  return ok;
}

}  // namespace vg::test
