/*
 * Embeds chosen files as attachments of a document and keeps undo and the attachment panels in
 * step. The menu path checks permission, asks for files, adds them and reloads the panels;
 * AddAttachmentFiles can also be called directly and checks the engine's authorization itself.
 */
#include "BuildinPanel/Attachment/AttachAdd.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/YSAttachHistory.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/YuFileDialog.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QByteArray>
#include <QString>

namespace {

constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermModify = 4;

} // namespace

bool AttachmentDocAuthorized(DDDoc doc)
{
  // Stays false when the engine raises, so an error counts as not authorized.
  bool ok = false;
  CallInEngineFrame([&] { ok = doc && DDDocFilterAuthorize(doc); });
  return ok;
}

bool AttachmentsAddable(DVDoc doc)
{
  return doc && DVDocPermRequest(doc, kPermObjDoc, kPermModify);
}

QList<YSAttachItem> AddAttachmentFiles(DVDoc doc, const DUPathName* paths, uint16_t count,
                                       bool* finished)
{
  QList<YSAttachItem> added;
  *finished = true;
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  // finished is still true here: being refused or given no files adds nothing but is not an engine
  // failure.
  if (!paths || count == 0 || !AttachmentDocAuthorized(pd))
    return added;
  *finished = CallInEngineFrame([&] {
    DDNameTree tree = GetEFNameTree(pd, 1);
    DabDoc dabDoc = DDDocGetDabDoc(pd);
    for (uint16_t i = 0; i < count; ++i) {
      // Asked anew for each file, because the entry put in the previous turn has used up its key.
      // A file skipped below leaves its key to the next one.
      const QByteArray key = GetAttachNextKey(tree).toUtf8();
      if (key.isEmpty())
        continue;
      DabObj spec = ImportAttachFile(dabDoc, paths[i]);
      if (DabObjGetType(spec) == DAB_T_NULL)
        continue;
      DDNameTreePut(tree, DabNewString(dabDoc, 0, key.constData(), int32_t(key.size())), spec);
      // Appended only after the tree has the entry, so the list names nothing that isn't embedded.
      added.append(YSAttachItem(spec, key.constData(), int32_t(key.size())));
    }
  });
  // The undo step covers the whole batch, and is recorded only when every file was gone through
  // and at least one was added.
  if (*finished && !added.isEmpty())
    RecordAttachUndo(doc, YSAttachHistory::kAdd, pd, added);
  return added;
}

void AddAttachmentsToDocument(DVDoc doc)
{
  if (!AttachmentsAddable(doc))
    return;
  ChooseAttachmentFiles([doc](const DUPathName* paths, uint16_t count) {
    bool finished = true;
    // Reloads after an engine error even if the list is empty, since the document may already have
    // been changed.
    if (!AddAttachmentFiles(doc, paths, count, &finished).isEmpty() || !finished)
      ReloadAllAttachPanels(DVDocGetDDDoc(doc));
  });
}
