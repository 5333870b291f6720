// The viewer side of the standard security handler: authorising an open
// with up to three password prompts, telling a wrong password, and the
// security dialogs the engine asks for.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// The security settings dialog and the security summary; installed once
// their dialogs exist.
class DVSecurityDialogs {
public:
  virtual ~DVSecurityDialogs() = default;
  // Edits rec in place; true when the user accepted.
  virtual bool doStdSecurity(DDDoc doc, _t_StdSecurityDataV7* rec) = 0;
  // Shows the (display) copy; it is wiped after the call.
  virtual void displayStdSecurity(const _t_StdSecurityDataV7* rec) = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVSecurityDialogs* DVInstallSecurityDialogs(DVSecurityDialogs* dialogs);

// Where an accepted open password is kept (borrowed for the call).
using DVAuthPasswordStoreProc = void (*)(DDDoc doc, const char* password);
void DVSetAuthPasswordStoreProc(DVAuthPasswordStoreProc proc);

// Grants without a prompt for a document without open password; else up to
// three prompts, each refusal told by a note. False when refused or
// cancelled, with *error 0, or with the engine's code when it raised.
DUBool DVAuthOpenNoRaise(DDDoc doc, int32_t* error);
// As above; an engine error is raised again.
DUBool DVAuthOpen(DDDoc doc, void* unused);
// The wrong-password note; posted to the main thread from others. 1.
DUBool DVCryptAlert();
// The security settings dialog over rec; true when accepted.
DUBool DVCryptDoStdSecurity(DDDoc doc, _t_StdSecurityDataV7* rec);
// The security summary over a display copy of rec; rec is not changed.
void DVCryptDisplayStdSecurity(DDDoc doc, const _t_StdSecurityDataV7* rec);
// The permission bits the summary shows for rec (password flags as bits 1
// and 2, implied permissions added).
uint32_t DVCryptDisplayPermissions(const _t_StdSecurityDataV7* rec, bool activeOwnsAll);
