// Tables that outside plug-ins may serve and several features use when
// present. The plug-in host looks them up once plug-ins are loaded; null
// while nobody serves them.
#pragma once

#include <folvane/types.h>

extern HFT gESHFT;         // "ESHFT" 1, the script engine
extern HFT gDigSigHFT;     // "DigSigHFT" 1, digital signatures
extern HFT gDocuFormHFT;   // "Forms" 0x10002, forms
extern HFT gExamineDocHFT; // "ExamineDoc" 1, document examination
