/* folvane: saving over a document's own file after another program changed
 * it, scratch copies, and the private copies of files read. Kept out of the
 * umbrella header: only the save paths and the start-up include it. */
#ifndef FOLVANE_DDSAVE_H
#define FOLVANE_DDSAVE_H

#include "dd.h"

/* DDDocSave and DDDocSaveWithParams over the document's own file raise
 * DU_ERR_FILE_CHANGED when another program changed or replaced the file
 * since the document was read from it, unless the save flags hold
 * DD_SAVE_OVERWRITE_CHANGED; then the document is written whole in its
 * place (a revision is appended to the bytes read, never to the other
 * program's). Every save and copy raises DU_ERR_FILE_REWRITTEN once the
 * bytes the document was read from were rewritten: the objects not read yet
 * are gone. A save also removes the temporary files of killed saves in the
 * target's folder (this user's, untouched for a day). */
#define DU_ERR_FILE_CHANGED ((DUErrorCode)0x400A0021)
#define DU_ERR_FILE_REWRITTEN ((DUErrorCode)0x400A0022)
#define DD_SAVE_OVERWRITE_CHANGED 0x80
/* A save or copy onto something other than a regular file (a pipe, a
 * device, a socket) is refused with this code, without opening it for
 * writing. A target that is a symbolic link writes the file it points to. */
#define DU_ERR_NOT_REGULAR_FILE ((DUErrorCode)0x400A0023)
/* The file would grow past the size this process may write (its file-size
 * limit, or the file system's largest file); the disk may have room. */
#define DU_ERR_FILE_TOO_LARGE ((DUErrorCode)0x400A0024)

/* DDDocCopyToFile for a private working copy that its reader deletes after
 * use: the same bytes, not flushed to disk (nothing of it has to outlive a
 * crash), where DDDocCopyToFile and every save wait until their file and
 * folder entry are on disk. */
FOLVANE_BEGIN_DECLS
FOLVANE_API void DDDocCopyToScratchFile(DDDoc doc, const _t_DDDocCopyParams* params);
/* Removes the temporary files of saves whose process died before finishing
 * them (recorded in the engine's private folder). Called once at start-up;
 * never raises. */
FOLVANE_API void DDRemoveUnfinishedSaves(void);
/* A document reads a private copy of its file, up to 64 MB, made as it
 * opens. While deferred, a document opened reads its file itself (a save
 * checks it as for a larger file); ending the deferral makes the copies of
 * the documents opened meanwhile whose files are still as they were read,
 * and one changed since goes on being read from its file. Call on the
 * thread that closes documents. */
FOLVANE_API void DDSetPrivateCopiesDeferred(DUBool deferred);
FOLVANE_END_DECLS

#endif
