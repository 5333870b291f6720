/*
 * Null-checked access to a document's flags, paths and title, held by its implementation object.
 * Closing is different: it goes through the current document model and answers 0 when there is
 * none.
 */
#include "DVAPI/DVDocState.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocModel.h"

#include <QString>

void DVDocSetReadOnly(DVDoc doc, DUBool readOnly)
{
  // Masking drops the high byte, so 0x0100 counts as false and 0x0001 as true.
  if (doc)
    DVDocToImpl(doc)->setReadOnly((readOnly & 0xFF) != 0);
}

DUBool DVDocIsReadOnly(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->isReadOnly() ? 1 : 0;
}

void DVDocSetTemp(DVDoc doc)
{
  if (doc)
    DVDocToImpl(doc)->setTemp(true);
}

void DVDocSetTempState(DVDoc doc, int16_t state)
{
  if (doc)
    DVDocToImpl(doc)->setTemp(state != 0);
}

DUBool DVDocIsTemp(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->isTemp() ? 1 : 0;
}

void DVDocSetFromPathName(DVDoc doc, DUText path)
{
  if (doc && path)
    DVDocToImpl(doc)->setFromPath(NSStringFromASText(path));
}

DUText DVDocGetSavePathName(DVDoc doc)
{
  return doc ? ASTextFromString(DVDocToImpl(doc)->savePath()) : nullptr;
}

void DVDocGetFileName(DVDoc doc, DUText text)
{
  // Takes what follows the last slash: "/a/b.pdf" gives "b.pdf", and a path without a slash is
  // given whole.
  if (doc && text)
    ASTextSetString(text, DVDocToImpl(doc)->savePath().section(QLatin1Char('/'), -1));
}

void DVDocGetTitle(DVDoc doc, DUText text)
{
  if (doc && text)
    ASTextSetString(text, DVDocToImpl(doc)->title());
}

DUBool DVDocClose(DVDoc doc, DUBool noSave)
{
  DVDocModel* model = DVCurrentDocModel();
  if (!doc || !model)
    return 0;
  return model->closeWithDocument(doc, (noSave & 0xFF) != 0) ? 1 : 0;
}
