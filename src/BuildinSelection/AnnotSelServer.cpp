#include "BuildinSelection/AnnotSelServer.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionServer.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

const AnnotSelData* selOf(void* data)
{
  return static_cast<const AnnotSelData*>(data);
}

// Tells the handler of the annotation's subtype, once per page view of the
// document, through the chosen procedure; nothing when the handler lacks
// it. False when the engine raised.
bool notifyHandler(DVDoc doc, void* data, DVAnnotNotifySelectionProc _t_DVAnnotHandler::*slot)
{
  if (!data)
    return true;
  const DDAnnot annot = selOf(data)->annot;
  return CallInEngineFrame([&] {
    DVAnnotHandler handler = DVAppGetAnnotHandlerByName(DDAnnotGetSubtype(annot));
    if (!handler || !(handler->*slot))
      return;
    const int64_t views = DVDocGetNumPageViews(doc);
    for (int64_t i = 0; i < views; ++i)
      (handler->*slot)(handler, annot, DVDocGetNthPageView(doc, i));
  });
}

DUAtom AnnotSelServerGetType()
{
  return DUAtomFromString("Annotation");
}

void AnnotSelServerGettingSelection(DVDoc doc, void* data, DUBool)
{
  notifyHandler(doc, data, &_t_DVAnnotHandler::NotifyAnnotAddedToSelection);
}

// On an engine error the data is kept: the handler may still hold it.
void AnnotSelServerLosingSelection(DVDoc doc, void* data, DUBool)
{
  if (notifyHandler(doc, data, &_t_DVAnnotHandler::NotifyAnnotRemovedFromSelection) && data)
    DUfree(data);
}

DUBool AnnotSelCanProperties(DVDoc, void*)
{
  return 1;
}

void AnnotSelProperties(DVDoc, void*) {}

void AnnotSelShowSelection(DVDoc doc, void* data)
{
  if (data)
    DVPageViewScrollToAnnot(DVDocGetPageView(doc), selOf(data)->annot);
}

// Every key is taken while an annotation is selected.
DUBool AnnotSelKeyDown(DVDoc, void*, uint16_t, int16_t)
{
  return 1;
}

void AnnotSelEnumPageRanges(DVDoc, void*, void*, void*) {}

DUBool AnnotSelGetAVRect()
{
  return 1;
}

DUBool AnnotSelShowMenu(DVDoc, void*, int32_t, int32_t)
{
  return 1;
}

} // namespace

void RegisterAnnotSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = AnnotSelServerGetType;
  server.GettingSelection = AnnotSelServerGettingSelection;
  server.LosingSelection = AnnotSelServerLosingSelection;
  server.CanProperties = AnnotSelCanProperties;
  server.Properties = AnnotSelProperties;
  server.ShowSelection = AnnotSelShowSelection;
  server.KeyDown = AnnotSelKeyDown;
  server.EnumPageRanges = AnnotSelEnumPageRanges;
  server.GetAVRect = reinterpret_cast<void*>(AnnotSelGetAVRect);
  server.ShowMenu = AnnotSelShowMenu;
  DVDocRegisterSelectionServer(&server);
}
