/*
 * Answers policy questions, some with constants and some from the annotation or the document's
 * form, and offers a save after security settings change. That prompt finds a target path, picks
 * the save flags by the form's signature flags and hands both to DVDocSaveToFile.
 */
#include "ProductPrivate/ProductPrivate.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/YuFileDialog.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

namespace {

const int32_t kSigFlagsSignaturesExist = 1;
const int32_t kSigFlagsAppendOnly = 2;
// An incremental save keeps existing signatures valid.
const uint16_t kSaveKeepingSignatures = DD_SAVE_FORCE_INCREMENTAL;
const uint16_t kSaveFull =
    DD_SAVE_FULL | DD_SAVE_LINEARIZE | DD_SAVE_BINARY | DD_SAVE_COLLECT_GARBAGE;
const int32_t kAlertQuestion = 4;

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

bool isPortfolioMember(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry && registry->hostingPackageOf(doc);
}

// Owned: release with DUFileSysReleasePath. Null when there is none or the
// user cancelled.
DUPathName saveTarget(DVDoc doc)
{
  // A document that is not temporary is saved to the path of its own file, without a dialog.
  if (!DVDocIsTemp(doc)) {
    DUPathName path = nullptr;
    CallInEngineFrame([&] {
      if (DUFile file = DDDocGetFile(DVDocGetDDDoc(doc)))
        path = DUFileAcquirePathName(file);
    });
    return path;
  }
  // A temporary document hosted in a package gets no target, so the prompt ends without saving.
  if (isPortfolioMember(doc))
    return nullptr;
  DUText savePath = DVDocGetSavePathName(doc);
  // The text is converted before it is destroyed, as the dialog needs the string afterwards.
  const QString proposed = NSStringFromASText(savePath);
  if (savePath)
    nASTextDestroy(savePath);
  DUPathName chosen = nullptr;
  const QString filter = text("file_filter_pdf") + QStringLiteral("|pdf");
  if (!YuSaveFileDialog(filter, QString(), proposed, &chosen, 0))
    return nullptr;
  return chosen;
}

} // namespace

namespace PRODUCT_PRIVATE {

bool CanModifyDocProperty()
{
  return true;
}

bool HasSecuritySetting()
{
  return true;
}

bool SecurityDlgNeedPermissionPwd()
{
  return true;
}

bool IsSelectToolLimited()
{
  return false;
}

bool SelectToolLimitCanOperateAnnot(DDAnnot annot)
{
  // The subtype is an atom, so each limited name is turned into one before comparing.
  const DUAtom subtype = nPDAnnotGetSubtype(annot);
  for (const char* limited : {"Widget", "Movie", "Screen", "3D"}) {
    if (subtype == DUAtomFromString(limited))
      return false;
  }
  return true;
}

bool IsThereSignatures(DDDoc doc, int16_t appendOnly)
{
  int32_t flags = 0;
  // A null document or a failed engine call counts as unsigned. A form that is no dictionary
  // leaves flags at 0, with the same answer.
  if (!doc || !CallInEngineFrame([&] {
        DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
        DabObj form = DabDictGet(root, DUAtomFromString("AcroForm"));
        if (DabObjGetType(form) == DAB_T_DICT)
          flags = DabIntegerValue(DabDictGet(form, DUAtomFromString("SigFlags")));
      }))
    return false;
  if (!(flags & kSigFlagsSignaturesExist))
    return false;
  // SigFlags 3 answers true either way, while 1 answers true only when appendOnly is 0.
  return appendOnly == 0 || (flags & kSigFlagsAppendOnly);
}

void AlertSetSecurityTip(DVDoc doc)
{
  const int16_t answer = AVAlertString(kAlertQuestion, text("IDS_SECURITY_CHANGE_TIP"),
                                       text("IDS_SECURITY_SETTING_SAVE_NOW"),
                                       text("IDS_SECURITY_SETTING_SAVE_LATER"), QString(), 0);
  // Answer 1 is the save-now button; anything else leaves the document unsaved.
  if (answer != 1 || !doc)
    return;
  DUPathName target = saveTarget(doc);
  if (!target)
    return;
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  // Both signature bits are needed here: SigFlags 3 selects the incremental save, 0 the full one.
  params.saveFlags = IsThereSignatures(DVDocGetDDDoc(doc), 1) ? kSaveKeepingSignatures : kSaveFull;
  params.newPath = target;
  params.monitor = DVAppGetDocProgressMonitor(&params.monitorData);
  DVDocSaveToFile(doc, &params);
  // saveTarget passed on ownership of the path, so it is released whatever the save's result.
  nASFileSysReleasePath(nullptr, target);
}

} // namespace PRODUCT_PRIVATE
