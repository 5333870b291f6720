// The start screen and the cloud drives as the application wires them: the
// start tab's controller, its quick-launch commands, the cloud library's
// set-up, its account names, its sign-in redirects and the model's view of
// the cloud drives.
#pragma once

class QString;

// Every frame's first tab becomes the start screen.
void AppInstallStartScreen();
// Sets the cloud library up and connects it to the rest of the application.
void AppSetupCloudDrive();
// Runs the application tool bar's button of that name when it exists and is
// enabled; false when there is none.
bool AppRunToolBarButton(const char* name);
// Whether the application tool bar has a button of that name.
bool AppHasToolBarButton(const char* name);
