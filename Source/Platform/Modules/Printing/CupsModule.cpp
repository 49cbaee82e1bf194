// The printing module: print jobs through the CUPS scheduler.
#include <cups/cups.h>

#include <QFile>
#include <algorithm>
#include <cmath>

#include "Platform/Printing/CupsScheduler.h"

namespace vg {

namespace {

// An empty text counts as no text, so the user always gets some message.
QString lastCupsError(const QString& otherwise) {
  const char* text = cupsLastErrorString();
  return text && *text ? QString::fromUtf8(text) : otherwise;
}

const char* sidesKeyword(PrintDuplexMode mode) {
  switch (mode) {
    case PrintDuplexMode::LongEdge:
      return CUPS_SIDES_TWO_SIDED_PORTRAIT;
    case PrintDuplexMode::ShortEdge:
      return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
    case PrintDuplexMode::None:
      break;
  }
  return CUPS_SIDES_ONE_SIDED;
}

// The options of a job, freed with it.
struct JobOptions {
  int count = 0;
  cups_option_t* options = nullptr;
  ~JobOptions() { cupsFreeOptions(count, options); }
  void add(const char* name, const QString& value) {
    // cupsAddOption may move the array and returns the new count, so both members must be updated
    // together. It copies the strings, so the temporary UTF-8 buffer may go.
    count = cupsAddOption(name, value.toUtf8().constData(), count, &options);
  }
};

std::vector<PrinterDestination> listPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<PrinterDestination> printers;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance) continue;  // instances are the same printer with other defaults
    // The description people see, as opposed to the queue name used for submitting. It stays empty
    // when the printer has none.
    const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
    printers.push_back({QString::fromUtf8(dests[i].name), info ? QString::fromUtf8(info) : QString(),
                        dests[i].is_default != 0});
  }
  cupsFreeDests(count, dests);
  return printers;
}

// 792 by 612 points gives a = 21590 and b = 27940, the same as 612 by 792, so both turn out as US
// Letter. Orientation is therefore sent as a separate job option. An empty or unknown size gives
// an empty name.
QString pwgMediaName(Size points) {
  // Hundredths of millimetres, the short side first.
  const int a = int(std::lround(std::min(points.width, points.height) * 2540.0 / 72.0));
  const int b = int(std::lround(std::max(points.width, points.height) * 2540.0 / 72.0));
  if (a <= 0 || b <= 0) return {};
  pwg_media_t* media = pwgMediaForSize(a, b);
  return media && media->pwg ? QString::fromUtf8(media->pwg) : QString();
}

// Returns the job number, or 0 with the reason in error, which may be null. The calls must run in
// this order: create the job, start the document, write its data, finish it. Once the job exists,
// every failure cancels it so that no half-sent job stays in the queue.
int submitJob(const QString& pdfPath, const QString& title, const PrintInfo& info, QString* error) {
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return 0;
  };
  QFile file(pdfPath);
  // Opened before the scheduler is asked for anything, so an unreadable file leaves no job behind.
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Unable to read the document to print"));

  const QByteArray requested = info.printerName.toUtf8();
  // A null name asks CUPS for the default printer.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, requested.isEmpty() ? nullptr : requested.constData(), nullptr);
  if (!dest)
    return fail(info.printerName.isEmpty()
                    ? lastCupsError(QStringLiteral("No printer is available"))
                    : QStringLiteral("The printer \u201c%1\u201d is not available: %2")
                          .arg(info.printerName, lastCupsError(QStringLiteral("unknown printer"))));
  // The name is copied because the next line frees the destination that holds it.
  const QByteArray printer(dest->name);
  cupsFreeDests(1, dest);

  JobOptions options;
  options.add(CUPS_COPIES, QString::number(std::max(info.copies, 1)));
  const QString media = pwgMediaName(info.paperSize);
  // Without a known name the option is left out, and the printer's own default medium applies.
  if (!media.isEmpty()) options.add(CUPS_MEDIA, media);
  options.add(CUPS_ORIENTATION, QString::number(info.portrait ? IPP_ORIENT_PORTRAIT : IPP_ORIENT_LANDSCAPE));
  options.add(CUPS_SIDES, QString::fromLatin1(sidesKeyword(info.duplex)));

  const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("Untitled") : title).toUtf8();
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), jobTitle.constData(), options.count, options.options);
  if (job == 0) return fail(lastCupsError(QStringLiteral("The printer refused the job")));
  auto abandon = [&](const QString& otherwise) {
    // The message is read before cancelling, because the cancel request replaces CUPS's last
    // error.
    const QString message = lastCupsError(otherwise);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0);
    return fail(message);
  };
  // The final 1 marks this as the last document of the job. HTTP_STATUS_CONTINUE means the
  // scheduler is ready for the data.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE)
    return abandon(QStringLiteral("The printer refused the document"));
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  // read gives 0 at the end and -1 on failure, and both end the loop; the test of file.error()
  // afterwards tells them apart.
  for (qint64 read; (read = file.read(chunk.data(), chunk.size())) > 0;)
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(read)) != HTTP_STATUS_CONTINUE) {
      const QString message = lastCupsError(QStringLiteral("The document could not be sent to the printer"));
      // The open request is finished before the cancel is sent over the same connection, and the
      // message was saved first because both calls can change it.
      cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
      cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0);
      return fail(message);
    }
  if (file.error() != QFileDevice::NoError) {
    cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0);
    return fail(QStringLiteral("Unable to read the document to print"));
  }
  // The successful IPP statuses run up to IPP_STATUS_OK_CONFLICTING, so a job accepted with
  // ignored or conflicting options still counts as sent.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) > IPP_STATUS_OK_CONFLICTING)
    return abandon(QStringLiteral("The printer refused the document"));
  return job;
}

class Scheduler final : public CupsScheduler {
 public:
  std::vector<PrinterDestination> availablePrinters() override { return listPrinters(); }
  QString pwgMediaNameForPaperSize(Size points) override { return pwgMediaName(points); }
  int submitPDFPrintJob(const QString& pdfPath, const QString& title, const PrintInfo& info, QString* error) override {
    return submitJob(pdfPath, title, info, error);
  }
};

}  // namespace
}  // namespace vg

// The shared instance keeps no state of its own and is never handed over to the caller.
extern "C" __attribute__((visibility("default"))) vg::CupsScheduler* vgCupsScheduler() {
  static vg::Scheduler scheduler;
  return &scheduler;
}
