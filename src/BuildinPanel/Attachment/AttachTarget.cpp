/*
 * Names, finds, opens and saves back documents that sit inside other documents as attachments. A
 * YSAttachTarget holds the outermost file's path and one step per level: posAry[0] is the entry in
 * that file, posAry[1] an entry in the attachment it leads to. FindAttachDoc looks for a level the
 * viewer already shows, so that the export and open functions need fewer temporary copies.
 * PDDocSaveWithAttachTargetFrom goes the other way, importing each child into its parent up to the
 * outermost file. Both walks declare their document handles outside CallInEngineFrame, so they can
 * still be closed after a raise.
 */
#include "BuildinPanel/Attachment/AttachTarget.h"

#include "BuildinAction/YuDestination.h"
#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/AttachLevelWriter.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Common/CanonicalPath.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YuAnnot.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DVAPI/YuUserContext.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstring>
#include <utility>

namespace {

AttachPanelUpdateProc gPanelUpdate = nullptr;

struct DocSearch {
  const YSAttachTarget* target;
  int32_t level;
  YSDoc* found;
};

DUBool matchLevel(DVDoc handle, void* clientData)
{
  auto* search = static_cast<DocSearch*>(clientData);
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  // Returning 1 lets the enumeration go on; 0 stops it at the first match.
  if (!doc || !doc->isAttached())
    return 1;
  const YSAttachTarget& own = doc->getAttachTarget();
  // Letter case counts, but one file reached through a link or a relative
  // spelling is one container: two copies of it would overwrite each other.
  if (own.posAry.size() != size_t(search->level) + 1 ||
      !YuIsSamePath(own.strPathContainerDoc, search->target->strPathContainerDoc))
    return 1;
  for (int32_t i = 0; i <= search->level; ++i) {
    if (!AttachPosEqual(&own.posAry[i], &search->target->posAry[i]))
      return 1;
  }
  search->found = doc;
  return 0;
}

// The deepest level already open, from level from upwards: its document,
// or null with level -1.
YSDoc* deepestOpen(const YSAttachTarget* target, int32_t* level, int32_t from)
{
  // With from = 1, level 1 is tried before level 0: the deeper the open document, the fewer levels
  // need exporting. A negative from searches nothing.
  for (int32_t i = from; i >= 0; --i) {
    if (YSDoc* doc = FindAttachDoc(target, i)) {
      *level = i;
      return doc;
    }
  }
  *level = -1;
  return nullptr;
}

DDDoc openFile(const QString& path, DUBool repair, DDAuthProcEx auth = nullptr)
{
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  return DDDocOpenEx(enginePath.get(), nullptr, auth, nullptr, repair);
}

QString exportName(QString name)
{
  if (QFileInfo(name).isAbsolute())
    name = QFileInfo(name).fileName();
  return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

// Base without "/" and NUL at either end, shortened so that base, full
// stop and extension fit in 255 characters.
QString entryFileName(const QString& name)
{
  if (name.isEmpty())
    return QStringLiteral("Untitled");
  const QString extension = AttachExtension(name);
  // The extension and its full stop are cut off: /notes.txt with extension txt leaves /notes, and
  // the loops below make that notes.
  QString base = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
  auto trimmed = [](QChar c) { return c == QLatin1Char('/') || c == QChar(0); };
  while (!base.isEmpty() && trimmed(base.front()))
    base.remove(0, 1);
  while (!base.isEmpty() && trimmed(base.back()))
    base.chop(1);
  // A name of slashes only would leave no file name at all.
  if (extension.isEmpty())
    return base.isEmpty() ? QStringLiteral("Untitled") : base.left(255);
  // With a three-letter extension the base is cut to 254 - 3 = 251 characters, and 251 + 1 + 3
  // gives 255. qMax keeps the length from going negative, which left() would take as the whole
  // string.
  if (base.size() + 1 + extension.size() > 255)
    base = base.left(qMax(0, 254 - int(extension.size())));
  return base + QLatin1Char('.') + extension;
}

QString exportToTemp(DabObj fileSpec, const QString& name)
{
  const QString path = YuGetTempFilePath(name);
  if (path.isEmpty())
    return {};
  const DUOwnedPath enginePath(ASPathNameFromString(path));
  if (!ExportAttachToFile(fileSpec, enginePath.get())) {
    // A half-written copy would pass for the attachment.
    QFile::remove(path);
    return {};
  }
  return path;
}

void closeQuietly(DDDoc doc)
{
  if (doc)
    CallInEngineFrame([&] { DDDocClose(doc); });
}

} // namespace

std::optional<YSAttachTarget> ConstructAttachTarget(YSDoc* doc, const YSAttachItem* item)
{
  if (!doc || !item)
    return std::nullopt;
  // A copy, so the step added below does not change doc's own target. If doc is itself an
  // attachment, the copy already holds the steps to it; an empty path makes doc the outermost
  // container.
  YSAttachTarget target = doc->getAttachTarget();
  if (target.strPathContainerDoc.isEmpty())
    target.strPathContainerDoc = doc->getFilePath();
  YSAttachPosInfo step;
  // An annotation is named by page and index, any other entry by its key alone.
  if (item->isAnnot()) {
    step.pageNum = item->pageOfAnnot();
    step.annotIndex = item->indexOfAnnot();
  } else {
    step.key = item->key();
  }
  target.posAry.push_back(step);
  return target;
}

void SetAttachPosToDoc(YSDoc* newDoc, YSDoc* containerDoc, const YSAttachItem* item)
{
  if (!newDoc)
    return;
  if (const auto target = ConstructAttachTarget(containerDoc, item))
    newDoc->setAttachTarget(*target);
}

YSDoc* FindAttachDoc(const YSAttachTarget* target, int32_t level)
{
  if (!target || level < 0 || size_t(level) >= target->posAry.size())
    return nullptr;
  DocSearch search{target, level, nullptr};
  QCoreApplication* app = QCoreApplication::instance();
  // The search runs on the application's thread. A blocking queued call from that thread to itself
  // would deadlock, so it is used only from others; the caller waits, which keeps the reference to
  // search valid.
  if (app && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        app, [&search] { DVAppEnumDocs(matchLevel, &search); }, Qt::BlockingQueuedConnection);
  } else {
    DVAppEnumDocs(matchLevel, &search);
  }
  return search.found;
}

