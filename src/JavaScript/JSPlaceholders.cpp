// Classes registered so that scripts find their members, whose members do
// nothing: "printParams" (apart from its constants), "monitors",
// "playerInfo", "playerInfoList" and "AlternatePresentations".
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "Plugin/DVExtension.h"

#include <initializer_list>

namespace {

// The value of the array's one element: a new object on every read.
const char kPrintParamsConstants[] =
    "[{"
    "flagValues: {emitHalftones: 1, suppressCropClip: 4, suppressTransfer: 8, suppressBG: 16,"
    " suppressUCR: 32, suppressCJKFontSubst: 64, suppressRotate: 128, suppressCenter: 256,"
    " setPageSize: 1024, applyOverPrint: 131072, applyWorkingColorSpaces: 262144,"
    " emitPostScriptXObjects: 524288, applySoftProofSettings: 2097152,"
    " emitFormsAsPSForms: 4194304, maxJP2KRes: 8388608, useTrapAnnots: 16777216,"
    " usePrintersMarks: 33554432, emitFlatness: 67108864, emitCJKTTasT2: 134217728},"
    "rasterFlagValues: {textToOutline: 1, strokesToOutline: 2, allowComplexClip: 4,"
    " preserveOverprint: 8},"
    "interactionLevel: {full: 0, automatic: 1, silent: 2},"
    "printContents: {doc: 0, docAndComments: 1, formFieldsOnly: 2},"
    "fontPolicies: {jobStart: 0, pageRange: 1, everyPage: 2},"
    "subsets: {all: -3, even: -5, odd: -4},"
    "outputTypes: {PS: 0, EPS: 1, EPSPICT: 2, EPSTIFF: 3},"
    "handling: {none: 1, fit: 2, shrink: 3, tileLarge: 4, tileAll: 5, nUp: 6, booklet: 7},"
    "tileMarks: {none: 0, west: 1, east: 2},"
    "colorOverrides: {auto: 0, gray: 1, mono: 2},"
    "usages: {auto: 0, use: 1, noUse: 2},"
    "nUpPageOrders: {Horizontal: 0, HorizontalReversed: 1, Vertical: 2, VerticalReversed: 3},"
    "bookletBindings: {Left: 0, Right: 1, LeftTall: 2, RightTall: 3},"
    "bookletDuplexModes: {BothSides: 0, FrontSideOnly: 1, BackSideOnly: 2},"
    "duplexTypes: {DontCare: 0, Simplex: 1, DuplexFlipLongEdge: 2, DuplexFlipShortEdge: 3}"
    "}][0]";

// Evaluates the literal above as a script and passes on the engine's answer. The surrounding [ ...
// ][0] puts the braces in expression position; a script starting with a bare brace would be parsed
// as a block. The flagValues are single bits and can be combined: suppressCropClip 4 with
// suppressTransfer 8 gives 12. Without the table or its runScript entry the getter answers 0.
DUBool getConstants(ESContext, ESObject, int64_t, ESValue* value)
{
  const ESHFTView* es = JSEngine();
  return es && es->runScript ? es->runScript(nullptr, kPrintParamsConstants, value) : 0;
}

// A read-only property is registered with a null setter; a writable one gets the same do-nothing
// function for both directions. Either way, no value is kept here.
void addDoNothingProperties(const char* cls, std::initializer_list<const char*> names,
                            bool readOnly)
{
  for (const char* name : names)
    JSAddProperty(cls, name, &JSDoNothingProperty, readOnly ? nullptr : &JSDoNothingProperty);
}

// The argument count is only what the registration declares; all these methods share one
// do-nothing function.
struct MethodName {
  const char* name;
  uint32_t argCount;
};

void addDoNothingMethods(const char* cls, std::initializer_list<MethodName> methods)
{
  for (const MethodName& m : methods)
    JSAddMethod(cls, m.name, m.argCount, &JSDoNothingMethod);
}

// Called by both InitJSMonitor and InitJSMonitors, which fill the same class: the first adds its
// properties, the second its methods. Having the name and size in one place keeps the two
// registrations identical.
void createMonitors()
{
  JSCreateClass("monitors", 80);
}

} // namespace

// The four properties are read-only, and the methods exist so that calls such as canPlay find a
// member.
void InitJSPlayerInfo()
{
  JSCreateClass("playerInfo", 8);
  addDoNothingProperties("playerInfo", {"id", "mimeTypes", "name", "version"}, true);
  addDoNothingMethods("playerInfo", {{"canPlay", 2}, {"honors", 1}, {"canUseData", 1}});
}

void InitJSPlayerInfoList()
{
  // The size follows the number of plug-ins at the moment of registration: three give 24, none
  // gives 0. The count is not taken again here if it changes later.
  JSCreateClass("playerInfoList", 8 * int32_t(DVExtensionGetNumPlugIns()));
  addDoNothingMethods("playerInfoList", {{"playerInfoList", 1}});
}

// All properties but "constants" do nothing, yet they are registered as writable, so a script can
// assign its print settings and no setting is stored by this class. "constants" has a working
// getter and no setter.
void InitJSPrintParams()
{
  const char* cls = "printParams";
  JSCreateClass(cls, 1216);
  // The list is split in two so that "constants" is registered in its alphabetical place.
  addDoNothingProperties(cls, {"binaryOK", "bitmapDPI", "colorOverride", "colorProfile"}, false);
  JSAddProperty(cls, "constants", &getConstants, nullptr);
  addDoNothingProperties(
      cls,
      {"downloadFarEastFonts", "fileName",      "firstPage",      "flags",         "fontPolicy",
       "gradientDPI",          "interactive",   "lastPage",       "nUpAutoRotate", "nUpNumPagesH",
       "nUpNumPagesV",         "nUpPageBorder", "nUpPageOrder",   "pageHandling",  "pageSubset",
       "printAsImage",         "printContent",  "printerName",    "psLevel",       "rasterFlags",
       "reversePages",         "tileLabel",     "tileMark",       "tileOverlap",   "tileScale",
       "transparencyLevel",    "usePrinterCRD", "useT1Conversion"},
      false);
}

void InitJSMonitor()
{
  createMonitors();
  addDoNothingProperties("monitors", {"colorDepth", "isPrimary", "rect", "workRect"}, true);
}

// Adds only the methods; the properties of the same class come from InitJSMonitor, so both
// functions must run for the class to have all its members.
void InitJSMonitors()
{
  createMonitors();
  addDoNothingMethods("monitors", {{"bestColor", 1},
                                   {"bestFit", 3},
                                   {"desktop", 0},
                                   {"document", 2},
                                   {"filter", 2},
                                   {"largest", 1},
                                   {"leastOverlap", 2},
                                   {"mostOverlap", 2},
                                   {"nonDocument", 2},
                                   {"primary", 0},
                                   {"secondary", 0},
                                   {"select", 2},
                                   {"tallest", 1},
                                   {"widest", 1}});
}

// The two properties are registered without setters, and "start" and "stop" can be called with no
// effect.
void InitJSAlternatePresentations()
{
  const char* cls = "AlternatePresentations";
  JSCreateClass(cls, 8);
  addDoNothingProperties(cls, {"active", "type"}, true);
  addDoNothingMethods(cls, {{"start", 2}, {"stop", 0}});
}
