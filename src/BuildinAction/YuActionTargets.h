// Reading action entries into target records and writing them back:
// GoToR and GoToE ("F", "D", "NewWindow", "T"), Launch ("F", "Win",
// "NewWindow"), URI and Named. Engine errors stop the call and leave what
// was already written; null records or documents do nothing.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>

class YSGoToEInfo;
class YSGoToRInfo;
class YSLaunchInfo;

void YuGetGoToRInfoFromAction(DDAction action, DDDoc doc, YSGoToRInfo* info);
void YuSetGoToRInfoToAction(DabObj actionDict, const YSGoToRInfo* info, DDDoc doc);
void YuGetGoToEInfoFromAction(DDAction action, DDDoc doc, YSGoToEInfo* info);
void YuSetGoToEInfoToAction(DabObj actionDict, const YSGoToEInfo* info, DDDoc doc);
// The action's "F" resolved against the document's file; empty without one.
QString YuGetGoToEFilePath(DDAction action, DDDoc doc);

// "GoToR.OpenIn": the open-in value new GoToR and GoToE actions receive.
void YuSetGoToRDefaultOpenIn(int32_t value);
int32_t YuGetGoToRDefaultOpenIn();

// "Win" wins over "F" when reading; writing leaves "Win" alone.
void YuGetLaunchInfoFromAction(DDAction action, DDDoc doc, YSLaunchInfo* info);
void YuSetLaunchInfoToAction(DabObj actionDict, const YSLaunchInfo* info, DDDoc doc);

QString YuGetURIInfoFromAction(DDAction action);
// The second argument has no effect.
QString YuGetURIInfoFromActionEx(DDAction action, int32_t unused);
void YuSetURIInfoToAction(DDAction action, const QString& uri, DDDoc doc);
// "N" as an indirect name object.
void YuSetNameInfoToAction(DDAction action, const char* name, DDDoc doc);
