// What the notices of an opened document say: whether it carries
// reader-extended rights (and removing them), and the PDF/A level it
// claims. The notice bar that shows them is the document view's
// (YSDocNoticeBar).
#pragma once

#include <folvane/types.h>

#include <QString>

bool YSDocHasReaderRights(DDDoc doc);
// Removes the "UR" and "UR3" entries, and "Perms" once it is empty.
void YSDocRemoveReaderRights(DDDoc doc);
// The notice text of the document's claimed PDF/A level; empty for none.
QString PDFACheck(DDDoc doc);
// The PDF/A notice text of an XMP packet; empty for none.
QString PDFANoticeOfPacket(const QString& packet);
