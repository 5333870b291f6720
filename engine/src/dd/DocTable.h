// The process-wide table of live documents: slots carried by object handles,
// the set of live document and page pointers, and the open-file map.
#pragma once

#include "dd/DocRecord.h"

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace folvane::dd {

// Gives a new record a slot and its epochs and makes it live; raises
// 0x40000001 when every slot is taken.
void registerDoc(_t_DDDocRec* doc);
// Takes the record out of the live set and the file map (the slot is free).
void unregisterDoc(_t_DDDocRec* doc);
// Whether the pointer is a live document (never dereferences it otherwise).
bool isLiveDoc(const _t_DDDocRec* doc);
// The live document in a slot, or null.
_t_DDDocRec* docInSlot(uint16_t slot);
// A fresh arena epoch for a re-bind of the document in this slot.
uint16_t nextEpoch(uint16_t slot);
// Every live document (for shut-down).
std::vector<_t_DDDocRec*> liveDocs();

// Page records.
void registerPage(_t_DDPageRec* page);
void unregisterPage(_t_DDPageRec* page);
bool isLivePage(const _t_DDPageRec* page);

// Open-file map by file identity.
_t_DDDocRec* docForFile(dev_t dev, ino_t ino);
void bindFile(_t_DDDocRec* doc, dev_t dev, ino_t ino);
void unbindFile(_t_DDDocRec* doc);

// Installs the file guard check and the shut-down finaliser once per
// initialisation.
void ensureTableHooks();

} // namespace folvane::dd
