/*
 * Wraps the script engine's function table for the script classes: registration, event checks,
 * named arguments, error reports and text conversion. Helpers that need the engine fetch the table
 * through JSEngine on every call and return early, with an empty or failing result, when it is
 * missing. Text conversions prefer the value's UTF-16 units read in place and fall back to an
 * engine text, which is destroyed here unless it is handed to the caller. JSValueToPDFText builds
 * on JSValueToPDFBytes, and both UTF-8 cutters end through dropPartialCharacter.
 */
#include "JavaScript/JSCommon.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVOutsideTables.h"

#include <folvane/du.h>
#include <folvane/dutext16.h>

#include <QString>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMessageBytes = 8192; // 8191 bytes and the terminator
constexpr int32_t kUTF8 = 2;

std::string utf8Of(DUText text)
{
  const char* s = text ? DUTextGetEncoded(text, kUTF8) : nullptr;
  return s ? std::string(s) : std::string();
}

// A cut text ends on a whole UTF-8 character.
void dropPartialCharacter(char* text)
{
  // Steps back over continuation bytes to the lead byte and compares the bytes present with the
  // length the lead announces. A text ending in E2 82 has two bytes where E2 needs three, so the
  // terminator replaces E2; a complete last character stays.
  size_t end = std::strlen(text);
  size_t start = end;
  while (start > 0 && (uint8_t(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0 || uint8_t(text[start - 1]) < 0x80)
    return;
  const uint8_t lead = uint8_t(text[start - 1]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (end - (start - 1) < length)
    text[start - 1] = 0;
}

} // namespace

const ESHFTView* JSEngine()
{
  return ESHFTGetView(gESHFT);
}

void JSCreateClass(const char* name, int32_t privateSize)
{
  if (const ESHFTView* es = JSEngine(); es && es->createClass)
    es->createClass(name, privateSize);
}

void JSAddProperty(const char* className, const char* name, ESGetterProc getter,
                   ESSetterProc setter)
{
  const ESHFTView* es = JSEngine();
  if (!es || !es->addProperty)
    return;
  // Zeroed first, so fields not set below reach the engine as zero.
  ESPropertyRec rec{};
  rec.size = sizeof rec;
  rec.name = DUAtomFromString(name);
  rec.getter = getter;
  rec.setter = setter;
  rec.readOnly = setter ? 0 : 1;
  es->addProperty(className, &rec);
}

void JSAddMethod(const char* className, const char* name, uint32_t argCount, ESMethodProc proc)
{
  const ESHFTView* es = JSEngine();
  if (!es || !es->addMethod)
    return;
  ESMethodRec rec{};
  rec.size = sizeof rec;
  rec.name = DUAtomFromString(name);
  rec.argCount = argCount;
  rec.proc = proc;
  es->addMethod(className, &rec);
}

DUBool JSDoNothingProperty(ESContext, ESObject, int64_t, ESValue*)
{
  return 1;
}

DUBool JSDoNothingMethod(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  return 1;
}

DUBool EventCheck(const char* const* list, int32_t count)
{
  const ESHFTView* es = JSEngine();
  // Privileged members run only inside an event that names them: without an
  // active document or an event type and name there is nothing to grant.
  if (!es || !es->currentEvent || !list || !DVAppGetActiveDoc())
    return 0;
  // The event of the script that runs, whichever document is active.
  ESEventRec event{};
  if (!es->currentEvent(nullptr, &event) || !event.type || !event.name)
    return 0;
  const std::string type = utf8Of(event.type);
  const std::string name = utf8Of(event.name);
  // Steps by pairs, and i + 1 < count leaves out an unpaired last string. A pair with a null half
  // is skipped, and both halves must match exactly, case included.
  for (int32_t i = 0; i + 1 < count; i += 2) {
    if (list[i] && list[i + 1] && type == list[i] && name == list[i + 1])
      return 1;
  }
  return 0;
}

int32_t GetArgument(ESContext cx, ESObject args, const char* const* names, int32_t n,
                    ESValue* values)
{
  const ESHFTView* es = JSEngine();
  if (!es || !es->namedProperty || !names || !values)
    return -1;
  // Walking backwards lets trailing missing names lower count until the first present one fixes
  // it. With n = 3 and only names[1] present, count drops to 2, values[1] is stored, values[0]
  // becomes 0 and the answer is 2. With none present the answer is 0. Entries from count onwards
  // are not written, so callers must not rely on them.
  int32_t count = n;
  bool seenPresent = false;
  for (int32_t i = n - 1; i >= 0; --i) {
    ESValue value = 0;
    // A failure here can come after later entries of values were already filled, so on -1 the
    // array may be partly written.
    if (!es->namedProperty(cx, args, names[i], &value))
      return -1;
    if (value > 0) {
      values[i] = value;
      seenPresent = true;
    } else if (seenPresent) {
      values[i] = 0;
    } else {
      count = i;
    }
  }
  return count;
}

void ReportErrNumber(ESContext cx, int32_t type, const char* key, ...)
{
  const ESHFTView* es = JSEngine();
  if (!es || !es->raise)
    return;
  std::string format;
  GetLocalizedString(key, format);
  char message[kMessageBytes];
  va_list args;
  va_start(args, key);
  // The localised text is the format, so its placeholders must agree in type and order with the
  // arguments callers pass. The result is the length the full message needs: 8192 or more means it
  // was cut, possibly inside a character.
  const int written = std::vsnprintf(message, sizeof message, format.c_str(), args);
  va_end(args);
  if (written < 0)
    message[0] = 0;
  else if (size_t(written) >= sizeof message)
    dropPartialCharacter(message);
  DUText text = DUTextFromEncoded(message, kUTF8);
  es->raise(cx, type, text, 0);
  DUTextDestroy(text);
}

DUText JSValueToCutText(ESContext cx, ESValue value, int32_t maxUnits)
{
  const ESHFTView* es = JSEngine();
  if (!es)
    return nullptr;
  // The script's own characters, borrowed: a huge value is never copied
  // whole only to be cut.
  int32_t count = 0;
  const uint16_t* units = es->valueToUnicode ? es->valueToUnicode(cx, value, &count) : nullptr;
  if (!units)
    return es->valueToText ? es->valueToText(cx, value) : nullptr;
  // The inner max keeps the upper bound from falling below 0, which clamp requires; a negative
  // maxUnits therefore gives an empty text.
  int32_t cut = std::clamp(count, 0, std::max(maxUnits, 0));
  // A high surrogate as the last kept unit would lose its partner. With maxUnits 256 and a pair at
  // units 255 and 256, the cut moves back to 255.
  if (cut < count && cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] < 0xDC00)
    --cut;
  DUText text = DUTextNew();
  // The size is in bytes, two for each unit.
  DUTextSetSizedUnicode(text, reinterpret_cast<const char16_t*>(units), DU_UTF16HOST, cut * 2);
  return text;
}

void JSCutUtf8(std::string& text, size_t maxBytes)
{
  if (text.size() <= maxBytes)
    return;
  // The cut may fall inside a character; dropPartialCharacter then ends the text earlier with a
  // zero byte, and the last resize brings the string's size down to it.
  text.resize(maxBytes);
  dropPartialCharacter(text.data());
  text.resize(std::strlen(text.c_str()));
}

std::string& GetLocalizedString(const char* key, std::string& out)
{
  out.clear();
  if (!key)
    return out;
  const QString k = QString::fromUtf8(key);
  const QString text = LocalizedString::Lookup(k);
  // The lookup answers the key itself when there is no text.
  if (text != k)
    out = text.toStdString();
  return out;
}

DDDoc JSDocOf(ESContext cx, ESObject object)
{
  const ESHFTView* es = JSEngine();
  // The private data is read as a slot holding the DDDoc, hence the extra dereference.
  void* data = es && es->getPrivate ? es->getPrivate(cx, object) : nullptr;
  return data ? *static_cast<DDDoc*>(data) : nullptr;
}

ESValue JSStringValue(ESContext cx, std::string_view utf8)
{
  const ESHFTView* es = JSEngine();
  if (!es)
    return 0;
  // A value of 0 from the direct route is not final: the bytes are then tried again through an
  // engine text.
  if (es->utf8Value) {
    if (const ESValue value = es->utf8Value(cx, utf8.data(), int64_t(utf8.size())))
      return value;
  }
  if (!es->textValue)
    return 0;
  DUText text = DUTextFromSizedEncoded(utf8.data(), int32_t(utf8.size()), kUTF8);
  const ESValue value = es->textValue(cx, text);
  DUTextDestroy(text);
  return value;
}

namespace {

// True when every surrogate in the units is half of a pair.
bool wellFormedUtf16(const uint16_t* units, int32_t count)
{
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t u = units[i];
    if (u < 0xD800 || u > 0xDFFF)
      continue;
    // A low surrogate met here has no high one before it, because the skip below steps over the
    // second half of each valid pair. D83D DE00 passes, while DE00 alone or D83D at the end fails.
    if (u > 0xDBFF || i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
      return false;
    ++i;
  }
  return true;
}

} // namespace

std::optional<JSPDFBytes> JSValueToPDFBytes(ESContext cx, ESValue value)
{
  const ESHFTView* es = JSEngine();
  if (!es)
    return std::nullopt;
  int32_t count = 0;
  // The script's characters in place, instead of a UTF-8 copy of them.
  const uint16_t* units = es->valueToUnicode ? es->valueToUnicode(cx, value, &count) : nullptr;
  JSPDFBytes out;
  // Lone surrogates read differently through the engine's text: that route
  // answers for them.
  if (units && wellFormedUtf16(units, count)) {
    // Straight to the bytes: no engine text of twice the value's size.
    out.bytes.reset(DUUnicodeGetDDTextCopy(units, count, &out.length));
    return out;
  }
  DUText text = es->valueToText ? es->valueToText(cx, value) : nullptr;
  if (!text)
    return std::nullopt;
  // The copy belongs to out, so the engine text can be destroyed before returning.
  out.bytes.reset(DUTextGetDDTextCopy(text, &out.length));
  DUTextDestroy(text);
  return out;
}

DUStm JSValuePDFTextStm(ESContext cx, ESValue value, int32_t* length)
{
  const ESHFTView* es = JSEngine();
  int32_t count = 0;
  const uint16_t* units =
      es && es->valueToUnicode ? es->valueToUnicode(cx, value, &count) : nullptr;
  // Without an engine units is null as well, so this one test covers both cases.
  if (!units || !wellFormedUtf16(units, count))
    return nullptr;
  return DUUnicodeDDTextStmOpen(units, count, length);
}

std::optional<std::string> JSValueToPDFText(ESContext cx, ESValue value)
{
  std::optional<JSPDFBytes> bytes = JSValueToPDFBytes(cx, value);
  if (!bytes)
    return std::nullopt;
  // The length is passed explicitly because PDF text in UTF-16 contains zero bytes. Null bytes
  // become an empty string, which still differs from the nullopt of a value without text.
  return std::string(bytes->bytes ? bytes->bytes.get() : "",
                     bytes->bytes ? size_t(bytes->length) : 0);
}
