/* Function-table registry. A table is an array of entries + 1 procedure
 * pointers (entry N at byte 8N, entry 0 always null) preceded by a header
 * holding its version and entry count. */
#ifndef FOLVANE_HFT_H
#define FOLVANE_HFT_H

#include "types.h"

#define HFT_VERSION(major, minor) ((uint32_t)(((uint32_t)(major) << 16) | (uint32_t)(minor)))
#define HFT_UNKNOWN_VERSION 0xFFFFFFFFu

FOLVANE_BEGIN_DECLS

/* The application's extension identifier; non-null and constant after init. */
FOLVANE_API extern DUExtension gExtensionID;

/* Null (no raise) when a server of that name exists or provide is null. */
FOLVANE_API HFTServer HFTServerNew(const char* name, HFTServerProvideHFTProc provide, HFTServerDestroyProc destroy, void* clientData);
FOLVANE_API void HFTServerDestroy(HFTServer server);
/* Owned: release with HFTDestroy. Version unknown. */
FOLVANE_API HFT HFTNew(HFTServer server, uint32_t numSelectors);
/* Owned: release with HFTDestroy. */
FOLVANE_API HFT HFTNewEx(HFTServer server, const _t_HFTData* data);
FOLVANE_API void HFTDestroy(HFT table);
FOLVANE_API void HFTReplaceEntry(HFT table, uint32_t selector, void* proc, uint32_t flags);
/* The entry that proc replaced, so a replacement can call the one below it. */
FOLVANE_API void* HFTGetReplacedEntry(HFT table, uint32_t selector, void* proc);
FOLVANE_API uint32_t HFTGetVersion(HFT table);
/* The provide procedure's answer; never cached. */
FOLVANE_API HFT DUGetHFTByNameAndVersion(DUAtom name, uint32_t version);
FOLVANE_API HFT GetCoreHFT(uint32_t* versionOut);
/* Identity: the callback is the procedure itself. */
FOLVANE_API void* DUCallbackCreate(DUExtension ext, void* proc);
FOLVANE_API void DUCallbackDestroy(void* callback);

FOLVANE_END_DECLS

#endif
