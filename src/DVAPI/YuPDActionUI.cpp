/*
 * Connects action chains with the handlers registered for their types. Most functions here look up
 * the handler by the action's subtype and call one of its procedures, which may be absent; a
 * missing handler or procedure ends the call with a neutral result. Engine calls that can fail run
 * inside CallInEngineFrame, with the result held outside it. YuIsActionsVaries tells whether
 * several chains can be edited together, and YuSetAction then runs the editor on a list of
 * actions.
 */
#include "DVAPI/YuPDActionUI.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YSPDActionEnumerator.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocImpl.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>
#include <QStringList>

// Walks all chains in step, one position per round, and compares each with the first. For chains
// of types A, B and A alone, the first round matches; in the second the shorter chain has no valid
// action, which gives 1. Fewer than two chains give 0 without any look at the handlers.
int16_t YuIsActionsVaries(const std::vector<DDAction>& heads)
{
  if (heads.size() < 2)
    return 0;
  std::vector<YSPDActionEnumerator> walks;
  std::vector<DDAction> current;
  for (DDAction head : heads) {
    walks.emplace_back(head);
    current.push_back(walks.back().nextAction());
  }
  for (;;) {
    // The first chain has ended. The chains are equal only if the others end at this position too;
    // one that goes on is longer.
    if (!DDActionIsValid(current[0])) {
      for (DDAction action : current) {
        if (DDActionIsValid(action))
          return 1;
      }
      return 0;
    }
    const DUAtom type = DDActionGetSubtype(current[0]);
    DVActionHandler handler = DVAppGetActionHandlerByType(type);
    if (!handler || !handler->procs.DoPropertiesEx)
      return 1;
    for (std::size_t i = 1; i < current.size(); ++i) {
      if (!DDActionIsValid(current[i]) || DDActionGetSubtype(current[i]) != type)
        return 1;
    }
    for (std::size_t i = 0; i < walks.size(); ++i)
      current[i] = walks[i].nextAction();
  }
}

int16_t YuSetAction(DVDoc doc, std::vector<DDAction>* actions, DUAtom type, int32_t count)
{
  if (!actions)
    return 0;
  int16_t answer = 0;
  CallInEngineFrame([&] {
    DVDoc target = doc ? doc : DVAppGetActiveDoc();
    DVActionHandler handler = DVAppGetActionHandlerByType(type);
    if (!handler || (!handler->procs.DoPropertiesEx && !handler->procs.DoProperties))
      return;
    // A negative count becomes 0 and one beyond the list is cut to its size: 5 with three actions
    // gives 3.
    const std::size_t n = std::min(actions->size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
      // The new action goes into the caller's list and stays there even if the editor then answers
      // 0. Creating one needs a document, so without a target invalid entries remain as they are.
      if (!DDActionIsValid((*actions)[i]) && target)
        (*actions)[i] = DDActionNew(DVDocToImpl(target)->pdDoc(), type);
    }
    // The editor for several actions is preferred and its own answer is returned. The single
    // editor gets only the first action and counts as successful once it has returned.
    if (handler->procs.DoPropertiesEx) {
      answer = handler->procs.DoPropertiesEx(handler->clientData, target, actions->data(),
                                             static_cast<int32_t>(n));
    } else if (n > 0) {
      handler->procs.DoProperties(handler->clientData, (*actions)[0], target);
      answer = 1;
    }
  });
  return answer;
}

void YuPDActionGetDetails(DVDoc doc, DDAction action, QStringList& lines)
{
  CallInEngineFrame([&] {
    DVActionHandler handler = DVAppGetActionHandlerByType(DDActionGetSubtype(action));
    if (!handler || !handler->procs.GetDetails)
      return;
    DUCab cab = DUCabNew();
    // The enumeration takes a plain function, so the target list travels through the client data
    // pointer.
    struct Collect {
      QStringList* lines;
      static DUBool each(DUCab cab, const char* key, int32_t, void* clientData)
      {
        static_cast<Collect*>(clientData)
            ->lines->append(NSStringFromASText(DUCabGetText(cab, key)));
        return 1;
      }
    } collect{&lines};
    // The cabinet must be destroyed on both paths; the error is then passed on to the surrounding
    // frame. Lines appended before the failure stay in the list.
    try {
      handler->procs.GetDetails(handler->clientData, doc, action, cab);
      DUCabEnum(cab, &Collect::each, &collect);
    } catch (...) {
      DUCabDestroy(cab);
      throw;
    }
    DUCabDestroy(cab);
  });
}

QString YuPDActionGetUIName(DDAction action)
{
  QString name;
  CallInEngineFrame([&] {
    if (!DDActionIsValid(action))
      return;
    DVActionHandler handler = DVAppGetActionHandlerByType(DDActionGetSubtype(action));
    if (!handler)
      return;
    // The handler's name is in the encoding of the application's language, so it is decoded
    // through an engine text rather than read as UTF-8.
    if (const char* encoded = DVActionHandlerGetUIName(handler)) {
      DUText text = DUTextFromEncoded(encoded, DVAppGetLanguageEncoding());
      name = NSStringFromASText(text);
      DUTextDestroy(text);
    }
  });
  return name;
}

// The open action is found from the underlying document, while the callback performs each action
// it is given in the viewer document. Without a document nothing happens.
void YuPerformOpenAction(DVDoc doc)
{
  if (!doc)
    return;
  YuPerformDocOpenAction(DVDocToImpl(doc)->pdDoc(),
                         [doc](DDAction action) { DVDocPerformAction(doc, action); });
}
