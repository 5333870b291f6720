/*
 * Pairs a selection's data pointer with its kind in a small allocated record. The accessors accept
 * null, so the null from a failed creation can be passed on without a check.
 */
#include "DVAPI/DVGeneralSelData.h"

#include <folvane/du.h>

GeneralSelData* MakeGeneralSelData(int32_t kind, void* data)
{
  if (!data)
    return nullptr;
  auto* sel = static_cast<GeneralSelData*>(DUmalloc(sizeof(GeneralSelData)));
  if (!sel)
    return nullptr;
  sel->kind = kind;
  sel->data = data;
  return sel;
}

void ReleaseGeneralSelData(GeneralSelData* sel)
{
  if (sel)
    DUfree(sel);
}

int32_t GetDocGeneralSelType(const GeneralSelData* sel)
{
  return sel ? sel->kind : 0;
}

void* GetDocGeneralSelData(const GeneralSelData* sel)
{
  return sel ? sel->data : nullptr;
}

void setDocGeneralSelData(GeneralSelData* sel, void* data)
{
  if (sel)
    sel->data = data;
}
