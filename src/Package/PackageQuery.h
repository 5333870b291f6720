// The questions other features ask about portfolios.
#pragma once

// YuPDDocIsPackage and YuHasAttachFile live with the other engine helpers.
#include "Common/YuDocEngine.h"

#include <folvane/types.h>

#include <cstdint>

class CAttachItem;
class YSDoc;

// A portfolio shown as its cover (/View absent or /H) with an /AF array.
bool YuPDDocIsWrapper(DDDoc doc);
bool YuHasAttachPDFFile(DDDoc doc);

// The member document doc's tab shows; null when that is doc itself.
YSDoc* YuAVDocGetAttachDoc(YSDoc* doc);
// The portfolio whose tab hosts doc.
YSDoc* YuAVDocGetPackageDoc(YSDoc* doc);
bool YuAVDocIsInPackage(YSDoc* doc);
// The active portfolio, else the active document itself.
YSDoc* YuGetActivePackageDoc();
uint32_t YuGetSelectedPDFAttachCount(YSDoc* doc);
uint32_t YuGetSelectedAttachCount(YSDoc* doc);
const CAttachItem* YuGetSelectedAttachByIndex(YSDoc* doc, uint32_t index);