void PosInfoFromTarget(DDDoc doc, DabObj targetDict, YSAttachPosInfo* pos)
{
  // A string in N names the entry by key, and P and A are then not looked at. The bytes are taken
  // with their length, as a key may hold zero bytes.
  DabObj name = DabDictGet(targetDict, DUAtomFromString("N"));
  if (DabObjGetType(name) == DAB_T_STRING) {
    int32_t length = 0;
    const char* bytes = DabStringValue(name, &length);
    pos->key = length > 0 ? QByteArray(bytes, length) : QByteArray();
    return;
  }
  DabObj page = DabDictGet(targetDict, DUAtomFromString("P"));
  if (DabObjGetType(page) == DAB_T_INTEGER) {
    pos->pageNum = DabIntegerValue(page);
  } else if (DabObjGetType(page) == DAB_T_STRING) {
    int32_t length = 0;
    const char* bytes = DabStringValue(page, &length);
    DDViewDest dest = YuGetResolvePDViewDest(doc, bytes, length);
    if (!DDViewDestIsValid(dest))
      DURaise(0);
    int32_t number = -1;
    DDViewDestGetAttr(dest, &number, nullptr, nullptr, nullptr);
    pos->pageNum = number;
  }
  DabObj annot = DabDictGet(targetDict, DUAtomFromString("A"));
  if (DabObjGetType(annot) == DAB_T_INTEGER) {
    pos->annotIndex = DabIntegerValue(annot);
    return;
  }
  // A string in A is matched against the NM names of the page's annotations; any other type here
  // leaves wanted null and ends in the raise below.
  const QString wanted =
      DabObjGetType(annot) == DAB_T_STRING ? NSStringFromCosString(annot) : QString();
  DDPage pdPage = DDDocAcquirePage(doc, pos->pageNum);
  int32_t found = -1;
  // The search has its own frame so that the page is released before the error goes on to the
  // caller; a raise straight out of the loop would skip DDPageRelease.
  const bool ok = CallInEngineFrame([&] {
    const int32_t count = YuPageGetNumShownAnnots(pdPage);
    for (int32_t i = 0; i < count && found < 0; ++i) {
      DabObj nm = DabDictGet(DDAnnotGetDabObj(DDPageGetAnnot(pdPage, i)), DUAtomFromString("NM"));
      if (DabObjGetType(nm) == DAB_T_STRING && NSStringFromCosString(nm) == wanted)
        found = i;
    }
  });
  DDPageRelease(pdPage);
  if (!ok || found < 0 || DabObjGetType(annot) != DAB_T_STRING)
    DURaise(0);
  pos->annotIndex = found;
}

