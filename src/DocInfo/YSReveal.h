// Shows a file's folder in the desktop's file manager. The folder opens as
// a URL through the desktop services (which tests replace with a URL
// handler): no command line is ever built from the path.
#pragma once

class QString;

// Does nothing for an empty path.
void YSRevealInFileManager(const QString& filePath);
