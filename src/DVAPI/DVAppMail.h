// Sending mail through the desktop's mail program.
#pragma once

#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// The desktop chooses the mail program, so there is nothing to choose: the
// buffer becomes empty and isMail false.
void DVAppSelectEmailApp(char* buffer, size_t size, DUBool* isMail);
// UTF-8, each may be null. Without an attachment, opens a mailto URL of the
// recipients; with one, hands everything to xdg-email. An attachment other
// than the active document's file is sent only when the user confirms it.
DUBool DVAppSendEmail(const char* recipients, const char* subject, const char* body,
                      const char* attachmentPath);
