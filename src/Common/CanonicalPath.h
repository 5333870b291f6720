// One spelling per file, so that a file reached through a link, "./" or
// another Unicode form is recognised as the same file.
#pragma once

class QString;

// Links resolved, "." and ".." gone, canonical Unicode (NFC). A file that
// does not exist keeps its cleaned absolute path; "" stays "".
QString YuCanonicalPath(const QString& path);
// False when either path is empty.
bool YuIsSamePath(const QString& a, const QString& b);
