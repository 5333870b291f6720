// Per-process test environment: fresh HOME, XDG folders and TMPDIR below one
// private temporary root, fixed locale and time zone.
#pragma once

#include <string>

namespace tessarin::test {

// Creates the folders and sets the variables; call first thing in main.
void setUpProcessEnvironment();
// Removes the temporary root (links are not followed).
void tearDownProcessEnvironment();
// The private root of this process (valid after set-up).
const std::string& processTempRoot();

} // namespace tessarin::test
