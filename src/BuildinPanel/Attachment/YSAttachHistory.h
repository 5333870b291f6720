// The undo data of one attachment add or delete, the "AttachmentsHistory"
// undo handler over it, and the steps that take entries out of a document
// or put them back. Annotation entries go through the annotation services
// table when it is served.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "History/DVUndoHandler.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>

#include <atomic>

class YSAttachHistory {
public:
  enum Operation : int32_t { kNone = -1, kAdd = 0, kDelete = 1 };

  YSAttachHistory() = default;
  YSAttachHistory(int32_t oper, DDDoc doc, QList<YSAttachItem> attachments);
  // Releases the annotations' undo data through the services table.
  ~YSAttachHistory();
  YSAttachHistory(const YSAttachHistory&) = delete;
  YSAttachHistory& operator=(const YSAttachHistory&) = delete;

  void retain() { ++refs_; }
  void release();

  int32_t operation() const { return oper_; }
  DDDoc pdDoc() const { return pdDoc_; }
  const QList<YSAttachItem>& attachments() const { return attachments_; }

private:
  int32_t oper_ = kNone;
  DDDoc pdDoc_ = nullptr;
  QList<YSAttachItem> attachments_;
  std::atomic<int> refs_{1};
};

// The annotation services table, or null when it is not served.
HFT GetAnnotServices();
// False when an annotation entry could not be taken out or put back (the
// table is absent or refused); name-tree entries are handled all the same.
// Both reload every attachment panel of the document afterwards.
bool RemoveAttachEntries(DDDoc doc, const QList<YSAttachItem>& entries);
bool RestoreAttachEntries(DDDoc doc, const QList<YSAttachItem>& entries);

void InitAttachmentUndoHandler();
DVUndoHandler GetAttachmentUndoHandler();
// One undo step over a new history (held by the record); false when the
// document refused it.
bool RecordAttachUndo(DVDoc doc, int32_t oper, DDDoc pdDoc, const QList<YSAttachItem>& entries);

// Every attachment panel of the document reloads, except skip; nothing
// until the panel installs its procedure.
using AttachPanelsReloadProc = void (*)(DDDoc doc, void* skip);
void SetAttachPanelsReloadProc(AttachPanelsReloadProc proc);
void ReloadAllAttachPanels(DDDoc doc, void* skip = nullptr);
