/*
 * Forwards save requests to the document's implementation object and reduces the results to 1 or
 * 0. Only DVDocCanSave and DVDocSave also consider the portfolio that hosts the document, which
 * they find through the current registry. The other functions act on the given document alone.
 */
#include "DVAPI/DVDocSave.h"

#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVRoutedCalls.h"

#include <QString>

namespace {

// The portfolio document whose tab shows doc, when that is another one.
DVDoc hostingPortfolio(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  DVDoc host = registry ? registry->hostingPackageOf(doc) : nullptr;
  // A host equal to doc counts as none, otherwise DVDocSave would save the same document twice.
  return host != doc ? host : nullptr;
}

} // namespace

DUBool DVDocCanSave(DVDoc doc)
{
  if (!doc)
    return 0;
  if (DVDocToImpl(doc)->canSave())
    return 1;
  DVDoc portfolio = hostingPortfolio(doc);
  return portfolio && DVDocToImpl(portfolio)->canSave() ? 1 : 0;
}

void DVDocSave(DVDoc doc)
{
  if (!doc)
    return;
  if (DVDocToImpl(doc)->canSave())
    HFT_AVDocDoSave(doc);
  // Does not depend on the test above: the portfolio is saved even when doc itself could not be.
  if (DVDoc portfolio = hostingPortfolio(doc))
    HFT_AVDocDoSave(portfolio);
}

int16_t DVDocDoSave(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->save() ? 1 : 0;
}

DUBool DVDocDoSaveAs(DVDoc doc)
{
  if (!doc)
    return 0;
  // The outcome is not passed back, so the 1 below means that the request was made, not that a
  // file was written.
  DVDocToImpl(doc)->saveAsWithCloud();
  return 1;
}

DUBool DVDocDoSaveAsWithParams(DVDoc doc, const _t_DVDocSaveParams* params)
{
  if (!doc || !params)
    return 0;
  return DVDocToImpl(doc)->saveAs(params->pdfOnly == 0, params->filterID, params->useDefaults != 0,
                                  params->openFile != 0)
             ? 1
             : 0;
}

DUBool DVDocSaveToFile(DVDoc doc, const _t_DDDocSaveParams* params)
{
  return doc && DVDocToImpl(doc)->saveToFile(params) ? 1 : 0;
}

DUBool DVDocSaveToFileSilent(DVDoc doc, const _t_DDDocSaveParams* params)
{
  return doc && DVDocToImpl(doc)->saveToFileSilent(params) ? 1 : 0;
}

DUBool DVDocSaveBackToContainer(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->saveBackToContainer() ? 1 : 0;
}

void DVDocSaveToCloud(DVDoc doc)
{
  if (doc)
    DVDocToImpl(doc)->saveToCloud(QString(), QString(), nullptr, false);
}

DUBool DVDocIsModified(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->isModified() ? 1 : 0;
}
