// Where an output context's printer list comes from: the local CUPS server
// (CupsPrinterSource) or an in-memory list (MemoryPrinterSource).
#pragma once

#include "Print/PrinterMgrProtocol.h"

#include <QString>

#include <utility>
#include <vector>

struct PrinterRecord {
  QString id; // "name[/instance]"
  QString name;
  QString makeAndModel; // null when the printer gives none
  bool isDefault = false;
  bool postScript = false;
  bool postScriptCapable = false;
  QString languageLevel;                           // PostScript level text, e.g. "3"
  std::vector<int32_t> resolutions;                // listed horizontal resolutions
  int32_t outputResolution = 0;                    // its default; 0 when unreadable
  std::vector<std::pair<QString, tagSIZE>> papers; // in the printer's order
};

class PrinterSource {
public:
  virtual ~PrinterSource() = default;
  virtual std::vector<PrinterRecord> LoadPrinters() = 0;
  // The "sides" bits (1 one-sided, 2 long edge, 4 short edge) of the
  // destination keyed by id, or -1 when there is no answer.
  virtual int32_t SidesCapabilities(const QString& id) = 0;
};
