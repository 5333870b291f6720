// Conversions between engine values (text, paths, files, documents, words,
// object-layer strings, atoms) and platform strings.
#pragma once

#include <folvane/types.h>

class QString;

// Engine to platform string: never null; an engine error gives "".
QString NSStringFromASText(DUText text);
QString NSStringFromASPath(DUFileSys fileSys, DUPathName path);
QString NSStringFromASFile(DUFile file);
QString NSStringFromPDDoc(DDDoc doc);
QString NSStringFromPDWord(DDWord word);
QString NSStringFromCosString(DabObj string);
// No frame: an engine error reaches the caller.
QString NSStringFromASAtom(DUAtom atom);

// Platform string to engine: null (or the null object) on any failure.
// Owned: release with DUTextDestroy.
DUText ASTextFromString(const QString& string);
// 1 done, 0 not done.
DUBool ASTextSetString(DUText text, const QString& string);
// Owned: release with DUFileSysReleasePath(null, path).
DUPathName ASPathNameFromString(const QString& path);
// A direct string object of doc.
DabObj CosStringFromString(DabDoc doc, const QString& string);
