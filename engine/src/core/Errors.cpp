// Raising, exception frames and the engine's error texts.
#include <folvane/errors.h>

#include <folvane/ddsave.h>
#include <folvane/drawerrors.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The last code raised on this thread. Catching the error doesn't reset it, so it means something
// only after a raise.
thread_local DUErrorCode tLastError = 0;
thread_local int tFrameDepth = 0;

struct ErrorText {
  DUErrorCode code;
  const char* text;
};

// Only the texts of codes that can appear in drawing-error lists hold a %s.
constexpr ErrorText kErrorTexts[] = {
    {DU_ERR_CANCELLED, "The operation was cancelled."},
    {DU_ERR_NOT_PDF, "The file is not a PDF file."},
    {DU_ERR_NO_MEMORY, "Out of memory."},
    {DU_ERR_BAD_PARAMETER, "Bad parameter."},
    {DU_ERR_NOT_IMPLEMENTED, "Not implemented."},
    {DU_ERR_NOT_INITIALISED, "The engine is not initialised on this thread."},
    {DU_ERR_DAMAGED, "The file is damaged and could not be repaired."},
    {DU_ERR_EXPECTED_BOOLEAN, "Expected a boolean."},
    {DU_ERR_EXPECTED_NUMBER, "Expected a number."},
    {DU_ERR_EXPECTED_NAME, "Expected a name."},
    {DU_ERR_EXPECTED_STRING, "Expected a string."},
    {DU_ERR_EXPECTED_ARRAY, "Expected an array."},
    {DU_ERR_EXPECTED_DICT, "Expected a dictionary."},
    {DU_ERR_EXPECTED_STREAM, "Expected a stream."},
    {DU_ERR_BAD_ROOT, "The document's root object is missing or invalid."},
    {DU_ERR_FILE_LOCKED, "The file is locked."},
    {DU_ERR_FILE_IN_USE_BY_DOC, "The file is in use by another document."},
    {DU_ERR_NEEDS_FULL_SAVE, "The document must be saved in full."},
    {DU_ERR_CANNOT_DELETE_PAGES, "The pages could not be deleted."},
    {DU_ERR_PASSWORD, "The password was not accepted."},
    {DU_ERR_NOT_PERMITTED, "The operation is not permitted."},
    {DU_ERR_NO_SECURITY_HANDLER, "No security handler is available for this document."},
    {DU_ERR_FONT_SUBSTITUTED, "The font %s could not be found; a substitute was used."},
    {DU_ERR_IMAGE_UNREADABLE, "The image %s could not be read."},
    {DU_ERR_PAGE_CUT, "This page holds more to draw than any page needs; it is shown as far as "
                      "it was drawn.%s"},
    {DU_ERR_SECURITY_UNSUPPORTED, "This security method is not supported."},
    {DU_ERR_SAVE_CANCELLED, "The save was cancelled."},
    {DU_ERR_PAGE_GONE, "The page is no longer part of the document."},
    {DU_ERR_FILE, "A file error occurred."},
    {DU_ERR_DISK_FULL, "The disk is full."},
    {DU_ERR_FILE_ALREADY_OPEN, "The file is already open."},
    {DU_ERR_FILE_NOT_FOUND, "The file was not found."},
    {DU_ERR_ACCESS_DENIED, "Access to the file was denied."},
    {DU_ERR_FILE_BUSY, "The file is being used by another program."},
    {DU_ERR_FILE_CHANGED, "Another program changed the file since it was opened."},
    {DU_ERR_FILE_TOO_LARGE, "The file is larger than the system allows."},
    {DU_ERR_NOT_REGULAR_FILE, "The chosen file is not a regular file (a pipe, device or socket)."},
    {DU_ERR_FILE_REWRITTEN,
     "Another program rewrote the file the document was read from; the document can no "
     "longer be written."},
};

const char* errorText(DUErrorCode code)
{
  // Compared as unsigned, so a code with the top bit set still reaches the table, while 0 and
  // small values have no text.
  if (static_cast<uint32_t>(code) < 0x10000000u)
    return nullptr;
  for (const auto& entry : kErrorTexts)
    if (entry.code == code)
      return entry.text;
  return nullptr;
}

// Length of the longest prefix of text within max bytes that ends on a
// UTF-8 character boundary.
size_t cutAtCharacter(const char* text, size_t length, size_t max)
{
  if (length <= max)
    return length;
  // text[cut] is the first byte left out; while it is a continuation byte (10xxxxxx) the cut falls
  // inside a character and moves back. For bytes 61 C3 A9 and max 2, text[2] is A9, so cut becomes
  // 1; C3 starts a character, and the result is 1.
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut;
}

} // namespace

namespace folvane {

EngineError::EngineError(DUErrorCode code) noexcept : code_(code)
{
  const char* text = errorText(code);
  // The text is an argument, not the format, so a %s in a table entry stays as it is. A message
  // too long for text_ is cut. DU_ERR_BAD_PARAMETER gives "Bad parameter. (0x40000002)".
  std::snprintf(text_, sizeof text_, "%s (0x%x)", text ? text : "Unknown error",
                static_cast<unsigned>(code));
}

EngineError::~EngineError() = default;

const char* EngineError::what() const noexcept
{
  return text_;
}

} // namespace folvane

void DURaise(DUErrorCode code)
{
  // Stored before the throw, so a handler can read the code through DCGetExceptionErrorCode
  // without having the exception object.
  tLastError = code;
  throw folvane::EngineError(code);
}

// Both arguments are ignored: a raise unwinds as a C++ exception, and only the number of open
// frames is kept, to notice an unmatched pop.
void DCPushExceptionFrame(DCExceptionFrame* /*frame*/, DCRestoreProc /*restore*/)
{
  ++tFrameDepth;
}

void DCPopExceptionFrame(void)
{
  // An unmatched pop stops a debug build but is ignored when NDEBUG is set, so the depth never
  // goes below 0.
  if (tFrameDepth == 0) {
#ifndef NDEBUG
    std::fprintf(stderr, "folvane: DCPopExceptionFrame without a frame\n");
    std::abort();
#else
    return;
#endif
  }
  --tFrameDepth;
}

DUErrorCode DCGetExceptionErrorCode(void)
{
  return tLastError;
}

void RestorePlugInFrame(void* /*data*/) {}

// size counts the terminating zero. Returns buffer, or null with buffer untouched when the code
// has no text or there is no room.
char* DUGetErrorString(DUErrorCode code, char* buffer, int32_t size)
{
  const char* text = errorText(code);
  if (!text || !buffer || size <= 0)
    return nullptr;
  // With size 5, "Bad parameter." yields the 4 bytes "Bad " and a zero; with size 1, only the
  // zero.
  const size_t n = cutAtCharacter(text, std::strlen(text), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return buffer;
}
