/*
 * Keeps the one installed document model and gives it a default open route that derived models can
 * override.
 */
#include "DVAPI/DVDocModel.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"

#include <QString>

namespace {
DVDocModel* gModel = nullptr;
} // namespace

DVDocModel* DVInstallDocModel(DVDocModel* model)
{
  DVDocModel* previous = gModel;
  gModel = model;
  return previous;
}

DVDocModel* DVCurrentDocModel()
{
  return gModel;
}

DVDoc DVDocModel::openDocument(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                               _t_DVDocOpenParams* params, const char* paramString)
{
  const QString file = path ? NSStringFromASPath(fileSys, path) : QString();
  if (file.isEmpty())
    return nullptr;
  // Comes before the limit test, so a file already open can be shown even when no further document
  // may be opened. It is registered already and skips addWithDoc.
  if (DVDoc open = activateDocumentWithPath(file, true))
    return open;
  if (!DVDocBelowOpenLimit(true))
    return nullptr;
  DVDoc doc = openFromFile(path, fileSys, tempTitle, params, paramString, nullptr, nullptr);
  if (doc)
    addWithDoc(doc);
  return doc;
}
