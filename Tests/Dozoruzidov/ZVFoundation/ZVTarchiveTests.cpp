/*
 * Packs folders into zips and unpacks archives through ZVTarchive, by the static calls and by jobs
 * that report to a delegate, and checks the files, errors and callbacks that result. The fixture
 * builds packages in a temporary folder. Results are read back by other means than the code under
 * test: libarchive lists the entries, and a small parser takes compression methods from the raw
 * bytes. Python's zipfile and the archive-writing helpers supply input the packer would not write.
 * One test starts this executable again with an environment variable set; a constant initialised
 * before main then installs a seccomp filter, and the suite runs with unshare failing.
 */
#include "Dozoruzidov/ZVFoundation/ZVTarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "Dozoruzidov/ZVFoundation/ZVFileIOError.h"
#include "Dozoruzidov/ZVFoundation/ZVTarchiveSupport.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/ArchiveWriting.h"
#include "TestSupport.h"

namespace vg {
namespace {

// Set in a child process of the test that runs every test of this file with unshare
// denied, as sandboxes deny it.
constexpr char DenyUnshareVariable[] = "VG_TARCHIVE_DENY_UNSHARE";

// A seccomp filter that fails unshare with EPERM, for this thread and every thread it
// starts; installed before main, so for the whole process.
bool denyUnshare() {
#if defined(__x86_64__)
  constexpr uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr uint32_t arch = AUDIT_ARCH_AARCH64;
#else
  // On another architecture no filter is built and unshareDenied stays false, so in the child
  // process the confinement test fails its assertion instead of passing without having tested
  // anything.
  return false;
#endif
  // The last two numbers of a BPF_JUMP say how many instructions to skip when the comparison holds
  // and when it does not. A matching architecture skips the first allow and goes on to load the
  // call number; unshare then skips none and meets the EPERM return, while another call skips one
  // and reaches the final allow. The architecture is compared first because call numbers differ
  // between architectures.
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  // The order matters: without the no-new-privileges bit the kernel refuses a filter from an
  // unprivileged process. Neither step can be undone, so this must never run in the parent test
  // process.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The && keeps an ordinary run free of the filter, as denyUnshare is called only when the variable
// is set. True means the filter is in place, not merely asked for, and the confinement test
// compares against that.
const bool unshareDenied = qEnvironmentVariableIsSet(DenyUnshareVariable) && denyUnshare();

struct Entry {
  std::string name;
  unsigned type = 0;  // AE_IFREG, AE_IFDIR, AE_IFLNK
  std::string content;  // data, or a link's target
};

// Entries of an archive as libarchive reads them (names in UTF-8).
std::vector<Entry> readEntries(const QString& path) {
  std::vector<Entry> out;
  struct archive* a = archive_read_new();
  archive_read_support_format_all(a);
  // An archive that cannot be opened gives an empty list, which the callers notice through their
  // checks of entry counts or names.
  if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 65536) != ARCHIVE_OK) {
    archive_read_free(a);
    return out;
  }
  struct archive_entry* e = nullptr;
  // The loop ends on every status but ARCHIVE_OK, a warning or an error as well as the end, so a
  // damaged archive yields just the entries before the damage.
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    // The UTF-8 name is null when libarchive cannot convert it; the empty string stands in, since
    // a std::string must not be built from null.
    Entry entry{archive_entry_pathname_utf8(e) ? archive_entry_pathname_utf8(e) : "", archive_entry_filetype(e), {}};
    if (entry.type == AE_IFLNK) {
      entry.content = archive_entry_symlink(e);
    } else {
      char buffer[4096];
      // Zero ends the data and a negative value is an error; both stop the loop, so a failed read
      // shows up as content that is too short.
      la_ssize_t n;
      while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) entry.content.append(buffer, size_t(n));
    }
    out.push_back(std::move(entry));
  }
  archive_read_free(a);
  return out;
}

// Makes missing parent folders and replaces an existing file. ASSERT_TRUE needs a function
// returning void and leaves only this helper: the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A missing file and an empty one both read as empty, so a comparison with some text also proves
// that the file exists.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Zips written by Python's zipfile, one per path: each item is {"name", "data"} or
// {"name", "link"}; a name ending "/" is a folder.
bool pythonZips(const std::vector<std::pair<QString, QJsonArray>>& zips) {
  // The high 16 bits of external_attr hold the Unix mode: 0o120777 is a symbolic link, 0o40755 a
  // folder and 0o100644 a regular file. A link's data is its target. Names go through ZipInfo,
  // which keeps ".." and a leading "/", so the script can write paths that an unpacker has to
  // refuse.
  static const char* script = R"(
import json, sys, zipfile
for path, items in json.loads(sys.stdin.read()):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for item in items:
            info = zipfile.ZipInfo(item["name"])
            if "link" in item:
                info.create_system = 3
                info.external_attr = 0o120777 << 16
                z.writestr(info, item["link"])
            elif item["name"].endswith("/"):
                info.external_attr = 0o40755 << 16
                z.writestr(info, "")
            else:
                info.external_attr = 0o100644 << 16
                z.writestr(info, item["data"])
)";
  QJsonArray all;
  for (const auto& [path, items] : zips) all.append(QJsonArray{path, items});
  QProcess python;
  python.start("python3", {"-c", script});
  python.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
  // The script reads standard input to its end before it does anything, so without this it would
  // wait until the timeout below.
  python.closeWriteChannel();
  // False covers a python3 that could not be started, one that took more than a minute, and one
  // that ended with an exception, so callers can assert on the one result.
  return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