std::optional<YSAttachTarget> EmbedPathToAttachTarget(const _t_DVEmbedFilePath* path)
{
  if (!path)
    return std::nullopt;
  YSAttachTarget target;
  target.strPathContainerDoc = NSStringFromASPath(path->fileSys, path->containerPath);
  // A null levels array gives a target without steps, which stands for the container file itself.
  for (int32_t i = 0; i < path->levelCount && path->levels; ++i) {
    const _t_DVEmbedFileLevel& level = path->levels[i];
    YSAttachPosInfo step;
    step.pageNum = level.pageNum;
    step.annotIndex = level.annotIndex;
    if (level.key && level.keyLength > 0)
      step.key = QByteArray(level.key, level.keyLength);
    target.posAry.push_back(step);
  }
  return target;
}

_t_DVEmbedFilePath* GetEmbedFilePathFromTarget(const YSAttachTarget* target)
{
  if (!target)
    return nullptr;
  auto* record = static_cast<_t_DVEmbedFilePath*>(DUmalloc(sizeof(_t_DVEmbedFilePath)));
  // Zeroed so that a target without steps keeps a null levels array; the levels are zeroed below
  // for the same reason, as one without a key needs a null pointer and length 0.
  std::memset(record, 0, sizeof *record);
  record->containerPath = ASPathNameFromString(target->strPathContainerDoc);
  record->levelCount = int32_t(target->posAry.size());
  if (record->levelCount > 0) {
    const size_t bytes = sizeof(_t_DVEmbedFileLevel) * size_t(record->levelCount);
    record->levels = static_cast<_t_DVEmbedFileLevel*>(DUmalloc(bytes));
    std::memset(record->levels, 0, bytes);
  }
  for (int32_t i = 0; i < record->levelCount; ++i) {
    const YSAttachPosInfo& step = target->posAry[i];
    _t_DVEmbedFileLevel& level = record->levels[i];
    level.pageNum = step.pageNum;
    level.annotIndex = step.annotIndex;
    if (!step.key.isEmpty()) {
      // One byte more for a closing zero, which keyLength leaves out: a five-byte key takes six
      // bytes and reports 5.
      level.key = static_cast<char*>(DUmalloc(size_t(step.key.size()) + 1));
      std::memcpy(level.key, step.key.constData(), size_t(step.key.size()));
      level.key[step.key.size()] = 0;
      level.keyLength = int32_t(step.key.size());
    }
  }
  return record;
}

QString ExportAttachTargetToTempFile(DDDoc doc, const YSAttachTarget* target, int32_t level)
{
  if (!doc || !target || level < 0 || size_t(level) >= target->posAry.size())
    return {};
  // A level the viewer shows is answered with the path of its own file. No second copy is written,
  // and the caller must not take the result for a fresh one.
  if (YSDoc* open = FindAttachDoc(target, level))
    return open->getFilePath();
  DabObj fileSpec = GetFSObjByPos(doc, &target->posAry[level]);
  return exportToTemp(fileSpec, exportName(GetFileNameFromFSObj(fileSpec)));
}

QString ExportAttachItemToTempFile(YSDoc* doc, const YSAttachItem* item)
{
  if (!doc || !item)
    return {};
  if (const auto target = ConstructAttachTarget(doc, item)) {
    if (YSDoc* open = FindAttachDoc(&*target, int32_t(target->posAry.size()) - 1))
      return open->getFilePath();
  }
  return exportToTemp(item->fileSpec(), entryFileName(item->name()));
}

