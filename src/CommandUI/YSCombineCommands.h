// The create buttons of the application tool bar: combining every open
// document into one new document through the outside conversion table
// "RARA:ConvertFile", a document from a file of another format, and one
// from a scanner. Scripts and plug-ins run them by name.
#pragma once

#include "CommandUI/YSCombineRecord.h"
#include "Common/YSHookRegistry.h"
#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

#include <QByteArray>
#include <QString>

#include <vector>

// The three buttons, in this order: NewDocFromCombineAll, NewFromFile, Scan.
void InitCreateToolbar();
// Appends the hidden command "CombinAllOpenFile".
void AddCombineAllMenuItem(_t_DVMenu menu);

DUBool CombineAllToolEnabledProc(void*);
void CombineAllToolExecuteProc(void*);
DUBool NewFromFileToolEnabledProc(void*);
void NewFromFileToolExecuteProc(void*);
DUBool ScanToolEnabledProc(void*);
void ScanToolExecuteProc(void*);

// The embedded files of a portfolio document, read by the portfolio model.
struct YSPortfolioMember {
  QString name;
  QByteArray bytes;
};
namespace YSCombineHooks {

// Installed by the portfolio model. Missing: portfolios contribute nothing.
inline YSHook<std::vector<YSPortfolioMember>(DVDoc portfolio)> portfolioMembers{
    "Combine.portfolioMembers"};

} // namespace YSCombineHooks

// Forgets the conversion table and numbers the next result 1 (tests).
void YSResetCombineState();
