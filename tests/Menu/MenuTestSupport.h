// Procedures that record their calls, for the menu and tool button tests.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/errors.h>

#include <string>
#include <vector>

namespace menu_test {

// Every call of a recording procedure appends "<what>:<client data>".
inline std::vector<std::string> gCalls;

inline std::string tag(void* clientData)
{
  return clientData ? static_cast<const char*>(clientData) : "";
}

inline DUBool answerTrue(void* data)
{
  gCalls.push_back("true:" + tag(data));
  return 1;
}
inline DUBool answerFalse(void* data)
{
  gCalls.push_back("false:" + tag(data));
  return 0;
}
// Only the high byte set.
inline DUBool answerHighByte(void* data)
{
  gCalls.push_back("high:" + tag(data));
  return 0x0100;
}
inline DUBool answerRaise(void* data)
{
  gCalls.push_back("raise:" + tag(data));
  DURaise(DU_ERR_BAD_PARAMETER);
}
inline void execute(void* data)
{
  gCalls.push_back("execute:" + tag(data));
}
inline void executeRaise(void* data)
{
  gCalls.push_back("executeRaise:" + tag(data));
  DURaise(DU_ERR_BAD_PARAMETER);
}
inline void hideFloating(void* data)
{
  gCalls.push_back("hideFloating:" + tag(data));
}

} // namespace menu_test
