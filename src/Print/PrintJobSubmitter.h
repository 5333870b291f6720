// Hands the sheets of a printer job, written as a PDF file, to the printer.
#pragma once

#include <QString>

struct PrintJobOptions {
  QString printerId; // "name[/instance]"
  QString jobName;
  int32_t copies = 1;
  bool collate = true;
  int32_t duplex = 1; // 1 one-sided, 2 long edge, 3 short edge
  int32_t resolution = 0;
  QString media;
  int32_t orientation = 1; // 1 portrait, 2 landscape
};

class PrintJobSubmitter {
public:
  virtual ~PrintJobSubmitter() = default;
  // True when the printer accepted the whole file.
  virtual bool Submit(const QString& pdfPath, const PrintJobOptions& options) = 0;
  // Why the last Submit failed, in the printing system's words; may be empty.
  virtual QString FailureReason() const { return {}; }
};

// Through CUPS: one job of one application/pdf document.
class CupsJobSubmitter : public PrintJobSubmitter {
public:
  bool Submit(const QString& pdfPath, const PrintJobOptions& options) override;
  QString FailureReason() const override { return failure_; }

private:
  QString failure_;
};
