// Names given to portfolio members and folders later become file and
// folder names on disk, so they are checked before they are taken.
#pragma once

#include <string>

// False for the empty name, "." and "..", control characters and
// \ / : * ? " < > |.
bool IsAllowedNodeName(const std::string& name);
