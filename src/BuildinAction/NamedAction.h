// The built-in Named action: only the engine record, so Named actions copy
// and paste with their name; performing them is left to a plug-in's
// viewer handler.
#pragma once

#include <folvane/types.h>

DUAtom NamedPDActionGetType(const _t_DDActionHandler* handler);
DUBool NamedPDActionCanCopy(const _t_DDActionHandler* handler, DDAction action);
// A DUmalloc'ed, zero-terminated copy of "N"; null without one.
void* NamedPDActionCopy(const _t_DDActionHandler* handler, DDAction action);
DUBool NamedPDActionCanPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
DDAction NamedPDActionPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
void NamedPDActionDestroyData(const _t_DDActionHandler* handler, void* data);
void NamedPDActionDestroy(const _t_DDActionHandler* handler);
