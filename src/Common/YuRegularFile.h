// Whether a path a document names is a file the program may open for
// reading: a FIFO, device or socket would keep the reader waiting forever.
#pragma once

class QString;

// A regular file (after links) that opens for reading; the check itself
// never blocks (O_NONBLOCK, then fstat on what was opened).
bool YuIsRegularFile(const QString& path);