bool pythonZip(const QString& path, const QJsonArray& items) { return pythonZips({{path, items}}); }

QJsonObject file(const QString& name, const QString& data) { return {{"name", name}, {"data", data}}; }
QJsonObject link(const QString& name, const QString& target) { return {{"name", name}, {"link", target}}; }

// Hidden items are listed too, so a leftover with a leading dot would break a comparison. Sorting
// by name lets the result be compared with a literal list.
QStringList itemsIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Outcomes and questions go into events as strings in call order, progress values into a list of
// their own. Tests can then check that a job reported exactly once as well as what it reported.
class RecordingDelegate : public ZVTarchiveDelegate {
 public:
  QStringList events;
  std::vector<double> progress;
  // Compared whole with the folder passed to the include callback, so refusing "Thumbnails" does
  // not refuse "ThumbnailsExtra".
  QString refuse;
  // The answer given when an archive ends too early: false lets the unpacking fail, true keeps
  // what was extracted.
  bool continueWhenShort = false;
  // Called from archiveProgress after the value is recorded, so a hook can count the reports so
  // far, including the current one. Unpacking progress does not call it.
  std::function<void(ZVTarchive*)> onProgress;
  bool archiveShouldIncludeDirectoryInPackage(ZVTarchive*, const QString& folder) override {
    events << "include " + folder;
    return folder != refuse;
  }
  void archiveProgress(ZVTarchive* a, double p) override {
    progress.push_back(p);
    if (onProgress) onProgress(a);
  }
  void unarchiveProgress(ZVTarchive*, double p) override { progress.push_back(p); }
  void archiveWasSuccessfulForPath(ZVTarchive*, const QString&) override { events << "archived"; }
  void archiveDidFailForPath(ZVTarchive*, const QString&) override { events << "archive failed"; }
  void unarchiveWasSuccessfulFromPathToPath(ZVTarchive*, const QString&, const QString&) override { events << "unarchived"; }
  void unarchiveDidFailFromPathToPath(ZVTarchive*, const QString&, const QString&) override { events << "unarchive failed"; }
  void archiverDidCancelFileAtPath(ZVTarchive*, const QString&) override { events << "cancelled"; }
  bool unarchiveShouldContinueWithUnexpectedlyShortFileFromPath(ZVTarchive*, const QString&) override {
    events << "short";
    return continueWhenShort;
  }
  // The negative lookahead matches strings that do not start with "include ", which drops the
  // questions about folders and leaves the outcomes and "short".
  QStringList finalEvents() const { return events.filter(QRegularExpression("^(?!include )")); }
};

class ZVTarchiveTest : public ::testing::Test {
 protected:
  // Three files, two of them in folders of their own, make five entries. The tests rely on that
  // count: progress moves in steps of 0.2. The picture is only a run of letters, so how it is
  // compressed cannot follow from real image data.
  QString makePackage() {
    const QString p = m_folder.file("Doc.package");
    writeFile(p + "/index.xml.gz", "index");
    writeFile(p + "/Contents/PkgInfo", "APPL????");
    writeFile(p + "/Images/picture.png", QByteArray(70000, 'p'));
    return p;
  }
  // The static unpacking call fails when its destination does not exist, so tests of that call
  // make the folder first. Tests of the job pass a plain path instead, as the job creates the
  // folder itself.
  QString newFolder(const QString& name) {
    const QString p = m_folder.file(name);
    QDir().mkpath(p);
    return p;
  }
  test::TemporaryFolder m_folder;
};

// Packs by the static call and checks the order of entries, their contents, the leading bytes and
// the progress reports.
TEST_F(ZVTarchiveTest, SynchronousPackingOrderSignatureAndProgress) {
  const QString package = makePackage();
  const QString zip = m_folder.file("doc.zip");
  std::vector<double> progress;
  Ref<Error> error;
  ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(
      package, zip, [&](double p) { progress.push_back(p); }, &error));
  EXPECT_FALSE(error);
  // A zip starts with the signature of its first local header, so this also shows that the packer
  // puts no other header before it.
  EXPECT_TRUE(readFile(zip).startsWith("PK\x03\x04"));
  const std::vector<Entry> entries = readEntries(zip);
  ASSERT_EQ(entries.size(), 5u);
  // The three top-level items must come before anything inside a folder, but their order among
  // themselves is left open, hence a set.
  std::set<std::string> top = {entries[0].name, entries[1].name, entries[2].name};
  EXPECT_EQ(top, (std::set<std::string>{"Contents/", "Images/", "index.xml.gz"}));
  EXPECT_EQ(entries[3].name, "Contents/PkgInfo");
  EXPECT_EQ(entries[4].name, "Images/picture.png");
  for (const Entry& e : entries) EXPECT_TRUE(e.type != AE_IFDIR || e.content.empty());
  EXPECT_EQ(entries[4].content, std::string(70000, 'p'));
  // One report of 0 comes first and then one after each of the five entries. The doubles are
  // compared exactly, so each must be the quotient k/5: adding 0.2 three times gives
  // 0.6000000000000001, which is not equal to 0.6.
  EXPECT_EQ(progress, (std::vector<double>{0, 0.2, 0.4, 0.6, 0.8, 1.0}));
}

