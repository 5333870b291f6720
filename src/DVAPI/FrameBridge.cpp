/*
 * Joins the window frame to alerts, menus, the document view and the update plug-in. Menu and
 * dialog calls go through a table of procedures that is empty until installed, and an empty slot
 * answers null or false. The temporary active document is shared state: it is set from a frame,
 * read through the getters and must be cleared before that frame goes away.
 */
#include "DVAPI/FrameBridge.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVFrame.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

namespace {

bool g_bUseTempActiveDoc = false;
DVDoc g_TempActiveDoc = nullptr;
// The frame outlives one validation pass, which is all this spans.
DVFrame* g_TempActiveFrame = nullptr;

YSFrameBridgeProcs gProcs;

using UpdateEntry = void (*)(DUBool automatic);

// The caller owns the text and must destroy it, as FrameShouldClose does with its three.
DUText textOfKey(const char* key)
{
  return DUTextFromEncoded(LocalizedString::Lookup(QString::fromLatin1(key)).toUtf8().constData(),
                           2);
}

} // namespace

void YSSetFrameBridgeProcs(const YSFrameBridgeProcs& procs)
{
  gProcs = procs;
}

bool FrameShouldClose(DVFrame* frame)
{
  if (!frame)
    return false;
  // No question is asked when the preference is set or the frame holds fewer than two documents.
  if (DVAlertGetPref("MTCloseFile") != 0 || frame->numDocs() < 2)
    return true;
  _t_DVAlertParams params{};
  params.size = 136;
  params.iconType = 2;
  params.message = textOfKey("frame_close_confirm");
  params.beep = 1;
  params.buttonSet = 4;
  params.button1Shown = 1;
  params.button1Title = textOfKey("frame_close_confirm_button1");
  params.button2Shown = 1;
  params.button2Title = textOfKey("frame_close_confirm_button2");
  params.checkBoxShown = 1;
  const int16_t answer = DVAlertWithParams(&params);
  const bool ticked = params.checkBoxState != 0;
  // The alert uses these texts while it runs, so they are destroyed only after it has returned.
  DUTextDestroy(params.message);
  DUTextDestroy(params.button1Title);
  DUTextDestroy(params.button2Title);
  if (answer == 1) {
    // The tick counts only together with answer 1; ticking the box and choosing button 2 stores
    // nothing.
    if (ticked)
      DVAlertSetPref("MTCloseFile", 1);
    return true;
  }
  // Only the current tab closes, so the frame must stay and the result is still false.
  if (answer == 2)
    frame->closeCurrentTab();
  return false;
}

void* GetTabBarMenu()
{
  return gProcs.tabBarPopupMenu ? gProcs.tabBarPopupMenu() : nullptr;
}

void* GetPropertyDialog(int32_t create)
{
  return gProcs.propertyDialog ? gProcs.propertyDialog(nullptr, (create & 0xFF) != 0) : nullptr;
}

bool AVMenuBarPerformKeyEquivalent(const QKeyEvent& event)
{
  return gProcs.menubarPerformKeyEquivalent && gProcs.menubarPerformKeyEquivalent(event);
}

void AVAlertInvalidPage(const QString& pageText)
{
  QString text = LocalizedString::Lookup(QStringLiteral("error_pagenum_not_exist"));
  // Only the first placeholder is replaced; a text without one is shown unchanged.
  const qsizetype at = text.indexOf(QStringLiteral("%@"));
  if (at >= 0)
    text.replace(at, 2, pageText);
  AVAlertNoteString(text);
}

bool AlertConfirmString(const QString& message)
{
  return AVAlertConfirmString(message);
}

void SetTempActiveDoc(DVFrame* frame)
{
  if (!frame)
    return;
  // The flag is kept apart from the document because the frame's current document may be null. The
  // document is read once here, so a later change of tab is not noticed until the next call.
  g_bUseTempActiveDoc = true;
  g_TempActiveDoc = frame->currentDocument();
  g_TempActiveFrame = frame;
}

void ClearTempActiveDoc()
{
  g_bUseTempActiveDoc = false;
  g_TempActiveDoc = nullptr;
  g_TempActiveFrame = nullptr;
}

bool YuUseTempActiveDoc()
{
  return g_bUseTempActiveDoc;
}

DVDoc YuGetTempActiveDoc()
{
  return g_TempActiveDoc;
}

QWidget* YuGetTempActiveFrameWnd()
{
  // The window is asked for at each call, so the frame must still exist then.
  return g_bUseTempActiveDoc && g_TempActiveFrame ? g_TempActiveFrame->window() : nullptr;
}

void CheckForUpdate()
{
  // Looked up on every call: a kept table would outlive the plug-in that
  // serves it.
  HFT updateHFT = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Update"), 1);
  if (!updateHFT || !updateHFT[1])
    return;
  reinterpret_cast<UpdateEntry>(updateHFT[1])(0);
}

// The leading :: picks the free function; without it the method would call itself without end.
void UpdateProxy::CheckForUpdate()
{
  ::CheckForUpdate();
}

void UpdateAttachmentPanelIcon(DVDoc doc, bool hint)
{
  // The button is refreshed even without a hint; the attachment check runs only when hint is true.
  if (DVDocViewHost* host = doc ? DVCurrentDocViewHost() : nullptr)
    host->updateAttachmentPanelIcon(doc, hint && CheckNeedUpdateAttachmentPanelIcon(doc));
}

bool CheckNeedUpdateAttachmentPanelIcon(DVDoc doc)
{
  if (!doc || DVDocIsExternal(doc))
    return false;
  DDDoc pdDoc = DVDocGetDDDoc(doc);
  return pdDoc && YuHasAttachFile(pdDoc) && !YuPDDocIsPackage(pdDoc);
}
