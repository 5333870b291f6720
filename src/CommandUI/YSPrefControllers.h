// The view controllers of the built-in preference pages, installed as the
// pages' controller factory at start-up.
#pragma once

#include <memory>

class YSPrefViewController;

// The controller of the built-in page of that name, or null for a page
// without one yet.
std::unique_ptr<YSPrefViewController> YSMakePrefController(const char* pageName);
// Installs YSMakePrefController as the factory of the built-in pages.
void InstallPrefControllers();