// The compression method of each entry, from the archive's central directory.
std::map<std::string, int> compressionMethods(const QByteArray& zip) {
  std::map<std::string, int> methods;
  // Zip numbers are little-endian, so the bytes 08 00 give 8 | 0 << 8, which is 8. The cast to
  // uint8_t keeps a byte above 127 from turning negative where char is signed.
  auto u16 = [&](qsizetype at) { return int(uint8_t(zip[at])) | int(uint8_t(zip[at + 1])) << 8; };
  // A central directory record has 46 fixed bytes before its name, with the method at offset 10
  // and the name's length at 28. The size check in the condition keeps both reads in range. The
  // search resumes just past the signature, so the lengths of the extra field and comment need not
  // be added up.
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
    const int nameLength = u16(at + 28);
    // A name running past the end would be cut short by mid and recorded under a wrong key.
    if (at + 46 + nameLength > zip.size()) break;
    methods[zip.mid(at + 46, nameLength).toStdString()] = u16(at + 10);
  }
  return methods;
}

TEST_F(ZVTarchiveTest, CompressedEntriesAreStoredOthersDeflated) {
  const QString package = makePackage();
  // 5000 equal bytes deflate very well, so finding this entry stored shows that the name decides,
  // not the content. The upper-case ending must count like a lower-case one.
  writeFile(package + "/Thumbnails/Page-001.JPG", QByteArray(5000, 'j'));
  writeFile(package + "/script.rtf", QByteArray(5000, 'r'));
  const QString zip = m_folder.file("doc.zip");
  ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {}));
  const QString jobZip = m_folder.file("job.zip");
  // With false the job has finished when the call returns, so the archive can be read straight
  // away.
  make<ZVTarchive>()->archiveInBackgroundFromPathToPath(false, package, jobZip);
  constexpr int Stored = 0, Deflated = 8;
  for (const QString& written : {zip, jobZip}) {
    SCOPED_TRACE(written.toStdString());
    // A missing entry makes at() throw, which fails the test; operator[] would give 0, the number
    // for stored.
    const std::map<std::string, int> methods = compressionMethods(readFile(written));
    EXPECT_EQ(methods.at("Images/picture.png"), Stored);
    EXPECT_EQ(methods.at("Thumbnails/Page-001.JPG"), Stored);
    EXPECT_EQ(methods.at("index.xml.gz"), Stored);
    EXPECT_EQ(methods.at("script.rtf"), Deflated);
    EXPECT_EQ(methods.at("Contents/PkgInfo"), Deflated);
  }
  // Every reader reads both kinds: the entries unpack as they were.
  const std::vector<Entry> entries = readEntries(zip);
  for (const Entry& e : entries) {
    if (e.name == "Images/picture.png") {
      EXPECT_EQ(e.content, std::string(70000, 'p'));
    }
  }
  // An independent check of the zip with the unzip program. Where that program is not installed,
  // waitForFinished returns false and the check is left out.
  QProcess unzip;
  unzip.start("unzip", {"-tq", zip});
  if (unzip.waitForFinished(60000)) {
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  }
}

TEST_F(ZVTarchiveTest, DecomposedNamesAreStoredPrecomposed) {
  const QString package = newFolder("Names");
  // Here the accented letters are a base letter followed by a combining mark: e with U+0301, i
  // with U+0308. The archive must hold the single characters U+00E9 and U+00EF.
  const QString decomposed = QStringLiteral("Cafe\u0301 nai\u0308ve.txt");
  writeFile(package + "/" + decomposed, "x");
  const QString zip = m_folder.file("names.zip");
  ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {}));
  const std::vector<Entry> entries = readEntries(zip);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Caf\u00e9 na\u00efve.txt");

  // Linux file systems commonly compare names byte by byte, so reading by the composed name finds
  // the file only if it was written in that form.
  const QString out = newFolder("names-out");
  ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr));
  EXPECT_EQ(readFile(out + QStringLiteral("/Caf\u00e9 na\u00efve.txt")), "x");
}

// Packing stores a link to a file of the package as that file's content and leaves
// every other link out, never reading through it; both forms of packing do.
TEST_F(ZVTarchiveTest, LinksInsideThePackageAreStoredAsContentOthersLeftOut) {
  const QString package = makePackage();
  // The target is written into the link as given. The ASSERT leaves just the lambda, so a link
  // that could not be made is recorded as a failure and the test goes on.
  auto linkTo = [&](const QByteArray& target, const QString& name) {
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(package + "/" + name).constData()), 0) << name.toStdString();
  };
  writeFile(m_folder.file("outside/secret.txt"), "secret");
  // Relative targets start from the folder holding the link. From Images,
  // "../../outside/secret.txt" climbs to the package, then to the temporary folder beside it, and
  // so names the file written above. "../Images/alias.png" from Contents reaches alias.png, which
  // leads on to picture.png.
  linkTo("picture.png", "Images/alias.png");                                               // relative, inside
  linkTo(QFile::encodeName(package + "/Contents/PkgInfo"), "Info");                        // absolute, inside
  linkTo("../Images/alias.png", "Contents/chained.png");                                   // through another link
  linkTo(QFile::encodeName(m_folder.file("outside")), "Linked");                           // a folder outside
  linkTo("../../outside/secret.txt", "Images/secret.txt");                                 // a file outside
  linkTo("Images", "Pictures");                                                            // a folder inside
  linkTo("missing.png", "Images/dangling.png");                                            // nowhere
  // Eight names are expected. "Pictures" is missing although its target lies inside the package,
  // because a link to a folder is left out as well.
  const std::map<std::string, std::string> expected = {
      {"Contents/", ""}, {"Contents/PkgInfo", "APPL????"}, {"Contents/chained.png", std::string(70000, 'p')},
      {"Images/", ""}, {"Images/alias.png", std::string(70000, 'p')}, {"Images/picture.png", std::string(70000, 'p')},
      {"Info", "APPL????"}, {"index.xml.gz", "index"}};
  for (bool job : {false, true}) {
    SCOPED_TRACE(job ? "job" : "synchronous");
    const QString zip = m_folder.file(job ? "links-job.zip" : "links.zip");
    if (job) {
      Ref<RecordingDelegate> delegate = make<RecordingDelegate>();
      auto archiver = make<ZVTarchive>();
      archiver->setDelegate(delegate.get());
      archiver->archiveInBackgroundFromPathToPath(false, package, zip);
      EXPECT_EQ(delegate->finalEvents(), QStringList({"archived"}));
    } else {
      ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {}));
    }
    std::map<std::string, std::string> entries;
    for (const Entry& e : readEntries(zip)) {
      // The type is checked apart from the content, because readEntries returns a link's target as
      // its content.
      EXPECT_NE(e.type, unsigned(AE_IFLNK)) << e.name;
      entries[e.name] = e.content;
    }
    EXPECT_EQ(entries, expected);
    // Read back, the stored links are plain files.
    const QString out = newFolder(job ? "links-job-out" : "links-out");
    QStringList skipped;
    // Nothing may be skipped: an entry stored as a link would be named here, since the unpacker
    // does not make links.
    ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr, nullptr, &skipped));
    EXPECT_TRUE(skipped.isEmpty());
    EXPECT_EQ(readFile(out + "/Images/alias.png"), readFile(package + "/Images/picture.png"));
    EXPECT_FALSE(QFileInfo(out + "/Images/alias.png").isSymLink());
    EXPECT_EQ(readFile(out + "/Info"), "APPL????");
  }
}

