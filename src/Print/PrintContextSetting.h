// The current printer of one print session and its settings.
#pragma once

#include "Print/PrintDCInfo.h"
#include "Print/PrinterMgrProtocol.h"

struct PrintInfo;

class PrintContextSetting {
public:
  // Both are borrowed: the output context keeps them alive. R = 0.
  void Initialize(PrintSessionInfo* info, PrinterMgrProtocol* device);

  PrintSessionInfo* NSPrintInfo() const { return info_; }
  PrinterMgrProtocol* mDeviceContext() const { return device_; }
  int32_t mCurrentPPI() const { return currentPPI_; }
  void setMCurrentPPI(int32_t ppi) { currentPPI_ = ppi; }

  PMPrinter CurPMPrinter() const;
  QString CurPrinterID() const;
  QString CurPrinterName() const;
  QString CurPrinterType() const;
  void SetCurPrinterByID(const QString& id);
  bool CurPrinterIsPostScriptPrinter() const;
  bool CurPrinterIsPostScriptCapable() const;
  int32_t CurPrinterPsLevel() const;
  int32_t CurPrinterCapsPPI() const { return currentPPI_; }
  void CurPrinterGetPaperSizes(PaperTable& papers) const;
  float PageFormatGetWidth() const;
  float PageFormatGetHeight() const;
  // 1 portrait (or reverse portrait), 2 landscape.
  int32_t PageFormatGetOrientation() const;
  void PageFormatSetPaper(const QString&) {}
  bool PrintSettingSupportMultiCopies(int32_t copies) const;
  bool PrintSettingSupportCollate() const;
  bool PrintSettingSupportDuplex();
  int32_t PrintSettingGetCopies() const;
  bool PrintSettingGetCollate() const;
  // 1 one-sided, 2 two-sided long edge, 3 short edge.
  int32_t PrintSettingGetDuplex() const;
  void PrintSettingSetDuplex(int32_t mode);
  const PrintDCInfo_s* PrintSettingGetPrintDCInfo();
  void PrintSettingUpdateWith(const PrintInfo& record);

  // The resolution choice for the current printer.
  void OnSetCurPrinter();

private:
  PrintSessionInfo* info_ = nullptr;
  PrinterMgrProtocol* device_ = nullptr;
  int32_t currentPPI_ = 0;
  PrintDCInfo_s dcInfo_{};
};
