// The question before a file is written over, with a check box that
// answers Yes for the files that follow.
#pragma once

#include <folvane/types.h>

class QString;

// True to overwrite. With *yesToAll already true, true without asking;
// otherwise asks, and sets *yesToAll (when given) only when the user ticked
// the check box and chose Yes. The path is not shown.
DUBool AVAlertConfirmFileExist(const QString& path, DUBool* yesToAll);