TEST_F(ZVTarchiveTest, ForeignZipsWithAndWithoutTheLegacyHeader) {
  const QString zip = m_folder.file("python.zip");
  // "Images/" has no entry of its own, so the unpacker has to create that folder from the file's
  // path. "Contents/" does have one and needs no data, as the script writes an empty string for
  // folders.
  ASSERT_TRUE(pythonZip(zip, {QJsonObject{{"name", "Contents/"}}, file("Contents/PkgInfo", "info"),
                              file("index.xml", "<root/>"), file(QStringLiteral("Images/e\u0301.png"), "png")}));
  const QByteArray bytes = readFile(zip);
  // The legacy form is the same zip behind eight more bytes. Offsets inside the zip still count
  // from the zip's own start, so they are 8 less than the positions in this file.
  writeFile(m_folder.file("legacy.zvd"), QByteArray("fXgV0011") + bytes);
  for (const char* name : {"python.zip", "legacy.zvd"}) {
    const QString out = newFolder(QString("out-") + name);
    Ref<Error> error;
    ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(m_folder.file(name), out, nullptr, &error)) << name;
    EXPECT_EQ(readFile(out + "/Contents/PkgInfo"), "info") << name;
    EXPECT_EQ(readFile(out + "/index.xml"), "<root/>") << name;
    // A decomposed name comes out precomposed, as the packer stores names.
    EXPECT_EQ(readFile(out + QStringLiteral("/Images/\u00e9.png")), "png") << name;
  }
  // Fewer than four bytes are read from the start, and are no archive.
  writeFile(m_folder.file("tiny"), "PK");
  EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(m_folder.file("tiny"), newFolder("tiny-out"), nullptr));
}

// Unpacks archives kept in the source tree, so reading them does not depend on what the packer or
// Python writes today.
TEST_F(ZVTarchiveTest, CheckedInArchivesOfAnotherWriterUnpack) {
  const QString fixtures = test::sourceDir() + "/Tests/Dozoruzidov/ZVFoundation/Fixtures/Package/";
  for (const char* name : {"plain.zip", "legacy.zvd"}) {
    const QString out = newFolder(QString("fixture-") + name);
    ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(fixtures + name, out, nullptr)) << name;
    EXPECT_EQ(readFile(out + "/Contents/PkgInfo"), "APPL????") << name;
    EXPECT_EQ(readFile(out + "/index.xml"), "<root/>") << name;
  }
  // An archive named relative to the working directory.
  ASSERT_TRUE(QFile::copy(fixtures + "plain.zip", m_folder.file("relative.zip")));
  // The working directory belongs to the whole process. The result is kept in a variable and
  // checked after the directory is restored, because an ASSERT in between would leave the later
  // tests running in the wrong place. The archive's name must resolve against this directory, not
  // against the destination.
  const QString previous = QDir::currentPath();
  QDir::setCurrent(m_folder.path());
  const bool relative = ZVTarchive::unarchivePathToPathProgressDelegate("relative.zip", newFolder("fixture-relative"), nullptr);
  QDir::setCurrent(previous);
  EXPECT_TRUE(relative);
  EXPECT_EQ(readFile(m_folder.file("fixture-relative/index.xml")), "<root/>");

  const QString out = newFolder("fixture-link");
  ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(fixtures + "link.zip", out, nullptr));
  EXPECT_EQ(readFile(out + "/picture.png"), "png");
  EXPECT_FALSE(QFileInfo(out + "/alias.png").isSymLink());
}

