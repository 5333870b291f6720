// Documents inside other documents as the viewer layer serves them: each
// entry forwards to the procedure the attachment library installs at
// start-up; until then each answers null or false.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVEmbedFilePath;

struct DVEmbedDocProcs {
  DVDoc (*openFromEmbedPath)(const _t_DVEmbedFilePath* path);
  _t_DVEmbedFilePath* (*getEmbedPath)(DVDoc doc);
  DDDoc (*openDDDocFromEmbedPath)(const _t_DVEmbedFilePath* path, int32_t flags);
  DUBool (*saveDDDocWithEmbedPath)(DDDoc doc, const _t_DVEmbedFilePath* path);
  DVDoc (*openFromGoToEAction)(DVDoc doc, DDAction action);
};

// The procedures are copied; null uninstalls them.
void DVSetEmbedDocProcs(const DVEmbedDocProcs* procs);

// Opens (or activates) the document the path names.
DVDoc DVDocOpenFromEmbedPath(const _t_DVEmbedFilePath* path);
// A new record for a document opened from an attachment; free it with
// DVFreeEmbedFilePath.
_t_DVEmbedFilePath* DVDocGetEmbedPath(DVDoc doc);
// The innermost level's engine document; the caller closes it.
DDDoc DVOpenDDDocFromEmbedPath(const _t_DVEmbedFilePath* path);
DDDoc AVOpenPDDocFromEmbedPathEx(const _t_DVEmbedFilePath* path, int32_t flags);
// Writes doc back into its containers; false when a level failed.
DUBool DVSaveDDDocWithEmbedPath(DDDoc doc, const _t_DVEmbedFilePath* path);
// Opens the embedded target of a GoToE action performed in doc.
DVDoc DVDocOpenFromGoToEAction(DVDoc doc, DDAction action);
