/*
 * Supplies the page property sheet as a table of callbacks. InitPagePropertyHandler registers them
 * under the sheet's type name; the create callback returns a sheet object, which the others expect
 * back as their data pointer until the destroy callback deletes it with its two pages. Index 0
 * means the tab-order page, and any other index the actions page.
 */
#include "BuildinPanel/Thumbnail/YSPageProperty.h"

#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPageActionController.h"
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVPropertyRegistry.h"

namespace {

// The cast is unchecked, so data must be null or a pointer returned by PagePropertyCreate.
YSPageProperty* sheetOf(void* data)
{
  return static_cast<YSPageProperty*>(data);
}

void setTitle(DUText title, const char* key)
{
  if (title)
    ASTextSetString(title, LocalizedString::Lookup(QLatin1String(key)));
}

} // namespace

YSPageProperty::YSPageProperty()
    : taborderPage_(new YSPageTabOrderController), actionPage_(new YSPageActionController)
{}

YSPageProperty::~YSPageProperty()
{
  delete taborderPage_;
  delete actionPage_;
}

void* PagePropertyCreate(void*)
{
  return new YSPageProperty;
}

void PagePropertyDestroy(void* data)
{
  delete sheetOf(data);
}

void PagePropertyGetTitle(void*, DUText title)
{
  setTitle(title, "page_property_title");
}

int32_t PagePropertyGetPageCount(void*)
{
  return 2;
}

void* PagePropertyGetPageWindow(void* data, int32_t index)
{
  YSPageProperty* sheet = sheetOf(data);
  if (!sheet)
    return nullptr;
  // Converted to QWidget* before becoming void*, so the receiver must cast back to exactly
  // QWidget*.
  return index == 0 ? static_cast<QWidget*>(sheet->taborderPage())
                    : static_cast<QWidget*>(sheet->actionPage());
}

void PagePropertyGetPageTitle(void*, int32_t index, DUText title)
{
  setTitle(title,
           index == 0 ? "page_property_pagetitle_taborder" : "page_property_pagetitle_actions");
}

void PagePropertyDisablePageWindow(void* data, int32_t index)
{
  YSPageProperty* sheet = sheetOf(data);
  if (!sheet)
    return;
  // The tab-order page has its own setEnabled that hides QWidget's, so the call must go through
  // the derived type.
  if (index == 0)
    sheet->taborderPage()->setEnabled(false);
  else
    sheet->actionPage()->setEnabled(false);
}

void PagePropertyShowHelp(void*) {}

void InitPagePropertyHandler()
{
  // Zeroed first, so a callback that is not set below is null.
  _t_DVPropertyHandlerRec procs{};
  procs.Create = &PagePropertyCreate;
  procs.Destroy = &PagePropertyDestroy;
  procs.GetTitle = &PagePropertyGetTitle;
  procs.GetPageCount = &PagePropertyGetPageCount;
  procs.GetPageWindow = &PagePropertyGetPageWindow;
  procs.GetPageTitle = &PagePropertyGetPageTitle;
  procs.DisablePageWindow = &PagePropertyDisablePageWindow;
  procs.ShowHelp = &PagePropertyShowHelp;
  DVAppRegisterPropertyHandler(kPagePropertyType, &procs);
}