TEST_F(ZVTarchiveTest, HostileAndDamagedArchivesFailWithoutWritingOutside) {
  const QString outside = m_folder.file("victim");
  const QString absolute = m_folder.file("absolute-victim.txt");
  const QString truncated = m_folder.file("truncated.zip");
  const QString whole = m_folder.file("whole.zip");
  // In the first archive a good entry precedes the bad one, so the refusal comes after unpacking
  // has begun.
  const std::vector<std::pair<QString, QJsonArray>> cases = {
      {m_folder.file("dotdot.zip"), {file("ok.txt", "ok"), file("../victim/evil.txt", "evil")}},
      {m_folder.file("absolute.zip"), {file(absolute, "evil")}},
  };
  // Links are not made, so a later entry below the link's name lands inside the folder.
  const std::vector<std::pair<QString, QJsonArray>> links = {
      {m_folder.file("through-link.zip"), {link("escape", "../victim"), file("escape/evil.txt", "evil")}},
      {m_folder.file("through-absolute-link.zip"), {link("escape", outside), file("escape/evil.txt", "evil")}},
  };
  // One list for all the archives means a single Python process writes them.
  auto all = cases;
  all.insert(all.end(), links.begin(), links.end());
  all.push_back({whole, {file("a.txt", "first"), file("b.txt", QString(200000, u'z'))}});
  ASSERT_TRUE(pythonZips(all));
  const QByteArray bytes = readFile(whole);
  // A ZipInfo carries its own compression method, stored unless set, so b.txt takes its full
  // 200000 bytes. Half of the archive therefore ends inside b.txt's data, after a.txt is complete,
  // and the central directory at the end is lost.
  writeFile(truncated, bytes.left(bytes.size() / 2));
  // The folder has to exist, or an entry aimed at it could fail just for want of the folder and
  // the emptiness checks would prove nothing.
  QDir().mkpath(outside);
  for (const auto& [zip, items] : cases) {
    const std::string name = QFileInfo(zip).baseName().toStdString();
    const QString out = newFolder(QString::fromStdString("out-" + name));
    Ref<Error> error;
    errno = ENOENT;  // left by something else: not the reason
    EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr, &error)) << name;
    ASSERT_TRUE(error) << name;
    const QString said = error->localizedDescription();
    // These are libarchive's own texts for a refused path. The error must carry that reason and
    // not the text of the stale errno set above.
    EXPECT_TRUE(said.contains(name == "dotdot" ? "Path contains '..'" : "Path is absolute")) << said.toStdString();
    EXPECT_FALSE(said.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << said.toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty()) << name;
    EXPECT_FALSE(QFile::exists(absolute)) << name;
  }
  for (const auto& [zip, items] : links) {
    const QString base = QFileInfo(zip).baseName();
    const QString out = newFolder("out-" + base);
    EXPECT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr));
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The name "escape" is free because the link was skipped, so the later entry creates it as a
    // real folder inside the destination.
    EXPECT_EQ(readFile(out + "/escape/evil.txt"), "evil");
    EXPECT_TRUE(QFileInfo(out + "/escape").isDir() && !QFileInfo(out + "/escape").isSymLink());
  }
  Ref<Error> error;
  RecordingDelegate delegate;
  EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(truncated, newFolder("out-truncated"), &delegate, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), ZVFileIOErrorDomain);
  // The static call asks about the short file but sends no outcome event: its return value and the
  // error carry the result.
  EXPECT_EQ(delegate.events, QStringList({"short"}));
  // A delegate that answers YES keeps what was extracted and calls it a success.
  delegate.continueWhenShort = true;
  const QString kept = newFolder("out-kept");
  EXPECT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(truncated, kept, &delegate));
  EXPECT_EQ(readFile(kept + "/a.txt"), "first");
}

// Every kind of item that is not a file or folder, in the archive formats that hold
// them: none is made, none reaches outside, and each is named as skipped.
TEST_F(ZVTarchiveTest, LinksPipesDevicesAndSocketsAreNeverMade) {
  const QString outside = newFolder("outside");
  writeFile(outside + "/sentinel.txt", "sentinel");
  writeFile(outside + "/folder/inner.txt", "inner");
  const std::string sentinel = QFile::encodeName(outside + "/sentinel.txt").toStdString();
  const std::string outsidePath = QFile::encodeName(outside).toStdString();
  // skipped lists the names in archive order, since the test compares the lists element by
  // element.
  struct Case {
    const char* name;
    int format;
    std::vector<test::ArchiveItem> items;
    QStringList skipped;
  };
  // In the first archive a file follows below the name of a link to the outside folder, and would
  // land there if the link were made. A hard link is skipped even when it names a file from the
  // same archive, as "ok-again.txt" shows.
  const std::vector<Case> cases = {
      {"pax", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED,
       {test::linkItem("Images", outsidePath), test::fileItem("Images/evil.desktop", "evil"),
        test::hardLinkItem("stolen", sentinel), test::hardLinkItem("stolen-relative", "../outside/sentinel.txt"),
        test::fileItem("ok.txt", "ok"), test::hardLinkItem("ok-again.txt", "ok.txt"),
        test::specialItem("script.rtf", AE_IFIFO), test::specialItem("info.plist", AE_IFCHR, makedev(1, 5)),
        test::specialItem("disk", AE_IFBLK, makedev(7, 0)), test::linkItem("index.xml", "/dev/zero")},
       {"Images", "stolen", "stolen-relative", "ok-again.txt", "script.rtf", "info.plist", "disk", "index.xml"}},
      {"cpio", ARCHIVE_FORMAT_CPIO_SVR4_NOCRC,
       {test::fileItem("ok.txt", "ok"), test::specialItem("socket", AE_IFSOCK), test::specialItem("pipe", AE_IFIFO),
        test::linkItem("Images", outsidePath)},
       {"socket", "pipe", "Images"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString archive = m_folder.file(QString("hostile.") + c.name);
    ASSERT_TRUE(test::writeArchive(archive, c.items, c.format));
    const QString out = newFolder(QString("out-") + c.name);
    QStringList skipped;
    Ref<Error> error;
    ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(archive, out, nullptr, &error, &skipped))
        << (error ? error->localizedDescription().toStdString() : "");
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_EQ(readFile(out + "/ok.txt"), "ok");
    // Only regular files and folders, none linked to anything else.
    const QStringList made = zvtar::listPackage(out, nullptr).value_or(QStringList());
    for (const QString& item : made) {
      struct stat st;
      ASSERT_EQ(::lstat(QFile::encodeName(out + "/" + item).constData(), &st), 0);
      // A hard link to the sentinel would also look like a regular file, and only its link count
      // gives it away. lstat is used so that a symbolic link is seen as itself and not as its
      // target.
      EXPECT_TRUE(S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1)) << item.toStdString();
    }
    struct stat st;
    ASSERT_EQ(::lstat(sentinel.c_str(), &st), 0);
    // The same check from the other side: a count of 2 would mean that some name elsewhere had
    // been tied to this file.
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(readFile(outside + "/sentinel.txt"), "sentinel");
    EXPECT_EQ(itemsIn(outside), QStringList({"folder", "sentinel.txt"}));
    EXPECT_EQ(itemsIn(outside + "/folder"), QStringList({"inner.txt"}));
  }
}

