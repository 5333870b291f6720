/*
 * Keeps the annotation handlers that clients register and finds one by subtype atom or by
 * annotation. The records sit in one shared array as copies, so a caller's record is read only
 * during registration. Each registration also moves a counter that tells holders of derived data
 * to recompute it.
 */
#include "DVAPI/DVAnnotHandler.h"

#include "DVAPI/DVDocView.h"
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSKeptRecords.h"
#include "PDF/NoThrow.h"

namespace {

uint64_t gGeneration = 0;

YSPtrArray* handlers()
{
  return YSGlobalData::shared().avAnnotHandlers();
}

// How many bytes of a caller's record may be read: an older-form record
// ends after its 208 bytes.
std::size_t readableSize(const _t_DVAnnotHandler* handler)
{
  return DVAnnotHandlerIsOlderForm(handler) ? kDVAnnotHandlerOlderFormSize
                                            : sizeof(_t_DVAnnotHandler);
}

} // namespace

void DVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler)
{
  if (!handler)
    return;
  // The size limit matters: a record marked 208 ends there, and copying 352 bytes would read past
  // the caller's memory.
  YSKeepRecord(handlers(), handler, readableSize(handler));
  ++gGeneration;
}

uint64_t DVAnnotHandlerGeneration()
{
  return gGeneration;
}

void oldDVAppRegisterAnnotHandler(const _t_DVAnnotHandler* handler)
{
  DVAppRegisterAnnotHandler(handler);
}

DVAnnotHandler DVAppGetAnnotHandlerByName(DUAtom subtype)
{
  return YSKeptRecordOfType<_t_DVAnnotHandler>(handlers(), subtype);
}

void DVAppEnumAnnotHandlers(DVAnnotHandlerEnumProc proc, void* clientData)
{
  YSEnumKeptRecords<_t_DVAnnotHandler>(handlers(), proc, clientData);
}

DVAnnotHandler DVAnnotGetHandler(DDAnnot annot)
{
  const DUAtom subtype = nPDAnnotGetSubtype(annot);
  return subtype == DU_ATOM_NULL ? nullptr : DVAppGetAnnotHandlerByName(subtype);
}

void DVDocDoAnnotProperties(DVDoc doc, void*, DDAnnot annot)
{
  DVAnnotHandler handler = DVAnnotGetHandler(annot);
  if (!handler)
    return;
  // The form is tested before the slot, since DoPropertiesEx lies beyond the older form. A current
  // record that leaves it null falls back to DoProperties.
  if (!DVAnnotHandlerIsOlderForm(handler) && handler->DoPropertiesEx)
    handler->DoPropertiesEx(handler, annot, doc ? DVDocGetPageView(doc) : nullptr);
  else if (handler->DoProperties)
    handler->DoProperties(handler, annot, doc);
}
