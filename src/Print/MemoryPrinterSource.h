// A printer list kept in memory: printers without a print server.
#pragma once

#include "Print/PrinterSource.h"

#include <map>
#include <memory>

class MemoryPrinterSource : public PrinterSource {
public:
  std::vector<PrinterRecord> printers;
  std::map<QString, int32_t> sides; // by printer id
  int loads = 0;
  int sidesQueries = 0;

  // One printer, the default, named and identified by name.
  static std::unique_ptr<MemoryPrinterSource> withDefault(const QString& name, int32_t dpi)
  {
    auto source = std::make_unique<MemoryPrinterSource>();
    PrinterRecord p;
    p.id = p.name = name;
    p.isDefault = true;
    p.resolutions = {dpi};
    p.outputResolution = dpi;
    source->printers.push_back(p);
    return source;
  }

  std::vector<PrinterRecord> LoadPrinters() override
  {
    ++loads;
    return printers;
  }
  int32_t SidesCapabilities(const QString& id) override
  {
    ++sidesQueries;
    const auto it = sides.find(id);
    return it == sides.end() ? -1 : it->second;
  }
};
