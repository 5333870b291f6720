// Removing a member file exported for viewing, and its fresh folder.
#pragma once

// Deletes path only when it is a file (a link is not followed) inside the
// private temporary folder, then its folder when that is empty and itself
// inside the private folder. Any other path is left alone.
void DeleteTempFileOfPackage(const char* path);
