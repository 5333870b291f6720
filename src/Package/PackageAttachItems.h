// Members as attachment entries. The entry belongs to the attachment
// feature, which the model cannot reach: start-up installs the procedure
// that makes one, as it does the export.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class CAttachItem;
class YSAttachItem;

// Answers 0 to end a walk.
using AttachItemProc = uint16_t (*)(const YSAttachItem* item, void* clientData);
// Hands visit the attachment entry of member and answers visit's answer.
using PackageAttachItemProc = uint16_t (*)(const CAttachItem& member, AttachItemProc visit,
                                           void* clientData);
void SetPackageAttachItemProc(PackageAttachItemProc proc);

// Every member of doc as an attachment entry, in name-tree order; nothing
// without the installed procedure.
void EnumAllFileAttachItems(DDDoc doc, AttachItemProc visit, void* clientData);
