// Opening a portfolio's PDF member as a document of its own, over the
// member's recorded temporary file.
#pragma once

#include <folvane/types.h>

#include <string>

class CAttachItem;
class YSDoc;

// The member's document (not registered or shown), or null for a member
// that is no PDF, a failed export or a failed open. Each open takes one
// use of the member's file, once per opened file.
YSDoc* YuOpenDocumentFromFSObjEx(YSDoc* portfolio, const CAttachItem* item);
// Opens path with the show lock set, so the document is the caller's.
YSDoc* OpenDocumentOnly(const std::string& path, DUText title);