// A file whose header declares far more than its data is charged its declared size
// before anything is written: past the total allowed, nothing is.
TEST_F(ZVTarchiveTest, DeclaredSizesAreChargedBeforeWriting) {
  const QString archive = m_folder.file("bomb.tar");
  // The declared size is one byte more than the default limit, so this item is too large by
  // itself, whatever small.txt was charged before it.
  ASSERT_TRUE(test::writeArchive(archive, {test::fileItem("small.txt", "ok"),
                                           test::sparseItem("script.rtf", "{\\rtf1 hi}", zvtar::DefaultMaximumUnpackedSize + 1)}));
  // The archive stays under 64 KiB because the hole is only declared, not stored. Its size on disk
  // therefore gives no hint of what it would unpack to.
  ASSERT_LT(QFileInfo(archive).size(), 64 * 1024);
  const QString out = newFolder("bomb-out");
  Ref<Error> error;
  EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(archive, out, nullptr, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), EFBIG);
  // small.txt comes first and fits the budget, yet it must be gone too once the call has failed.
  EXPECT_TRUE(itemsIn(out).isEmpty());
  // Within the budget the same file unpacks whole, its hole included.
  const QString small = m_folder.file("sparse.tar");
  ASSERT_TRUE(test::writeArchive(small, {test::sparseItem("holes.bin", "data", 1 << 20)}));
  const QString smallOut = newFolder("sparse-out");
  ASSERT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(small, smallOut, nullptr));
  // Four bytes of data become a file of 1048576 bytes, so the declared length must be kept and not
  // just the data.
  EXPECT_EQ(QFileInfo(smallOut + "/holes.bin").size(), 1 << 20);
}

TEST_F(ZVTarchiveTest, FoldersThatCannotBeEnteredGiveTheFolderError) {
  const QString missing = m_folder.file("missing");
  Ref<Error> error;
  // The archive does not exist either, but the error must be the one about the destination, with
  // its path in the user info.
  EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(m_folder.file("any.zip"), missing, nullptr, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ZVFileIOErrorCannotEnterFolder);
  EXPECT_EQ(error->userInfo()->get(FilePathErrorKey).string(), missing);
  // When packing, the folder that cannot be entered is the source, and it gives the same code.
  EXPECT_FALSE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(missing, m_folder.file("x.zip"), {}, &error));
  EXPECT_EQ(error->code(), ZVFileIOErrorCannotEnterFolder);
  // An archive that cannot be created.
  EXPECT_FALSE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(makePackage(), m_folder.file("no/such/x.zip"),
                                                                             {}, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ENOENT);
}

TEST_F(ZVTarchiveTest, PackingJobRefusesFoldersAndReportsOnce) {
  const QString package = makePackage();
  // The two folder names share a beginning, so leaving out the first by prefix would wrongly take
  // the second with it.
  writeFile(package + "/Thumbnails/t1.png", "t");
  writeFile(package + "/ThumbnailsExtra/t2.png", "u");
  Ref<RecordingDelegate> delegateHolder = make<RecordingDelegate>();
  RecordingDelegate& delegate = *delegateHolder;
  delegate.refuse = "Thumbnails";
  auto archiver = make<ZVTarchive>();
  archiver->setDelegate(&delegate);
  const QString zip = m_folder.file("job.zip");
  archiver->archiveInBackgroundFromPathToPath(false, package, zip);
  EXPECT_EQ(delegate.finalEvents(), QStringList({"archived"}));
  std::set<std::string> names;
  for (const Entry& e : readEntries(zip)) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"Contents/", "Contents/PkgInfo", "Images/", "Images/picture.png",
                                          "ThumbnailsExtra/", "ThumbnailsExtra/t2.png", "index.xml.gz"}));
  // Seven entries and the report at the start make eight. The refused folder and its file are not
  // counted in the total; otherwise the last value would stay below 1.
  ASSERT_EQ(delegate.progress.size(), 8u);
  EXPECT_EQ(delegate.progress.back(), 1.0);

  // Cancelled after the second entry: no archive and one cancel report.
  Ref<RecordingDelegate> cancellingHolder = make<RecordingDelegate>();
  RecordingDelegate& cancelling = *cancellingHolder;
  // The hook holds the delegate by reference, which works because the job ends within the call
  // below. The value is recorded before the hook runs, so a size of 2 means the second report.
  cancelling.onProgress = [&](ZVTarchive* a) {
    if (cancelling.progress.size() == 2) a->setShouldContinue(false);
  };
  archiver->setDelegate(&cancelling);
  const QString cancelled = m_folder.file("cancelled.zip");
  archiver->archiveInBackgroundFromPathToPath(false, package, cancelled);
  EXPECT_EQ(cancelling.finalEvents(), QStringList({"cancelled"}));
  EXPECT_FALSE(QFile::exists(cancelled));

  // An archive that cannot be created fails once.
  Ref<RecordingDelegate> failingHolder = make<RecordingDelegate>();
  RecordingDelegate& failing = *failingHolder;
  // The same archiver is used again after the cancelled job and must now report its own failure,
  // with no cancel carried over.
  archiver->setDelegate(&failing);
  archiver->archiveInBackgroundFromPathToPath(false, package, m_folder.file("no/such/job.zip"));
  EXPECT_EQ(failing.finalEvents(), QStringList({"archive failed"}));
}

