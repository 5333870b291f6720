// Opening the document-properties dialog: the one sequence of the menu
// commands, the security button and the viewer table.
#pragma once

#include <cstdint>

// Opens the dialog over the active document on a first tab (0 Description,
// 1 Security), runs it modally and releases it.
void ShowDocumentProperties(int32_t tab);
// The viewer table's entry: the same steps on the Security tab.
void DVCryptShowDocumentProperty();
