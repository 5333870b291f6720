/*
 * Keeps preference types, and the pages under them, in registration order in one process-wide
 * list. Names are turned into atoms, and these serve as the keys for finding entries and refusing
 * duplicates. A type must be registered before its pages. Lookups hand out borrowed pointers,
 * which stay valid because nothing here removes an entry.
 */
#include "DVAPI/YSPrefPages.h"

#include "Common/StringConv.h"
#include "PDF/NoThrow.h"

namespace {

// Built on first use, so registration works even during static initialisation. The list holds
// pointers, so growing it does not move the types already handed out.
std::vector<std::unique_ptr<YSPrefType>>& types()
{
  static std::vector<std::unique_ptr<YSPrefType>> list;
  return list;
}

DUAtom atomOf(const char* name)
{
  return name ? nASAtomFromString(name) : DU_ATOM_NULL;
}

} // namespace

YSPrefPage* YSPrefType::findPage(DUAtom subType) const
{
  for (const auto& page : pages_) {
    if (page->subType == subType)
      return page.get();
  }
  return nullptr;
}

YSPrefPage* YSPrefType::getPage(int32_t index) const
{
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size())
    return nullptr;
  return pages_[static_cast<std::size_t>(index)].get();
}

int32_t YSPrefType::getPageCount() const
{
  return static_cast<int32_t>(pages_.size());
}

void YSPrefType::addPage(std::unique_ptr<YSPrefPage> page)
{
  pages_.push_back(std::move(page));
}

void DVAppRegisterPrefsType(const char* typeName, DUText title)
{
  const DUAtom atom = atomOf(typeName);
  // A null name becomes DU_ATOM_NULL and is treated like any other key, so it too registers at
  // most once.
  if (DVFindPrefType(atom))
    return;
  auto type = std::make_unique<YSPrefType>();
  type->type = atom;
  type->title = NSStringFromASText(title);
  types().push_back(std::move(type));
}

void DVAppRegisterPrefsPage(const char* typeName, const char* pageName, DUText title,
                            const _t_DVPrefPageHandler* handler)
{
  YSPrefType* type = DVFindPrefType(atomOf(typeName));
  if (!type)
    return;
  const DUAtom pageAtom = atomOf(pageName);
  if (type->findPage(pageAtom))
    return;
  auto page = std::make_unique<YSPrefPage>();
  page->subType = pageAtom;
  page->subTitle = NSStringFromASText(title);
  // Without a handler the page is still listed, with its four procedures null.
  if (handler)
    page->handler = *handler;
  type->addPage(std::move(page));
}

int32_t DVGetPrefTypeCount()
{
  return static_cast<int32_t>(types().size());
}

YSPrefType* DVGetPrefType(int32_t index)
{
  if (index < 0 || static_cast<std::size_t>(index) >= types().size())
    return nullptr;
  return types()[static_cast<std::size_t>(index)].get();
}

YSPrefType* DVFindPrefType(DUAtom type)
{
  for (const auto& t : types()) {
    if (t->type == type)
      return t.get();
  }
  return nullptr;
}
