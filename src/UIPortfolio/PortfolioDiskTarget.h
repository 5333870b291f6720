// Where members and folders saved from a portfolio land on disk. Their
// names come from the document, so each becomes one sanitised component
// that must stay inside the chosen folder, and a link found at a target is
// replaced, never followed.
#pragma once

#include <folvane/types.h>

#include <QString>

// folder joined with name made one safe component; empty when the result
// would not lie directly inside folder.
QString PortfolioTargetIn(const QString& folder, const QString& name);

// What is at path; a link is reported as a link, whatever it points to.
enum class PortfolioDiskEntry { kNone, kFile, kFolder, kLink, kOther };
PortfolioDiskEntry PortfolioDiskEntryAt(const QString& path);

// The member's embedded file written to a new file beside path and renamed
// over it. False, with nothing left behind, when it could not be written or
// renamed (a folder in the way stays whole).
bool PortfolioWriteMember(DabObj fileSpec, const QString& path);
