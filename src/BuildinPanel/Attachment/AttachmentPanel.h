// The "Attachment" navigation panel's start-up, its tool bar, options menu
// and commands, and the ways other features reach a document's panels.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class QPoint;
class YSAttachmentPanel;

// Run once by InitBuildinPanel.
void InitAttachmentPanel();

// The active document's panel, or null.
YSAttachmentPanel* GetAttachmentPanel();
// Every attachment panel of the document, shown or hidden, except skip.
void ReloadAttachmentPanels(DDDoc doc, void* skip);
// One panel of that enumeration: reloads it unless it is skip; answers 1.
DUBool ReloadAttachPanelEnum(void* panel, void* skip);

void* AttachmentPanelCreate(DVDoc doc, void* reserved1, void* reserved2);
void* AttachmentPanelGetIcon();
void AttachmentPanelGetHelpText(DUText text);
int32_t AttachmentPanelGetOrder();

// Built on first use and kept.
void* GetAttachmentOptionsMenu();
void PopUpAttachmentMenu(const QPoint& globalPos);

DUBool AttachmentOpenEnabled(void*);
void AttachmentOpenExecute(void*);
DUBool AttachmentSaveEnabled(void*);
void AttachmentSaveExecute(void*);
DUBool AttachmentAddEnabled(void*);
void AttachmentAddExecute(void*);
DUBool AttachmentDeleteEnabled(void*);
void AttachmentDeleteExecute(void*);
DUBool AttachmentEditEnabled(void*);
void AttachmentEditExecute(void*);
DUBool AttachmentDefaultEnabled(void*);
DUBool AttachmentDefaultMarked(void*);
void AttachmentDefaultExecute(void*);
void AttachmentResetExecute(void*);
