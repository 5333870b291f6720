/*
 * Undoes and redoes the adding and deleting of attachments. RecordAttachUndo wraps the entries in
 * a reference-counted YSAttachHistory and hands it to the undo list with one shared handler, whose
 * callbacks fetch the history back from the undo record and pass its entries to applyEntries.
 * Entries with undo data go through the annotation services table; the others are put into or
 * taken out of a name tree by their key. Afterwards the installed reload procedure refreshes the
 * document's panels.
 */
#include "BuildinPanel/Attachment/YSAttachHistory.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVSelectionDoc.h"
#include "History/AttachUndoTitle.h"
#include "History/DVUndo.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

namespace {

// Entries of the annotation services table used here.
constexpr int kAnnotRedoOrRestore = 1;
// These indexes must stay paired with the procedure types below, since entry() casts a slot
// without checking its signature.
constexpr int kAnnotRelease = 3;
using RedoOrRestoreProc = DUBool (*)(DUBool restore, void* data);
using ReleaseProc = void (*)(void* data);

AttachPanelsReloadProc gReload = nullptr;
_t_DVUndoHandler gHandler{};

// An absent table gives null just as an empty slot does, so callers test a single pointer.
template <class Proc> Proc entry(HFT table, int n)
{
  return table ? reinterpret_cast<Proc>(table[n]) : nullptr;
}

YSAttachHistory* historyOf(DVUndo undo)
{
  return static_cast<YSAttachHistory*>(DVUndoGetData(undo));
}

// restore: put the entries back; else take them out again.
bool applyEntries(DDDoc doc, const QList<YSAttachItem>& entries, bool restore)
{
  if (!doc || entries.isEmpty())
    return false;
  bool complete = true;
  CallInEngineFrame([&] {
    HFT table = GetAnnotServices();
    auto annotProc = entry<RedoOrRestoreProc>(table, kAnnotRedoOrRestore);
    for (const YSAttachItem& item : entries) {
      // Undo data marks an annotation entry: it is handled by the services table alone and its key
      // is never looked at.
      if (item.getUndoData()) {
        if (!annotProc || !annotProc(restore ? 1 : 0, item.getUndoData()))
          complete = false;
        continue;
      }
      const QByteArray& key = item.key();
      if (key.isEmpty())
        continue;
      DDNameTree tree = GetEFNameTree(doc, 1);
      if (restore) {
        // The key string is created in the document that owns the tree, and its length is passed
        // along so that a key containing zero bytes stays whole.
        DabObj keyObj = DabNewString(DDDocGetDabDoc(doc), 0, key.constData(), int32_t(key.size()));
        DDNameTreePut(tree, keyObj, item.fileSpec());
      } else {
        DDNameTreeRemove(tree, key.constData(), int32_t(key.size()));
      }
    }
  });
  // One reload after the whole list, even when some entries failed, so the panels show what the
  // document now holds.
  ReloadAllAttachPanels(doc);
  return complete;
}

int16_t verify(DVUndo undo)
{
  return historyOf(undo) ? 1 : 0;
}

// Undoing an add, or redoing a delete, takes the entries out again; the
// other two put them back.
int16_t step(DVUndo undo, bool isUndo)
{
  const YSAttachHistory* history = historyOf(undo);
  if (!history)
    return 0;
  const int32_t oper = history->operation();
  // Other operations must be turned away here: in the comparison below, kNone would pass for a
  // delete.
  if (oper != YSAttachHistory::kAdd && oper != YSAttachHistory::kDelete)
    return 0;
  const bool takeOut = (oper == YSAttachHistory::kAdd) == isUndo;
  if (takeOut)
    RemoveAttachEntries(history->pdDoc(), history->attachments());
  else
    RestoreAttachEntries(history->pdDoc(), history->attachments());
  // An entry that could not be handled leaves the step in place: a false
  // answer would drop it and every step before it.
  return 1;
}

int16_t undoProc(DVUndo undo)
{
  return step(undo, true);
}

int16_t redoProc(DVUndo undo)
{
  return step(undo, false);
}

// Leaves title untouched when the record has no history or its operation is neither add nor
// delete.
void setTitle(DVUndo undo, DUText title, bool isUndo)
{
  const YSAttachHistory* history = historyOf(undo);
  if (!history)
    return;
  if (history->operation() == YSAttachHistory::kAdd)
    SetAttachUndoTitle(title, AttachUndoKind::kAdd, isUndo);
  else if (history->operation() == YSAttachHistory::kDelete)
    SetAttachUndoTitle(title, AttachUndoKind::kDelete, isUndo);
}

void undoTitle(DVUndo undo, DUText title)
{
  setTitle(undo, title, true);
}

void redoTitle(DVUndo undo, DUText title)
{
  setTitle(undo, title, false);
}

void releaseProc(DVUndo undo)
{
  if (YSAttachHistory* history = historyOf(undo))
    history->release();
}

void beginUndoRedo(DVDoc doc, DUBool)
{
  DVDocClearSelection(doc, 1);
}

} // namespace

