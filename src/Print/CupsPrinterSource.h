// The printer list of the local CUPS server.
#pragma once

#include "Print/PrinterSource.h"

struct cups_dest_s;

class CupsPrinterSource : public PrinterSource {
public:
  std::vector<PrinterRecord> LoadPrinters() override;
  int32_t SidesCapabilities(const QString& id) override;
};

// A destination's key: its name, "/" and its instance when it has one.
QString CupsDestKey(const cups_dest_s& dest);
// Index of the first destination whose key is id, or -1.
int32_t CupsFindDest(const cups_dest_s* dests, int32_t count, const QString& id);
