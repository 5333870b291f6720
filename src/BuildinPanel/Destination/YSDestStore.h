// The named destinations of a document as the destination panel edits
// them: the keys of the "Dests" name tree with their pages. Every call runs
// inside its own engine frame; an engine error answers false, the null
// object or what was read so far.
#pragma once

#include "BuildinPanel/Destination/YSDestItem.h"

#include <folvane/types.h>

#include <vector>

namespace YSDestStore {

// Tree order; an entry that does not read is skipped.
std::vector<YSDestItem> load(DDDoc doc);
// The destination stored under name, resolved in doc; the null object
// when absent.
DDViewDest resolve(DDDoc doc, const QString& name);
// The page a stored value points to; -1 when it does not resolve.
int32_t pageOf(DDDoc doc, DDViewDest dest);
bool contains(DDDoc doc, const QString& name);
// Puts dest under name, replacing a value; with create, makes "Names" and
// "Dests" when missing.
bool put(DDDoc doc, const QString& name, DDViewDest dest, bool create);
// True also when the key was absent; false without a tree.
bool remove(DDDoc doc, const QString& name);
// Moves the value of oldName to newName (a direct value is copied first).
// False for empty names, an absent old name, a tree without the entry or a
// new name that is already a key.
bool rename(DDDoc doc, const QString& oldName, const QString& newName);

} // namespace YSDestStore
