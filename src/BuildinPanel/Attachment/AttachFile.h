// Document-level embedded files and the file specifications that carry
// attachments: the EmbeddedFiles name tree, embedding a disk file,
// finding a file specification by position or key, and writing an
// embedded stream out. Engine errors give neutral answers.
#pragma once

#include "Document/YSAttachTarget.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>

// The catalog's Names/EmbeddedFiles tree; with create, made when absent.
// Without create, a missing tree is one over the null object.
DDNameTree GetEFNameTree(DDDoc doc, DUBool create);
// The first free "Untitled Object %03d" key of the tree.
QString GetAttachNextKey(DDNameTree tree);
// Embeds the disk file as a new file specification in doc's object space;
// the caller stores it. The null object when the file cannot be read, is
// 2 GiB or larger, or the user declines a never-open extension.
DabObj ImportAttachFile(DabDoc doc, DUPathName path);
// UF, else F (UTF-16 with a byte-order mark, else UTF-8); empty when none.
QString GetFileNameFromFSObj(DabObj fileSpec);
// A PDF date string as display text; other text as it stands.
QString GetLocalTimeString(DabObj dateString);
DabObj GetFSObjByPos(DDDoc doc, const YSAttachPosInfo* pos);
DabObj GetFSObjFromPDDoc(DDDoc doc, const char* key, int32_t length);
DabObj GetFSObjFromPDDoc2(DDDoc doc, const QString& key);
// Writes EF/F's decoded data to the path; false without an embedded stream.
DUBool ExportAttachToFile(DabObj fileSpec, DUPathName path);
// 1 when the whole stream was written; a partial file is removed.
int32_t SaveStreamObjToFile(DabObj stream, DUPathName path);

// The per-extension open policy of attachments (section "OpenAttachment"):
// 0 ask, 1 open without asking, 2 never, keyed by the extension as written
// (letter case kept).
enum { kAttachPolicyAsk = 0, kAttachPolicyOpen = 1, kAttachPolicyNever = 2 };
int32_t AttachOpenPolicy(const QString& extension);
// The name as shown in the panel, dialogs and messages: controls,
// bidirectional and other invisible characters written as \uXXXX so that
// they neither hide nor reorder the text around them, and a name past any
// file name's length cut in its middle.
QString AttachDisplayName(const QString& name);
// The file name an attachment is saved under: the last component of its
// name (after "/" or "\\"), written as it shows (hidden characters escaped,
// in order), at most 200 UTF-8 bytes.
QString AttachSaveName(const QString& name);
// The extension at the end of the path's last component, of the name
// without the characters that show as nothing.
QString AttachExtension(const QString& path);