DDDoc ExportAttachItemToDoc(DDDoc doc, const YSAttachItem* item)
{
  if (!doc || !item)
    return nullptr;
  if (YSDoc* viewerDoc = YSDoc::fromDVDoc(DVDocFromDDDoc(doc))) {
    if (const auto target = ConstructAttachTarget(viewerDoc, item)) {
      if (YSDoc* open = FindAttachDoc(&*target, int32_t(target->posAry.size()) - 1)) {
        // Opening its file again answers the viewer's document, counted
        // once more for the caller.
        DDDoc shown = nullptr;
        CallInEngineFrame([&] { shown = openFile(open->getFilePath(), 1); });
        return shown;
      }
    }
  }
  const QString name = item->name();
  const QString path =
      exportToTemp(item->fileSpec(), name.isEmpty() ? QStringLiteral("Untitled") : name);
  if (path.isEmpty())
    return nullptr;
  DDDoc opened = nullptr;
  // The engine may raise before the delete flag is set, so after a failure the file is removed by
  // hand.
  if (!CallInEngineFrame([&] {
        opened = openFile(path, 1, &DVAuthOpen);
        // Each walk of a portfolio opens every member: kept copies would
        // pile up in the temporary folder, which nothing empties.
        DDDocSetFlags(opened, DD_DOC_DELETE_ON_CLOSE);
      })) {
    closeQuietly(opened);
    QFile::remove(path);
    return nullptr;
  }
  return opened;
}

DDDoc PDDocOpenFromAttachTarget(const YSAttachTarget* target, DUBool repair)
{
  if (!target)
    return nullptr;
  const size_t n = target->posAry.size();
  int32_t openLevel = -1;
  // For three steps with level 0 open, openLevel is 0 and step starts at 1, so only posAry[1] and
  // posAry[2] are exported. With nothing open, openLevel is -1 and step starts at 0 in the
  // container file.
  YSDoc* open = deepestOpen(target, &openLevel, int32_t(n) - 1);
  size_t step = size_t(openLevel + 1);
  QString current = open ? open->getFilePath() : target->strPathContainerDoc;
  YuEnsureSecurityScope(current, 1);
  DDDoc result = nullptr;
  DDDoc level = nullptr;
  const bool ok = CallInEngineFrame([&] {
    for (;;) {
      level = openFile(current, repair);
      if (!level)
        return;
      // Only the container file must outlive its document; the files of deeper levels are exported
      // copies that go on close.
      if (!YuIsSamePath(current, target->strPathContainerDoc))
        DDDocSetFlags(level, DD_DOC_DELETE_ON_CLOSE);
      // All steps are taken, and ownership passes from level to result. A target without steps
      // gets here on the first pass and answers the container file.
      if (step >= n) {
        result = level;
        level = nullptr;
        return;
      }
      const QString next = ExportAttachTargetToTempFile(level, target, int32_t(step));
      DDDocClose(level);
      level = nullptr;
      if (next.isEmpty())
        return;
      current = next;
      ++step;
    }
  });
  if (!ok) {
    closeQuietly(level);
    closeQuietly(result);
    return nullptr;
  }
  return result;
}

bool PDDocSaveWithAttachTarget(DDDoc doc, const YSAttachTarget* target)
{
  return PDDocSaveWithAttachTargetFrom(doc, target, false);
}

