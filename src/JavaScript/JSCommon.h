// What every script class shares: registration through the script engine's
// table, the privilege check, named arguments and script error reports.
#pragma once

#include "JavaScript/ESHFT.h"

#include <folvane/du.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The table the script engine plug-in serves, typed; null without it.
const ESHFTView* JSEngine();

void JSCreateClass(const char* name, int32_t privateSize);
// No setter: registered read-only.
void JSAddProperty(const char* className, const char* name, ESGetterProc getter,
                   ESSetterProc setter);
void JSAddMethod(const char* className, const char* name, uint32_t argCount, ESMethodProc proc);

// A member that does nothing and succeeds, as getter, setter or method.
DUBool JSDoNothingProperty(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool JSDoNothingMethod(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                         ESValue* result);

// Whether the running script's event is one of the (type, name) pairs of
// the list (count strings, two per pair). Refused with no active document,
// no running script, or an event without type or name.
DUBool EventCheck(const char* const* list, int32_t count);

// Reads the named arguments from the last name to the first: a present
// value (above zero) is stored, a missing one in front of a present one is
// stored as 0; answers one more than the index of the last present name,
// or -1 when the engine cannot read the object.
int32_t GetArgument(ESContext cx, ESObject args, const char* const* names, int32_t n,
                    ESValue* values);

// Raises a script exception with the localised text of the key formatted
// with the further arguments, cut to 8191 bytes.
void ReportErrNumber(ESContext cx, int32_t type, const char* key, ...);

// What a script hands the window system is cut: a title or name longer
// than the window system takes ends the display connection, and a long
// message takes minutes to lay out.
constexpr int32_t kJSTitleUnits = 256;
constexpr int32_t kJSMessageUnits = 8192;
constexpr size_t kJSTitleBytes = 1024;
constexpr size_t kJSMessageBytes = 32768;

// The value's text, cut to at most maxUnits UTF-16 units and never inside a
// pair; null when the value has no text. Owned: DUTextDestroy.
DUText JSValueToCutText(ESContext cx, ESValue value, int32_t maxUnits);
// Cuts UTF-8 text to at most maxBytes, ending on a whole character.
void JSCutUtf8(std::string& text, size_t maxBytes);

// The localised text of the key; empty when the key has none.
std::string& GetLocalizedString(const char* key, std::string& out);

// The engine document a "Doc" or "info" object stands for; null without one.
DDDoc JSDocOf(ESContext cx, ESObject object);
// The PDF text bytes of a value's text, followed by two zero bytes;
// freed with DUfree. Large values go without an engine text in between.
struct JSPDFBytes {
  std::unique_ptr<char, void (*)(void*)> bytes{nullptr, &DUfree};
  int32_t length = 0;
};
// None when the value has no text.
std::optional<JSPDFBytes> JSValueToPDFBytes(ESContext cx, ESValue value);
// The same as a string.
std::optional<std::string> JSValueToPDFText(ESContext cx, ESValue value);
// The same bytes as a read stream made while it is read (owned: DUStmClose),
// their count in *length; null when the value's characters cannot be read
// in place, and JSValueToPDFBytes answers.
DUStm JSValuePDFTextStm(ESContext cx, ESValue value, int32_t* length);
// The string value of UTF-8 bytes.
ESValue JSStringValue(ESContext cx, std::string_view utf8);
