// The command items of the page view's context menus.
#pragma once

// Gives the page view's menus the edit, tool and print items; the other
// items keep what their owners installed.
void InstallPageViewMenuItems();
