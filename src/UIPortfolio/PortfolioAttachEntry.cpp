/*
 * Turns portfolio members into the attachment feature's entries and reads embedded files into
 * memory.
 */
#include "UIPortfolio/PortfolioAttachEntry.h"

#include "Common/EngineFrame.h"
#include "Package/CAttachItem.h"
#include "Package/PackageObj.h"

#include <folvane/dab.h>
#include <folvane/du.h>

YSAttachItem PortfolioAttachEntry(const CAttachItem& item)
{
  return item.IsAnnot()
             ? YSAttachItem(item.GetAnnotObject(), item.GetPageNum(), item.GetAnnotIndex())
             : YSAttachItem(item.GetFilespecCosObject(), item.GetKey().data(),
                            int32_t(item.GetKey().size()));
}

QByteArray PortfolioMemberBytes(DabObj fileSpec)
{
  QByteArray bytes;
  // The result is declared outside the frame, so it can be returned even when the frame ends
  // early.
  CallInEngineFrame([&] {
    const DabObj stream = package::Lookup(fileSpec, {"EF", "F"});
    if (DabObjGetType(stream) != DAB_T_STREAM)
      return;
    DUStm stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
    char chunk[16384];
    // Reading goes on until a call gives 0 bytes; with full reads, 40000 bytes arrive as 16384,
    // 16384 and 7232.
    for (size_t got; (got = DUStmRead(chunk, 1, sizeof chunk, stm)) > 0;)
      bytes.append(chunk, qsizetype(got));
    DUStmClose(stm);
  });
  return bytes;
}
