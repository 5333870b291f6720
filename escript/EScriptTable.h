// The entries of the script engine table "ESHFT" version 1.
#pragma once

#include "JavaScript/ESHFT.h"

// Fills entries 1..kESHFTCount-1 of a table of kESHFTCount slots.
void EScriptFillTable(void** table);
