// The registry of preference types and their pages, shown as an outline by
// the preferences window. Registrations last for the whole run.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

// Procedures of one page; the window passes only the first argument.
struct _t_DVPrefPageHandler {
  // Called with null the first time the page is shown: its view, or null.
  void* (*Create)(void* unused);
  // Non-zero when the page's input is acceptable.
  DUBool (*CheckData)(void* view);
  // The page applies its values; the answer is not looked at.
  DUBool (*UpdateData)(void* view);
  // Never called by the system.
  void (*ShowHelp)(void* view);
};
static_assert(sizeof(_t_DVPrefPageHandler) == 32);
static_assert(offsetof(_t_DVPrefPageHandler, Create) == 0);
static_assert(offsetof(_t_DVPrefPageHandler, CheckData) == 8);
static_assert(offsetof(_t_DVPrefPageHandler, UpdateData) == 16);
static_assert(offsetof(_t_DVPrefPageHandler, ShowHelp) == 24);

class YSPrefPage {
public:
  DUAtom subType = DU_ATOM_NULL;
  QString subTitle;
  _t_DVPrefPageHandler handler{};
};

class YSPrefType {
public:
  DUAtom type = DU_ATOM_NULL;
  QString title;

  YSPrefPage* findPage(DUAtom subType) const;
  YSPrefPage* getPage(int32_t index) const;
  int32_t getPageCount() const;
  void addPage(std::unique_ptr<YSPrefPage> page);

private:
  std::vector<std::unique_ptr<YSPrefPage>> pages_;
};

// The first registration of a type keeps its title.
void DVAppRegisterPrefsType(const char* typeName, DUText title);
// Ignored for an unknown type or a page name already in the type. The
// handler is copied.
void DVAppRegisterPrefsPage(const char* typeName, const char* pageName, DUText title,
                            const _t_DVPrefPageHandler* handler);
int32_t DVGetPrefTypeCount();
// Null for a negative index or one past the end.
YSPrefType* DVGetPrefType(int32_t index);
YSPrefType* DVFindPrefType(DUAtom type);
