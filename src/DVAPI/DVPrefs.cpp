/*
 * Passes numbered preferences to the shared YSAVPrefs object, and loads and saves that object
 * together with YSDVPrefs.
 */
#include "DVAPI/DVPrefs.h"

#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"

void DVLoadPrefs()
{
  YSDVPrefs::loadPrefs();
  YSAVPrefs::loadPrefs();
}

void DVSavePrefs()
{
  YSDVPrefs::savePrefs();
  YSAVPrefs::savePrefs();
  // Comes last, so that what both objects have just saved is included when the store is
  // synchronized.
  YSPrefStore::application().synchronize();
}

intptr_t DVGetPrefs(int32_t number)
{
  return YSAVPrefs::shared().getPreference(number);
}

void DVSetPrefs(int32_t number, intptr_t value)
{
  YSAVPrefs::shared().setPreference(number, value);
}

intptr_t DVAppGetPreference(int32_t number)
{
  return DVGetPrefs(number);
}

void DVAppSetPreference(int32_t number, intptr_t value)
{
  DVSetPrefs(number, value);
}
