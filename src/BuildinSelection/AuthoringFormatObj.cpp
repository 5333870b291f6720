/*
 * Chooses the annotation whose properties the format panel shows and names the panel type for it.
 * GetFormatObj flattens the chain of selection nodes and tests candidates through eligible, which
 * joins the panel check and the reply check. Reads of annotation data run inside
 * CallInEngineFrame, with the result preset to the answer wanted if the engine raises.
 */
#include "BuildinSelection/AuthoringFormatObj.h"

#include "Common/EngineFrame.h"
#include "DVAPI/YSAuthSelect.h"
#include "Format/OVFormatPanel.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <vector>

namespace {

DUAtom subtypeOf(DDAnnot annot)
{
  // This value stands if the engine raises, and hasPanel then rejects the annotation.
  DUAtom subtype = DU_ATOM_NULL;
  CallInEngineFrame([&] { subtype = DDAnnotGetSubtype(annot); });
  return subtype;
}

bool hasPanel(DVDoc doc, DDAnnot annot)
{
  const DUAtom subtype = subtypeOf(annot);
  return subtype != DU_ATOM_NULL && OVDocCanShowFormatPanel(doc, subtype);
}

bool eligible(DVDoc doc, DDAnnot annot, bool allowReplies)
{
  return hasPanel(doc, annot) && (allowReplies || !Util_PDAnnotIsReply(annot));
}

} // namespace

bool Util_PDAnnotIsReply(DDAnnot annot)
{
  bool reply = true;
  CallInEngineFrame(
      [&] { reply = DabDictKnown(DDAnnotGetDabObj(annot), DUAtomFromString("IRT")) != 0; });
  return reply;
}

bool OnlyHasReplayAnnot(DVDoc doc, DVAuthSelect chain)
{
  if (!doc || !chain)
    return false;
  for (int32_t i = 0; i < chain->getAnnotCount(); ++i) {
    const DDAnnot annot = chain->getNthObj(i)->annot;
    if (eligible(doc, annot, false))
      return false;
  }
  // A node without any objects also ends here and gives true.
  return true;
}

DVAuthObj GetFormatObj(DVDoc doc, DVAuthSelect chain, bool allowReplies)
{
  // The chain's objects in order, and where the current one stands.
  std::vector<DVAuthObj> objs;
  std::size_t current = 0;
  bool found = false;
  for (YSAuthSelect* node = chain; node; node = node->getNext()) {
    DVAuthObj cur = node->getCurObj();
    for (int32_t i = 0; i < node->getAnnotCount(); ++i) {
      // Each node has its own current object; the first one found in chain order wins, and found
      // keeps later nodes from replacing it.
      if (!found && node->getNthObj(i) == cur) {
        current = objs.size();
        found = true;
      }
      objs.push_back(node->getNthObj(i));
    }
  }
  if (!found)
    return nullptr;
  const DDAnnot annot = objs[current]->annot;
  if (subtypeOf(annot) == DUAtomFromString("Widget") || eligible(doc, annot, allowReplies))
    return objs[current];
  // Everything after the current object is tried before anything in front of it: with the current
  // at index 2 and only 1 and 5 eligible, 5 is returned.
  for (std::size_t i = current + 1; i < objs.size(); ++i) {
    if (eligible(doc, objs[i]->annot, allowReplies))
      return objs[i];
  }
  // The test comes before the decrement takes effect, so the unsigned index ends at 0 without
  // wrapping, and a current index of 0 skips the loop.
  for (std::size_t i = current; i-- > 0;) {
    if (eligible(doc, objs[i]->annot, allowReplies))
      return objs[i];
  }
  return nullptr;
}

DUAtom AuthoringFormatPanelType(DDAnnot annot)
{
  const DUAtom subtype = subtypeOf(annot);
  if (subtype != DUAtomFromString("Stamp"))
    return subtype;
  bool forSign = false;
  CallInEngineFrame([&] {
    const DabObj value = DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("ForSign"));
    // The type is tested before the value is read as an integer; another type, zero or a negative
    // number leaves a plain stamp.
    forSign = DabObjGetType(value) == DAB_T_INTEGER && DabIntegerValue(value) > 0;
  });
  return forSign ? DUAtomFromString("SignStamp") : subtype;
}