bool PDDocSaveWithAttachTargetFrom(DDDoc doc, const YSAttachTarget* target, bool docShown)
{
  if (!doc || !target)
    return false;
  const size_t n = target->posAry.size();
  if (n == 0)
    return false;
  int32_t openLevel = -1;
  // When the viewer shows doc, the search starts one level above it, or it would find doc itself.
  // With two steps that leaves level 0 alone; with one step nothing is searched.
  YSDoc* open = deepestOpen(target, &openLevel, int32_t(n) - (docShown ? 2 : 1));
  if (size_t(openLevel + 1) == n)
    return true;

  // Each container from the deepest open level (or the container file) to
  // the parent of doc, with the step inside it that leads one level down.
  struct Node {
    DDDoc pdDoc;
    const YSAttachPosInfo* pos;
  };
  // Ordered from the outermost inwards. With three steps and level 0 open, nodes[0] is the
  // document of level 0 with posAry[1], and nodes[1] that of level 1 with posAry[2].
  std::vector<Node> nodes;
  QString current = open ? open->getFilePath() : target->strPathContainerDoc;
  bool opened = CallInEngineFrame([&] {
    for (size_t step = size_t(openLevel + 1); step < n; ++step) {
      // A container with a password asks for it here: without, the edit
      // could never reach an encrypted container.
      DDDoc level = openFile(current, 0, &YSDoc::DefaultPDAuthProcEx);
      if (!level)
        DURaise(DU_ERR_BAD_PARAMETER);
      // Stored before the checks below can raise, so that the cleanup finds and closes it.
      nodes.push_back({level, &target->posAry[step]});
      if (!YuIsSamePath(current, target->strPathContainerDoc))
        DDDocSetFlags(level, DD_DOC_DELETE_ON_CLOSE);
      // A rights-protected container is never written into.
      else if (YuIsDRPEncrypted(level))
        DURaise(DU_ERR_BAD_PARAMETER);
      if (step + 1 == n)
        break;
      current = ExportAttachTargetToTempFile(level, target, int32_t(step));
      if (current.isEmpty())
        DURaise(DU_ERR_BAD_PARAMETER);
    }
  });

  DDDoc child = doc;
  size_t pending = nodes.size();
  bool written = opened;
  // Runs from the innermost parent outwards: save the child, import its file into the parent, then
  // treat the parent as the next child.
  while (written && pending > 0) {
    const Node& node = nodes[pending - 1];
    written = CallInEngineFrame([&] {
      // The viewer's own save has just written the document it shows.
      if (!(docShown && child == doc))
        AttachLevelWrite(child);
      const QString childPath = NSStringFromPDDoc(child);
      const DUOwnedPath childFile(ASPathNameFromString(childPath));
      // The import works from the child's file, so it must come after the save above and before
      // the child is closed, which deletes a temporary file.
      DabObj fresh = ImportAttachFile(DDDocGetDabDoc(node.pdDoc), childFile.get());
      DabObj old = GetFSObjByPos(node.pdDoc, node.pos);
      // A refused import fails the save-back rather than report it written.
      if (DabObjGetType(fresh) != DAB_T_DICT || DabObjGetType(old) != DAB_T_DICT)
        DURaise(DU_ERR_BAD_PARAMETER);
      const DUAtom ef = DUAtomFromString("EF");
      // Only the embedded file streams are exchanged. The old dictionary stays in place with its
      // other entries, so whatever refers to it still does.
      DabDictPut(old, ef, DabDictGet(fresh, ef));
      DDDocSetFlags(node.pdDoc, DD_DOC_MODIFIED);
    });
    // doc belongs to the caller and stays open; the containers were opened here and are closed
    // once imported.
    if (child != doc)
      closeQuietly(child);
    child = node.pdDoc;
    --pending;
  }
  if (!written) {
    // Nothing reached the outermost file: close what is still open.
    for (size_t i = 0; i < pending; ++i)
      closeQuietly(nodes[i].pdDoc);
    // The failed pass had already moved child to its container and lowered pending, so the loop
    // above does not reach this one.
    if (child != doc && pending < nodes.size())
      closeQuietly(child);
    return false;
  }
  // The outermost level: a document the viewer shows keeps the change for
  // its own save; otherwise its file is written, or the edit would be lost.
  DDDoc outer = nodes.front().pdDoc;
  bool ok = true;
  if (DVDoc shown = DVDocFromDDDoc(outer)) {
    AVDocUpdateAttachPanelItem(shown, GetFSObjByPos(outer, nodes.front().pos));
  } else {
    ok = CallInEngineFrame([&] { AttachLevelWrite(outer); });
  }
  closeQuietly(outer);
  return ok;
}

AttachPanelUpdateProc SetAttachPanelUpdateProc(AttachPanelUpdateProc proc)
{
  return std::exchange(gPanelUpdate, proc);
}

void AVDocUpdateAttachPanelItem(DVDoc doc, DabObj fileSpec)
{
  if (gPanelUpdate && doc)
    gPanelUpdate(doc, fileSpec);
}