TEST_F(ZVTarchiveTest, UnpackingJobsCountWithoutExtractingAndRemoveFailedResults) {
  const QString package = makePackage();
  const QString zip = m_folder.file("job.zip");
  ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {}));
  Ref<RecordingDelegate> delegateHolder = make<RecordingDelegate>();
  RecordingDelegate& delegate = *delegateHolder;
  auto archiver = make<ZVTarchive>();
  archiver->setDelegate(&delegate);
  const QString out = m_folder.file("job-out");  // created by the job
  // A non-empty last argument asks for progress: the entries are counted in a first pass and
  // extracted in a second. An empty string, used further down, does without.
  archiver->unarchiveInBackgroundFromPathToPathForProgress(false, zip, out, "progress");
  EXPECT_EQ(delegate.finalEvents(), QStringList({"unarchived"}));
  // Unlike packing, unpacking sends no report of 0: five entries give five values.
  EXPECT_EQ(delegate.progress, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
  EXPECT_EQ(readFile(out + "/Contents/PkgInfo"), "APPL????");

  // A hostile archive: the counting pass writes nothing and the job fails.
  const QString hostile = m_folder.file("hostile.zip");
  // The harmless entry comes first, so without the counting pass something may already be on disk
  // when the bad path is met. The destination must be gone all the same.
  ASSERT_TRUE(pythonZip(hostile, {file("fine.txt", "x"), file("../escaped.txt", "evil")}));
  for (bool progress : {true, false}) {
    Ref<RecordingDelegate> failingHolder = make<RecordingDelegate>();
    RecordingDelegate& failing = *failingHolder;
    archiver->setDelegate(&failing);
    const QString dest = m_folder.file(progress ? "hostile-progress" : "hostile-plain");
    archiver->unarchiveInBackgroundFromPathToPathForProgress(false, hostile, dest, progress ? "yes" : "");
    EXPECT_EQ(failing.finalEvents(), QStringList({"unarchive failed"})) << progress;
    EXPECT_FALSE(QFile::exists(dest)) << progress;
    EXPECT_FALSE(QFile::exists(m_folder.file("escaped.txt"))) << progress;
  }
}

TEST_F(ZVTarchiveTest, UnpackingStopsPastItsBudgetAndRemovesWhatItWrote) {
  const QString zip = m_folder.file("large.zip");
  ASSERT_TRUE(pythonZip(zip, {file("small.txt", "ok"), file("large.bin", QString(300000, u'0'))}));
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The setting lowers the budget to 100000 bytes: small.txt fits and large.bin with 300000 does
  // not. It applies to the whole process, so it is removed again below.
  defaults.setObjectForKey(Value::number(int64_t(100000), 'q'), QString::fromLatin1(zvtar::MaximumUnpackedSizeKey));
  const QString out = newFolder("budget-out");
  // A file that was there before the call. Cleaning up may remove what the call wrote, but not
  // this.
  writeFile(out + "/mine.txt", "kept");
  Ref<Error> error;
  Ref<RecordingDelegate> delegate = make<RecordingDelegate>();
  delegate->continueWhenShort = true;  // not asked: data past the budget is never kept
  EXPECT_FALSE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, delegate.get(), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), EFBIG);
  EXPECT_EQ(itemsIn(out), QStringList({"mine.txt"}));
  // The job removes the folder it made.
  auto archiver = make<ZVTarchive>();
  archiver->setDelegate(delegate.get());
  const QString jobOut = m_folder.file("budget-job");
  archiver->unarchiveInBackgroundFromPathToPathForProgress(false, zip, jobOut, "");
  // The delegate served the static call as well, and "short" would still be in this list, so the
  // single event shows that neither call asked whether to continue.
  EXPECT_EQ(delegate->finalEvents(), QStringList({"unarchive failed"}));
  EXPECT_FALSE(QFile::exists(jobOut));
  // With the setting gone the same archive unpacks into the same folder, which shows that the
  // budget alone had stopped it.
  defaults.removeObjectForKey(QString::fromLatin1(zvtar::MaximumUnpackedSizeKey));
  EXPECT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr));

  // The free space left on the destination bounds it too.
  zvtar::UnpackBudget budget(out, int64_t(1) << 62);
  // The charge of 2^61 bytes is below the limit of 2^62, so the limit cannot be what refuses it.
  // ENOSPC instead of EFBIG tells the two reasons apart.
  EXPECT_EQ(budget.charge(uint64_t(1) << 61), ENOSPC);
}

