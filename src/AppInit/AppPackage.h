// Binds the portfolio model to the features it cannot reach itself, and
// serves the portfolio entries of the viewer tables.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVEmbedFilePath;

void AppInstallPackageProcs();

// Embeds the files in the portfolio at target, made when absent; 0 when
// target is a file that is not a portfolio.
DUBool OVCreatePortfolioFromFiles(const DUPathName* paths, int32_t count, DUPathName target);
// Whether doc is a member shown inside a portfolio's tab; 0 for null.
DUBool DVDocIsInPackage(DVDoc doc);
// The active portfolio, else the active document itself.
DVDoc DVAppGetActivePackageDoc();
uint32_t DVDocGetSelectedPackageItemCount(DVDoc doc);
// A new record (free with DVFreeEmbedFilePath) naming the selected member
// at index of doc's portfolio tab; null when there is none.
_t_DVEmbedFilePath* DVDocGetNthSelectedPackageItemPath(DVDoc doc, uint32_t index);
// The portfolio whose tab shows doc.
DVDoc DVDocGetPackageDoc(DVDoc doc);

// fileSpec, the member's name as UTF-8, its engine document (borrowed for
// the call) and the client data; the answer is not used.
using PDDocEnumPackageItemProc = DUBool (*)(DabObj fileSpec, const char* name, DDDoc member,
                                            void* clientData);
// Every member that opens as a PDF document.
void PDDocEnumAllPackageItem(DDDoc doc, PDDocEnumPackageItemProc proc, void* clientData);
