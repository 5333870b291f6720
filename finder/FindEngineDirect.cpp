/*
 * Fills the procedure table with the engine's own functions, so that code linked to the engine can
 * search without the host's tables; the types of the fields check each signature.
 */
#include "FindEngineDirect.h"

#include <folvane/dd.h>
#include <folvane/du.h>

FindEngineProcs FindEngineDirect()
{
  FindEngineProcs p;
  p.threadBegin = DUExceptionMgrCreate;
  p.threadEnd = DUExceptionMgrRelease;
  p.numPages = DDDocGetNumPages;
  p.createFinder = DDDocCreateWordFinderUCS;
  p.destroyFinder = DDWordFinderDestroy;
  p.acquireWords = DDWordFinderAcquireVisibleWordList;
  p.releaseWords = DDWordFinderReleaseWordList;
  p.wordLength = DDWordGetLength;
  p.wordString = DDWordGetString;
  p.wordCharTypes = DDWordGetCharacterTypes;
  p.wordAttr = DDWordGetAttr;
  return p;
}
