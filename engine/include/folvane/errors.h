/* Engine error codes, raising, exception frames. A raise is a C++ exception
 * (folvane::EngineError); frames are try/catch. */
#ifndef FOLVANE_ERRORS_H
#define FOLVANE_ERRORS_H

#include "types.h"

/* ---- error codes ---- */
#define DU_ERR_CANCELLED ((DUErrorCode)0x20000001)
#define DU_ERR_NOT_PDF ((DUErrorCode)0x20020001)
#define DU_ERR_NO_MEMORY ((DUErrorCode)0x40000001)
#define DU_ERR_BAD_PARAMETER ((DUErrorCode)0x40000002)
#define DU_ERR_NOT_IMPLEMENTED ((DUErrorCode)0x40000003)
#define DU_ERR_NOT_INITIALISED ((DUErrorCode)0x40000004)
#define DU_ERR_DAMAGED ((DUErrorCode)0x40010005)
#define DU_ERR_EXPECTED_BOOLEAN ((DUErrorCode)0x40010009)
#define DU_ERR_EXPECTED_NUMBER ((DUErrorCode)0x4001000A)
#define DU_ERR_EXPECTED_NAME ((DUErrorCode)0x4001000B)
#define DU_ERR_EXPECTED_STRING ((DUErrorCode)0x4001000C)
#define DU_ERR_EXPECTED_ARRAY ((DUErrorCode)0x4001000D)
#define DU_ERR_EXPECTED_DICT ((DUErrorCode)0x4001000E)
#define DU_ERR_EXPECTED_STREAM ((DUErrorCode)0x4001000F)
#define DU_ERR_BAD_ROOT ((DUErrorCode)0x40030003)
#define DU_ERR_FILE_LOCKED ((DUErrorCode)0x4003000D)
#define DU_ERR_FILE_IN_USE_BY_DOC ((DUErrorCode)0x40030013)
#define DU_ERR_NEEDS_FULL_SAVE ((DUErrorCode)0x4003001D)
#define DU_ERR_CANNOT_DELETE_PAGES ((DUErrorCode)0x40030024)
#define DU_ERR_PASSWORD ((DUErrorCode)0x40030027)
#define DU_ERR_NOT_PERMITTED ((DUErrorCode)0x40030028)
#define DU_ERR_NO_SECURITY_HANDLER ((DUErrorCode)0x40030029)
#define DU_ERR_FONT_SUBSTITUTED ((DUErrorCode)0x40030032)
#define DU_ERR_IMAGE_UNREADABLE ((DUErrorCode)0x40030033)
#define DU_ERR_SECURITY_UNSUPPORTED ((DUErrorCode)0x40030034)
#define DU_ERR_SAVE_CANCELLED ((DUErrorCode)0x40030041)
#define DU_ERR_PAGE_GONE ((DUErrorCode)0x400403E8)
#define DU_ERR_FILE ((DUErrorCode)0x400A0001)
#define DU_ERR_DISK_FULL ((DUErrorCode)0x400A0004)
#define DU_ERR_FILE_ALREADY_OPEN ((DUErrorCode)0x400A000E)
#define DU_ERR_FILE_NOT_FOUND ((DUErrorCode)0x400A0011)
#define DU_ERR_ACCESS_DENIED ((DUErrorCode)0x400D0005)
#define DU_ERR_FILE_BUSY ((DUErrorCode)0x400D0020)

FOLVANE_BEGIN_DECLS

/* Records the code as the calling thread's last error and throws
 * folvane::EngineError. Any code may be raised, 0 included. */
FOLVANE_API __attribute__((noreturn)) void DURaise(DUErrorCode code);

/* Push/pop form of a frame: keeps a per-thread depth, carries no control
 * flow (the surrounding catch does). The record may be uninitialised. */
FOLVANE_API void DCPushExceptionFrame(DCExceptionFrame* frame, DCRestoreProc restore);
FOLVANE_API void DCPopExceptionFrame(void);
/* The code of the last raise on this thread (0 before any). */
FOLVANE_API DUErrorCode DCGetExceptionErrorCode(void);
/* Exported no-op, passed along by callers of the push form. */
FOLVANE_API void RestorePlugInFrame(void* data);

/* Copies the engine's UTF-8 text for code into buffer (cut at a character
 * boundary to size - 1 bytes, NUL-terminated) and answers buffer; answers
 * null and leaves buffer alone when the engine has no text. Never raises. */
FOLVANE_API char* DUGetErrorString(DUErrorCode code, char* buffer, int32_t size);

FOLVANE_END_DECLS

#ifdef __cplusplus
#include <exception>

namespace folvane {

/* The engine's exception: a signed 32-bit code; what() is the engine text. */
class __attribute__((visibility("default"))) EngineError : public std::exception {
public:
  explicit EngineError(DUErrorCode code) noexcept;
  ~EngineError() override;
  DUErrorCode code() const noexcept { return code_; }
  const char* what() const noexcept override;

private:
  DUErrorCode code_;
  char text_[160];
};

namespace detail {
/* Scoped frame: pushes on construction, pops on destruction (both paths). */
struct FrameScope {
  FrameScope() { DCPushExceptionFrame(nullptr, nullptr); }
  ~FrameScope() { DCPopExceptionFrame(); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};
} // namespace detail

} // namespace folvane

/* DURING { ... } HANDLER { ... ERRORCODE ... } END_HANDLER
 * The frame is popped before the handler runs. */
#define DURING \
  try {        \
    ::folvane::detail::FrameScope folvaneFrameScope_;
#define HANDLER                                          \
  }                                                      \
  catch (const ::folvane::EngineError& folvaneCaught_) { \
    [[maybe_unused]] const DUErrorCode folvaneErrorCode_ = folvaneCaught_.code();
#define END_HANDLER }
#define ERRORCODE (folvaneErrorCode_)
#define FRAME_RETURN(x) return (x)
#define FRAME_RETURN_VOID return
#endif /* __cplusplus */

#endif
