// Destinations of GoTo actions and named destinations: explicit destination
// arrays, the "Dests" name tree, the destination record of an action and
// the names of zoom types. Engine errors give the neutral answer.
#pragma once

#include "DVAPI/DVDestInfo.h"

#include <folvane/types.h>

#include <QString>
#include <QStringList>

#include <cstdint>

// A new indirect array [page fit numbers...]; the remote flag keeps the
// page as a plain integer. The null object on an engine error.
DabObj YuCreateDestination(DDDoc doc, const _t_DVDestInfo* info, int16_t remote);
// The named destination of the "Dests" name tree, whether stored as an
// array or as a dictionary with "D", resolved in doc; else the null object.
DDViewDest YuGetResolvePDViewDest(DDDoc doc, const char* name, int32_t length);
// The keys of the "Dests" name tree in the tree's order.
void YuGetNamedDests(DDDoc doc, QStringList& names);
// Name-tree walk of YuGetNamedDests; names is a QStringList*.
DUBool DestObjEnumProc(DabObj key, DabObj value, void* names);
// The localised name of the record's zoom; empty for an unknown fit type.
QString YuGetZoomString(const _t_DVDestInfo* info);
// Fills info (size 48) from the action's "D": a string gives a name the
// caller frees with DVDestInfoDestroy, anything else is resolved in doc.
void YuGetDestInfoFromAction(DDAction action, DDDoc doc, _t_DVDestInfo* info);
// The same for a destination without a frame of its own: engine errors
// reach the caller, with info holding what was read.
void YuReadDestInfo(DDViewDest dest, DDDoc doc, _t_DVDestInfo* info);
// Writes the record as "D". An explicit array standing where an action was
// expected is replaced, in *action, by a new GoTo action.
void YuSetGoToInfoToAction(DDAction* action, const _t_DVDestInfo* info, DDDoc doc);

// A zeroed record of size 48 with fit type "XYZ".
_t_DVDestInfo YuNewDestInfo();
// The engine's text-string bytes of a name (a name-tree key).
QByteArray YuDestNameBytes(const QString& name);
