/*
 * Guards the viewer layer's page-view lookup, so a null document never reaches it.
 */
#include "DocCore/YSDocCurrentView.h"

#include "DVAPI/DVDocView.h"

DVPageView YSDocCurrentView(DVDoc doc)
{
  return doc ? DVDocGetPageView(doc) : nullptr;
}