// What the packer writes, the unpacker reads back, however well it compressed: a
// mostly blank scan deflates far beyond any ratio of sizes.
TEST_F(ZVTarchiveTest, WhatIsPackedUnpacksHoweverWellItCompressed) {
  const QString package = newFolder("Scan.package");
  // 80 << 20 is 83886080 bytes, or 80 MiB.
  const qsizetype size = qsizetype(80) << 20;
  {
    QFile scan(package + "/scan.tiff");
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    ASSERT_TRUE(scan.resize(size));  // zeros
  }
  const QString zip = m_folder.file("scan.zip");
  ASSERT_TRUE(ZVTarchive::archivePathToPathProgressDelegateProgressSelector(package, zip, {}));
  // A 500th of the size is 167772 bytes. Staying below it proves a ratio above 500, so a limit on
  // the ratio of sizes would reject a file the packer itself had made.
  ASSERT_LT(QFileInfo(zip).size(), size / 500);
  QFile::remove(package + "/scan.tiff");
  const QString out = newFolder("scan-out");
  Ref<Error> error;
  EXPECT_TRUE(ZVTarchive::unarchivePathToPathProgressDelegate(zip, out, nullptr, &error))
      << (error ? error->localizedDescription().toStdString() : "");
  EXPECT_EQ(QFileInfo(out + "/scan.tiff").size(), size);
}

TEST_F(ZVTarchiveTest, DelegateGoneBeforeTheJobReportsHearsNothing) {
  const QString package = makePackage();
  auto archiver = make<ZVTarchive>();
  {
    // The archiver does not keep its delegate alive: once this last reference goes, delegate()
    // must answer null and not a dangling pointer.
    Ref<RecordingDelegate> delegate = make<RecordingDelegate>();
    archiver->setDelegate(delegate.get());
    EXPECT_TRUE(archiver->delegate());
  }
  EXPECT_FALSE(archiver->delegate());
  const QString zip = m_folder.file("orphan.zip");
  archiver->archiveInBackgroundFromPathToPath(true, package, zip);
  // The job holds a reference to the archiver while it runs. A count of 1 means that just the
  // test's own is left, so the job is over and the archive can be read.
  EXPECT_TRUE(RunLoop::runUntil([&] { return archiver->retainCount() == 1; }, 20000));
  EXPECT_EQ(readEntries(zip).size(), 5u);
}

TEST_F(ZVTarchiveTest, BackgroundJobsReportOnTheMainThread) {
  const QString package = makePackage();
  Ref<RecordingDelegate> delegateHolder = make<RecordingDelegate>();
  RecordingDelegate& delegate = *delegateHolder;
  auto archiver = make<ZVTarchive>();
  archiver->setDelegate(&delegate);
  const QString zip = m_folder.file("background.zip");
  archiver->archiveInBackgroundFromPathToPath(true, package, zip);
  // With true the call returns before the job is done, so the loop runs here until an outcome has
  // been recorded or the wait gives up.
  EXPECT_TRUE(RunLoop::runUntil([&] { return !delegate.finalEvents().isEmpty(); }, 20000));
  EXPECT_EQ(delegate.finalEvents(), QStringList({"archived"}));
  EXPECT_EQ(readEntries(zip).size(), 5u);
  // Let the job's thread finish with the archiver before the delegate goes away.
  RunLoop::runUntil([&] { return archiver->retainCount() == 1; }, 20000);
}

// Where unshare is denied, entries are made through the destination's descriptor, with
// the same refusals: every test of this file passes in a process that denies it.
TEST_F(ZVTarchiveTest, EveryTestPassesWhereConfinementIsDenied) {
  // The child runs this test too, and without the skip each child would start another.
  if (qEnvironmentVariableIsSet(DenyUnshareVariable)) GTEST_SKIP() << "the child itself";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inherited shard settings would make the child run only part of the tests, and inherited output
  // settings could make it overwrite the parent's report.
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "XML_OUTPUT_FILE"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QString::fromLatin1(DenyUnshareVariable), "1");
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ZVTarchiveTest.*"});
  // The time is in milliseconds, so the child has ten minutes for the whole suite.
  ASSERT_TRUE(child.waitForFinished(600000));
  const QString said = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  // The child's output goes into the message, since it is the only place that says which of its
  // tests failed.
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ]")) << said.toStdString();
}

TEST_F(ZVTarchiveTest, ExtractionIsConfinedWhereAllowedAndNotWhereDenied) {
  const QString out = newFolder("site");
  zvtar::ExtractionSite site;
  ASSERT_TRUE(site.open(out));
  // An ordinary run expects confinement to work, so this fails on a machine that denies unshare by
  // other means than the filter.
  EXPECT_EQ(site.isConfined(), !unshareDenied);
  if (qEnvironmentVariableIsSet(DenyUnshareVariable)) {
    ASSERT_TRUE(unshareDenied) << "the filter could not be installed";
    // Unsharing CLONE_FS needs no privilege, so a failure points to the filter. A thread of its
    // own also shows that later threads inherit the filter, and had the call succeeded, just that
    // thread would have lost the shared working directory.
    std::thread([] { EXPECT_NE(::unshare(CLONE_FS), 0); }).join();
  }
  zvtar::ExtractionSite missing;
  EXPECT_FALSE(missing.open(m_folder.file("no-such-folder")));
}

}  // namespace
}  // namespace vg
