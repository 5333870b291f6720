/*
 * Implements the callbacks of the bookmark property sheet and registers them as one handler
 * record. Create makes a YSBmProperty with its two pages, the other callbacks get it back as an
 * untyped pointer, and Destroy deletes it together with the pages. Index 0 means the appearance
 * page, and any other index the actions page.
 */
#include "BuildinPanel/Bookmark/YSBmProperty.h"

#include "BuildinPanel/Bookmark/YSBmActionController.h"
#include "BuildinPanel/Bookmark/YSBmApController.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVPropertyRegistry.h"

namespace {

// The pointer was handed out as a YSBmPropertyState, so it has to return through that type before
// the downcast. Null stays null, which the callers test.
YSBmProperty* stateOf(void* data)
{
  return static_cast<YSBmProperty*>(static_cast<YSBmPropertyState*>(data));
}

void setTitle(DUText title, const char* key)
{
  if (title)
    ASTextSetString(title, LocalizedString::Lookup(QLatin1String(key)));
}

} // namespace

YSBmProperty::YSBmProperty() : apPage_(new YSBmApController), actionPage_(new YSBmActionController)
{}

YSBmProperty::~YSBmProperty()
{
  // Deleting a QWidget also takes it out of its parent, so a window still holding a page keeps no
  // dangling child.
  delete apPage_;
  delete actionPage_;
}

YSBmPropertyPage* YSBmProperty::apPage()
{
  return apPage_;
}

YSBmPropertyPage* YSBmProperty::actionPage()
{
  return actionPage_;
}

void* BookmarkPropertyCreate(void*)
{
  return static_cast<YSBmPropertyState*>(new YSBmProperty);
}

void BookmarkPropertyDestroy(void* data)
{
  delete stateOf(data);
}

void BookmarkPropertyGetTitle(void*, DUText title)
{
  setTitle(title, "bookmark_property_title");
}

int32_t BookmarkPropertyGetPageCount(void*)
{
  return 2;
}

void* BookmarkPropertyGetPageWindow(void* data, int32_t index)
{
  YSBmProperty* state = stateOf(data);
  if (!state)
    return nullptr;
  // The cast to QWidget before the pointer becomes untyped matters: a page has several base
  // classes, and its YSBmPropertyPage part may lie at another address.
  return index == 0 ? static_cast<QWidget*>(state->apController())
                    : static_cast<QWidget*>(state->actionController());
}

void BookmarkPropertyGetPageTitle(void*, int32_t index, DUText title)
{
  setTitle(title, index == 0 ? "bookmark_property_pagetitle_attributes"
                             : "bookmark_property_pagetitle_actions");
}

void BookmarkPropertyDisablePageWindow(void* data, int32_t index)
{
  if (YSBmProperty* state = stateOf(data))
    (index == 0 ? state->apPage() : state->actionPage())->setEnabled(false);
}

void BookmarkPropertyShowHelp(void*) {}

void InitBookmarkPropertyHandler()
{
  // Value-initialised, so a slot not assigned below is null rather than garbage.
  _t_DVPropertyHandlerRec procs{};
  procs.Create = &BookmarkPropertyCreate;
  procs.Destroy = &BookmarkPropertyDestroy;
  procs.GetTitle = &BookmarkPropertyGetTitle;
  procs.GetPageCount = &BookmarkPropertyGetPageCount;
  procs.GetPageWindow = &BookmarkPropertyGetPageWindow;
  procs.GetPageTitle = &BookmarkPropertyGetPageTitle;
  procs.DisablePageWindow = &BookmarkPropertyDisablePageWindow;
  procs.ShowHelp = &BookmarkPropertyShowHelp;
  DVAppRegisterPropertyHandler(kBookmarkPropertyType, &procs);
}
