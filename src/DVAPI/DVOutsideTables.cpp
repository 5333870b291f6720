/*
 * Defines the shared table pointers; test one for null before calling through it.
 */
#include "DVAPI/DVOutsideTables.h"

HFT gESHFT = nullptr;
HFT gDigSigHFT = nullptr;
HFT gDocuFormHFT = nullptr;
HFT gExamineDocHFT = nullptr;
