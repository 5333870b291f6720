/*
 * Tests for and writes the two marks of PDF/A: the claim in the XMP model and an output intent in
 * the document's catalog. The test needs both. The conversion saves the XMP claim first and then
 * replaces the catalog's output intents with a single sRGB one; it adds these marks and does not
 * convert page content.
 */
#include "DocInfo/OVDocPDFA.h"

#include "Common/EngineFrame.h"
#include "DocInfo/sRGBData.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <cstring>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

const char* const kSRGBCondition = "sRGB IEC61966-2.1";

// The packet a document without one starts from, so that the
// identification has somewhere to go.
const char* const kEmptyPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// The length comes from strlen, so text must be zero-terminated and is cut at its first zero byte.
DabObj string(DabDoc doc, const char* text)
{
  return DabNewString(doc, 0, text, static_cast<int32_t>(std::strlen(text)));
}

// Closes the memory stream on every path: marking lets engine errors pass.
struct StreamCloser {
  DUStm stm;
  ~StreamCloser()
  {
    if (stm)
      DUStmClose(stm);
  }
};

// N is the number of colour components in the profile, three for RGB. The closer runs after the
// return expression is evaluated, so the memory stream is still open while DabNewStream uses it.
DabObj newProfileStream(DabDoc doc)
{
  DabObj attributes = DabNewDict(doc, 0, 2);
  DabDictPut(attributes, atom("N"), DabNewInteger(doc, 0, 3));
  DabDictPut(attributes, atom("Filter"), DabNewName(doc, 0, atom("FlateDecode")));
  StreamCloser source{DUMemStmRdOpen(reinterpret_cast<const char*>(sRGBData), kSRGBDataSize)};
  // Handed over decoded: the engine compresses it with the filter.
  return DabNewStream(doc, 1, source.stm, 0, 1, attributes, DabNewNull(),
                      static_cast<int64_t>(kSRGBDataSize));
}

} // namespace

DUBool OVDocIsPDFA(DDDoc doc)
{
  if (!doc)
    return 0;
  // Set at the last step inside the frame, so every early return there leaves the answer at "not
  // PDF/A".
  bool intent = false;
  CallInEngineFrame([&] {
    DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
    DabObj intents = DabDictGet(root, atom("OutputIntents"));
    if (DabObjGetType(intents) != DAB_T_ARRAY || DabArrayLength(intents) < 1)
      return;
    DabObj first = DabArrayGet(intents, 0);
    if (DabObjGetType(first) != DAB_T_DICT)
      return;
    // Type only has to be a name; its value is not compared.
    intent = DabObjGetType(DabDictGet(first, atom("DestOutputProfile"))) == DAB_T_STREAM &&
             DabObjGetType(DabDictGet(first, atom("Type"))) == DAB_T_NAME;
  });
  if (!intent)
    return 0;
  const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(doc);
  return model && model->hasPDFA() ? 1 : 0;
}

DUBool OVDocConvertToPDFA(DDDoc doc)
{
  const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(doc);
  if (!model)
    return 0;
  // A model that isn't ready loses its content and starts over from the empty packet, before the
  // claim is set on it.
  if (!model->isDocReady()) {
    model->reset();
    model->setXmpString(QString::fromUtf8(kEmptyPacket));
    model->genearteDocInfo();
  }
  model->setPDFA(1, "B");
  YuSaveAdditionalDataToPDDoc(doc, 0, 0);

  DabDoc cos = DDDocGetDabDoc(doc);
  DabObj root = DabDocGetRoot(cos);
  // The old array goes as a whole, so converting twice still leaves one intent.
  if (DabDictKnown(root, atom("OutputIntents")))
    DabDictRemove(root, atom("OutputIntents"));
  DabObj intents = DabNewArray(cos, 1, 1);
  DabObj intent = DabNewDict(cos, 1, 6);
  // The profile stream and the Type name below are the two entries OVDocIsPDFA looks for in the
  // first intent.
  DabDictPut(intent, atom("DestOutputProfile"), newProfileStream(cos));
  DabDictPut(intent, atom("Info"), string(cos, kSRGBCondition));
  DabDictPut(intent, atom("OutputCondition"), string(cos, kSRGBCondition));
  DabDictPut(intent, atom("OutputConditionIdentifier"), string(cos, kSRGBCondition));
  // GTS_PDFA1 is the subtype that marks an output intent as one for PDF/A.
  DabDictPut(intent, atom("S"), DabNewName(cos, 0, atom("GTS_PDFA1")));
  DabDictPut(intent, atom("Type"), DabNewName(cos, 0, atom("OutputIntent")));
  DabArrayInsert(intents, 0, intent);
  DabDictPut(root, atom("OutputIntents"), intents);
  return 1;
}
