// Asking the user for a document's password: the prompt for one request,
// the engine's password request, and the authorisation procedure of
// opening an encrypted file.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// Runs the one password prompt for the document's file name as a modal
// dialog. Answers the typed password, in normalisation form KC, as a
// NUL-terminated UTF-8 buffer from DUmalloc (release it with
// DDDocAuthDataRelease, which wipes it), or null after Cancel, the close
// box or an empty password. Main thread only.
char* DlgGetPassword(DDDoc doc, uint32_t permWanted);

// The engine's password request, served in the viewer table:
// runs the prompt on the main thread, waiting when called from another
// one; true with *authDataOut set for a non-empty password, false with
// nothing written otherwise. The password is not kept: its caller keeps it
// once the engine accepts it.
DUBool DVCryptGetPassword(DDDoc doc, int32_t permWanted, void** authDataOut);

// Tries password (from DlgGetPassword) as the open password: a password the
// engine accepts goes to the password store. The buffer is released (wiped)
// on every path, an engine raise included. Answers whether it was accepted.
bool DlgAuthorizeOpen(DDDoc doc, char* password);

// The authorisation procedure for DDDocOpenEx: asks until the engine
// accepts a password (which then goes to the password store) or the user
// gives up (false).
DUBool YSAuthProc(DDDoc doc, void* clientData);

// Where passwords are kept for the document; the password is borrowed for
// the call. Null forgets the store.
using YSPasswordStoreProc = void (*)(DDDoc doc, const char* password);
void YSSetPasswordStoreProc(YSPasswordStoreProc proc);

// The one prompt is made on first use; this drops it (tests, shut-down).
void DlgReleasePasswordPrompt();

// Serves DVCryptGetPassword in the viewer table, where the engine's
// standard security handler asks for passwords. Start-up calls it.
void YSServePasswordPrompt();