YSAttachHistory::YSAttachHistory(int32_t oper, DDDoc doc, QList<YSAttachItem> attachments)
    : oper_(oper), pdDoc_(doc), attachments_(std::move(attachments))
{}

// Items are copied freely and do not own their undo data; this destructor is what releases it. Two
// histories over the same undo data would therefore release it twice.
YSAttachHistory::~YSAttachHistory()
{
  auto releaseData = entry<ReleaseProc>(GetAnnotServices(), kAnnotRelease);
  if (!releaseData)
    return;
  for (const YSAttachItem& item : attachments_) {
    if (item.getUndoData())
      releaseData(item.getUndoData());
  }
}

// The count starts at 1 for the creator, so a release without a matching retain deletes the
// object. It must come from new, and a caller must not touch it after giving up its hold.
void YSAttachHistory::release()
{
  if (--refs_ == 0)
    delete this;
}

HFT GetAnnotServices()
{
  HFT table = nullptr;
  CallInEngineFrame([&] { table = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Annot"), 1); });
  return table;
}

bool RemoveAttachEntries(DDDoc doc, const QList<YSAttachItem>& entries)
{
  return applyEntries(doc, entries, false);
}

bool RestoreAttachEntries(DDDoc doc, const QList<YSAttachItem>& entries)
{
  return applyEntries(doc, entries, true);
}

void InitAttachmentUndoHandler()
{
  gHandler.size = sizeof(_t_DVUndoHandler);
  gHandler.type = "AttachmentsHistory";
  gHandler.VerifyUndo = &verify;
  gHandler.Undo = &undoProc;
  gHandler.VerifyRedo = &verify;
  gHandler.Redo = &redoProc;
  gHandler.GetUndoTitle = &undoTitle;
  gHandler.GetRedoTitle = &redoTitle;
  gHandler.Release = &releaseProc;
  gHandler.BeginUndoRedo = &beginUndoRedo;
}

DVUndoHandler GetAttachmentUndoHandler()
{
  // A size of zero means the handler has not been filled in yet, so an earlier
  // InitAttachmentUndoHandler call is optional. The returned pointer refers to a static and stays
  // valid for undo records.
  if (!gHandler.size)
    InitAttachmentUndoHandler();
  return &gHandler;
}

bool RecordAttachUndo(DVDoc doc, int32_t oper, DDDoc pdDoc, const QList<YSAttachItem>& entries)
{
  if (!doc || entries.isEmpty())
    return false;
  // The record's hold; the list releases it through the handler.
  auto* history = new YSAttachHistory(oper, pdDoc, entries);
  return DVUndoNew(doc, GetAttachmentUndoHandler(), history) != nullptr;
}

// Passing null switches reloading off again, as ReloadAllAttachPanels checks the pointer on each
// call.
void SetAttachPanelsReloadProc(AttachPanelsReloadProc proc)
{
  gReload = proc;
}

void ReloadAllAttachPanels(DDDoc doc, void* skip)
{
  if (gReload && doc)
    gReload(doc, skip);
}
