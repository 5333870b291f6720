/*
 * Connects two document-model hooks to the viewer layer's conversion API. One passes a conversion
 * to PDF straight on; the other lists the from-PDF handlers anew at each call, copying their texts
 * and keeping the handler pointer in each filter.
 */
#include "AppInit/AppViewerHandlers.h"

#include "Common/StringConv.h"
#include "DVAPI/DVConversion.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <cstring>
#include <vector>

namespace {

// Save As's entries for the from-PDF handlers, in list order.
std::vector<YSConversionFilter> fromPDFFilters()
{
  std::vector<YSConversionFilter> filters;
  DVConversionEnumFromPDFConverters(
      [](DVConversionFromPDFHandler handler, void* data) -> DUBool {
        const _t_DVConversionHandlerCommon& common = handler->common;
        YSConversionFilter filter;
        // The length is capped at the field's size, so an identifier that fills the field without
        // a closing zero is read no further than its end.
        filter.uniqueID = QString::fromUtf8(
            common.uniqueID, qsizetype(strnlen(common.uniqueID, kDVConversionIDLength)));
        filter.description = common.title ? NSStringFromASText(common.title) : QString();
        // A handler without a filter table gets an empty extension list, whatever its count says.
        for (uint16_t i = 0; common.fileFilters && i < common.numFileFilters; ++i) {
          const char* extension = common.fileFilters[i].extension;
          filter.extensions << QString::fromUtf8(
              extension, qsizetype(strnlen(extension, sizeof common.fileFilters[i].extension)));
        }
        filter.handler = handler;
        static_cast<std::vector<YSConversionFilter>*>(data)->push_back(std::move(filter));
        return 1;
      },
      &filters);
  return filters;
}

} // namespace

void AppInstallViewerHandlers()
{
  YSDocHooks::convertToPDF.install([](uint32_t flags, DUPathName path, DUFileSys fileSys,
                                      DDDoc* out, const _t_StatusMonitorProcs* monitor) -> int32_t {
    // The hook receives the monitor as const but the API takes it non-const; the cast changes only
    // the type.
    return DVConversionConvertToPDF(flags, path, fileSys, out,
                                    const_cast<_t_StatusMonitorProcs*>(monitor));
  });
  YSDocHooks::conversionFilters.install(&fromPDFFilters);
}
