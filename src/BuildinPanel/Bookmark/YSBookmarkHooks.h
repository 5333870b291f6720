// Procedures of the bookmark commands that the panel's registration
// installs: the pop-up menu and New Bookmark. Until they are installed
// the menu is null and New Bookmark is disabled.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>

struct YSBookmarkHooks {
  void* (*popupMenu)() = nullptr;
  DUBool (*newEnabled)(void* clientData) = nullptr;
  void (*newExecute)(void* clientData) = nullptr;
};

YSBookmarkHooks& BookmarkHooks();

// The bookmark property sheet's state as DVDocGetDVProperty answers it for
// the type "BookmarkProperty": an appearance page and an action page.
class YSBmPropertyPage {
public:
  virtual ~YSBmPropertyPage() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setData(DVDoc doc, const QList<DDBookmark>& bookmarks) = 0;
  virtual void onChange(DVDoc doc, DDBookmark bookmark) = 0;
};

class YSBmPropertyState {
public:
  virtual ~YSBmPropertyState() = default;
  virtual YSBmPropertyPage* apPage() = 0;
  virtual YSBmPropertyPage* actionPage() = 0;
};

inline constexpr const char* kBookmarkPropertyType = "BookmarkProperty";
