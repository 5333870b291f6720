// What the file commands ask about portfolios. Which tab hosts a document
// the document registry answers; the rest the portfolio model, which
// start-up installs: without it no member is selected and no portfolio has
// a PDF member.
#pragma once

#include "Common/YSHookRegistry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

namespace YSPortfolioPrintHooks {

// The selected PDF members of the portfolio tab showing doc.
inline YSHook<uint32_t(DVDoc doc)> selectedPDFCount{"PortfolioPrint.selectedPDFCount"};
inline YSHook<bool(DDDoc doc)> hasPDFMember{"PortfolioPrint.hasPDFMember"};

} // namespace YSPortfolioPrintHooks

// The portfolio whose tab shows doc, else doc itself.
DVDoc YSPackageOrSelf(DVDoc doc);
// A member shown inside a portfolio's tab.
bool YSIsInPackage(DVDoc doc);
