// Path text helpers of the print job.
#pragma once

#include <string>

// Replaces the extension of the path's last component (from its last full
// stop) by extension, which carries its own full stop; a name without one
// gets the extension appended. Full stops in folder names are left alone.
void PathRenameExtension(std::string& path, const char* extension);

class QString;

// Removes a private temporary file and the fresh folder made for it, and
// clears path.
void RemovePrivateTempFile(QString& path);
