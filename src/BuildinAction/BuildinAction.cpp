/*
 * Registers the built-in action types with the viewer and the engine, one init function per type,
 * then installs the named-destination resolver and the procedure that creates GoTo actions.
 */
#include "BuildinAction/BuildinAction.h"

#include "BuildinAction/GotoAction.h"
#include "BuildinAction/LaunchAction.h"
#include "BuildinAction/NamedAction.h"
#include "BuildinAction/RemoteAction.h"
#include "BuildinAction/URIAction.h"
#include "BuildinAction/YSActGoToDlg.h"
#include "BuildinAction/YuDestination.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/DVPageViewDest.h"

#include <folvane/dd.h>
#include <folvane/du.h>

void RegisterBuildinActionHandler(const char* type, const char* uiNameKey,
                                  const _t_DVActionHandlerProcs* procs,
                                  const _t_DDActionHandler* engine)
{
  // Either record may be null and its half is then skipped; uiNameKey is looked up only when procs
  // is given. The name is encoded for the application's language, and its text object is destroyed
  // only after the registration call has used it.
  if (procs) {
    DUText name = ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(uiNameKey)));
    DVAppRegisterActionHandler(procs, nullptr, type,
                               DUTextGetEncoded(name, DVAppGetLanguageEncoding()));
    DUTextDestroy(name);
  }
  if (engine)
    DDRegisterActionHandler(engine);
}

void InitBuildinAction()
{
  InitGotoAction();
  InitGotoEAction();
  InitGotoRAction();
  InitURIAction();
  InitLaunchAction();
  InitNamedAction();
  DVPageViewSetNamedDestResolver(&YuGetResolvePDViewDest);
  DVSetCreateGoToActionProc(&YSActGoToDlg::CreateGoToAction);
}
