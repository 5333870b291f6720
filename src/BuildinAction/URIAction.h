// The built-in URI action (web and mail addresses): the viewer record
// (perform, copy, properties, details) and the engine record, whose
// clipboard data is the decoded address.
#pragma once

#include "DVAPI/DVActionHandler.h"

#include <folvane/types.h>

class QString;

// The string "Base" of the catalog's "URI" dictionary; empty without one
// or on an engine error.
QString GetBaseURLFromDoc(DVDoc doc);
// The absolute address to open: full addresses stay, a host of three or
// more labels gets "http://", anything else is relative to base (a null
// base leaves it alone).
QString GetPerformURI(const QString& uri, const QString& base);
// Hands "mailto:" and address (UTF-8) to the mail program; false when that
// forms no mail address.
bool MacMailTo(const char* address);

void URIAVActionPerform(void* clientData, DDAction action, DVDoc doc);
DDAction URIAVActionCopy(void* clientData, DVDoc fromDoc, DDAction action, DVDoc toDoc);
int16_t URIAVActionDoPropertiesEx(void* clientData, DVDoc doc, DDAction* actions, int32_t count);
void URIAVActionGetDetails(void* clientData, DVDoc doc, DDAction action, DUCab details);

DUAtom URIPDActionGetType(const _t_DDActionHandler* handler);
DUBool URIPDActionCanCopy(const _t_DDActionHandler* handler, DDAction action);
// A new'ed QString: the decoded address.
void* URIPDActionCopy(const _t_DDActionHandler* handler, DDAction action);
DUBool URIPDActionCanPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
DDAction URIPDActionPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
void URIPDActionDestroyData(const _t_DDActionHandler* handler, void* data);
void URIPDActionDestroy(const _t_DDActionHandler* handler);
