/*
 * Opens a conversion handler's settings dialog, and does nothing when the handler or its dialog
 * callback is null.
 */
#include "Document/YSConversionFilter.h"

bool YSConversionFilter::hasSettings() const
{
  return handler && handler->common.ShowSettingsDialog;
}

void YSConversionFilter::showSettings() const
{
  if (hasSettings())
    handler->common.ShowSettingsDialog(DVConversionGetFromPDFSetting(handler),
                                       handler->common.clientData);
}
