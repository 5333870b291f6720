// Raising, frames and error texts.
#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Checks how raised error codes travel through the engine's exception frames and which texts
// belong to them. The frame tests raise from nested calls, from inside the DURING and HANDLER
// macros and under a frame pushed by hand, then compare the code seen by the handler with the one
// kept after it. Counted objects show whether the stack was unwound on the way. The text tests
// look up known and unknown codes, keep format signs to two texts and cut a text to small buffers.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

[[noreturn]] void raiseFromDeep(int depth, DUErrorCode code)
{
  // One guard lives in each level of the recursion, so a depth of 5 has six of them alive when the
  // raise happens.
  Counted guard;
  if (depth == 0)
    DURaise(code);
  raiseFromDeep(depth - 1, code);
}

TEST(EngineFrames, RaiseInsideNestedFramesReachesTheInnermost)
{
  int innerCaught = 0, outerCaught = 0;
  DUErrorCode innerCode = 0;
  // Two frames are opened here, one inside the other. The first HANDLER belongs to the inner
  // frame, which must take the raise from the deep call without the outer one seeing it.
  DURING
  DURING
  raiseFromDeep(5, 0x40030027);
  HANDLER
  ++innerCaught;
  // Copied at once, because the next raise replaces the stored code.
  innerCode = ERRORCODE;
  END_HANDLER
  // The outer frame goes on after the inner one handled the raise.
  DURaise(DU_ERR_BAD_PARAMETER);
  HANDLER
  ++outerCaught;
  EXPECT_EQ(ERRORCODE, DU_ERR_BAD_PARAMETER);
  END_HANDLER
  EXPECT_EQ(innerCaught, 1);
  EXPECT_EQ(outerCaught, 1);
  EXPECT_EQ(innerCode, 0x40030027);
  // The code of the latest raise can still be read after both frames have ended.
  EXPECT_EQ(DCGetExceptionErrorCode(), DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(Counted::alive, 0) << "objects between raise and handler were not destroyed";
}

TEST(EngineFrames, RaiseCarriesAnyCodeIncludingZero)
{
  // Zero counts as a code like the others here: raising it still throws, although zero elsewhere
  // stands for no error.
  for (DUErrorCode code : {0, 3, DU_ERR_CANCELLED, static_cast<DUErrorCode>(0x7FFFFFFF)}) {
    try {
      DURaise(code);
    } catch (const folvane::EngineError& e) {
      EXPECT_EQ(e.code(), code);
    }
    EXPECT_EQ(DCGetExceptionErrorCode(), code);
  }
}

TEST(EngineFrames, PushPopFormAndReturnsFromInsideAFrame)
{
  // Returns from between DURING and HANDLER. FRAME_RETURN has to take the frame down first, which
  // a plain return would skip.
  auto leaveEarly = []() -> int {
    DURING
    FRAME_RETURN(7);
    HANDLER
    return -1;
    END_HANDLER
    return 0;
  };
  // Repeated so that a frame left behind by each return would pile up.
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(leaveEarly(), 7);

  // The macros' work done by hand: the frame is pushed, the raise is caught as a C++ exception,
  // and the catch block pops the frame so that push and pop stay paired.
  DCExceptionFrame frame;
  int caught = 0;
  DCPushExceptionFrame(&frame, RestorePlugInFrame);
  try {
    DURaise(DU_ERR_FILE);
  } catch (const folvane::EngineError&) {
    DCPopExceptionFrame();
    caught = DCGetExceptionErrorCode();
  }
  EXPECT_EQ(caught, DU_ERR_FILE);
}

TEST(EngineFrames, WhatNamesTheEngineText)
{
  try {
    // Caught as std::exception, so code that doesn't know the engine's own type can still report
    // the text. The search allows what() to hold more than that text.
    DURaise(DU_ERR_FILE_NOT_FOUND);
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("The file was not found."), std::string::npos);
  }
}

TEST(EngineErrorText, KnownAndUnknownCodes)
{
  struct Case {
    DUErrorCode code;
    const char* text; // null: no text
  } cases[] = {
      {DU_ERR_CANCELLED, "The operation was cancelled."},
      {DU_ERR_NOT_PDF, "The file is not a PDF file."},
      {DU_ERR_BAD_PARAMETER, "Bad parameter."},
      {DU_ERR_EXPECTED_DICT, "Expected a dictionary."},
      {DU_ERR_FONT_SUBSTITUTED, "The font %s could not be found; a substitute was used."},
      {DU_ERR_FILE_BUSY, "The file is being used by another program."},
      {0, nullptr},
      {3, nullptr},
      {13, nullptr},
      {0x0FFFFFFF, nullptr},
      {0x40039999, nullptr},
  };
  for (const auto& c : cases) {
    char buffer[256];
    // The filler makes a write visible: for a code without text the first byte must still be 'x'
    // afterwards.
    std::memset(buffer, 'x', sizeof buffer);
    char* answer = DUGetErrorString(c.code, buffer, sizeof buffer);
    if (!c.text) {
      EXPECT_EQ(answer, nullptr) << std::hex << c.code;
      EXPECT_EQ(buffer[0], 'x') << "buffer touched for a code without text";
    } else {
      ASSERT_EQ(answer, buffer);
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

TEST(EngineErrorText, OnlyDrawingErrorTextsHoldAFormat)
{
  // These texts can be shown as they are. A percent sign in one of them would turn it into a
  // format that expects an argument.
  const DUErrorCode plain[] = {DU_ERR_CANCELLED,
                               DU_ERR_NOT_PDF,
                               DU_ERR_NO_MEMORY,
                               DU_ERR_BAD_PARAMETER,
                               DU_ERR_NOT_IMPLEMENTED,
                               DU_ERR_NOT_INITIALISED,
                               DU_ERR_DAMAGED,
                               DU_ERR_EXPECTED_BOOLEAN,
                               DU_ERR_EXPECTED_NUMBER,
                               DU_ERR_EXPECTED_NAME,
                               DU_ERR_EXPECTED_STRING,
                               DU_ERR_EXPECTED_ARRAY,
                               DU_ERR_EXPECTED_DICT,
                               DU_ERR_EXPECTED_STREAM,
                               DU_ERR_BAD_ROOT,
                               DU_ERR_FILE_LOCKED,
                               DU_ERR_FILE_IN_USE_BY_DOC,
                               DU_ERR_NEEDS_FULL_SAVE,
                               DU_ERR_CANNOT_DELETE_PAGES,
                               DU_ERR_PASSWORD,
                               DU_ERR_NOT_PERMITTED,
                               DU_ERR_NO_SECURITY_HANDLER,
                               DU_ERR_SECURITY_UNSUPPORTED,
                               DU_ERR_SAVE_CANCELLED,
                               DU_ERR_PAGE_GONE,
                               DU_ERR_FILE,
                               DU_ERR_DISK_FULL,
                               DU_ERR_FILE_TOO_LARGE,
                               DU_ERR_FILE_ALREADY_OPEN,
                               DU_ERR_FILE_NOT_FOUND,
                               DU_ERR_ACCESS_DENIED,
                               DU_ERR_FILE_BUSY};
  for (DUErrorCode code : plain) {
    char buffer[256];
    ASSERT_TRUE(DUGetErrorString(code, buffer, sizeof buffer)) << std::hex << code;
    EXPECT_EQ(std::strchr(buffer, '%'), nullptr) << buffer;
  }
  const DUErrorCode withFormat[] = {DU_ERR_FONT_SUBSTITUTED, DU_ERR_IMAGE_UNREADABLE};
  for (DUErrorCode code : withFormat) {
    char buffer[256];
    ASSERT_TRUE(DUGetErrorString(code, buffer, sizeof buffer));
    const std::string text(buffer);
    // Equal first and last positions rule out a second %s, and the count below rules out a further
    // percent sign of another kind.
    EXPECT_EQ(text.find("%s"), text.rfind("%s"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 1);
  }
}

TEST(EngineErrorText, CutsToTheBufferSize)
{
  // Eight bytes hold seven characters and the terminating zero, so "Bad parameter." becomes "Bad
  // par".
  char small[8];
  ASSERT_EQ(DUGetErrorString(DU_ERR_BAD_PARAMETER, small, sizeof small), small);
  EXPECT_STREQ(small, "Bad par");
  // With room for the zero alone the call still succeeds and gives an empty text, not null.
  char one[1] = {'x'};
  ASSERT_EQ(DUGetErrorString(DU_ERR_BAD_PARAMETER, one, 1), one);
  EXPECT_EQ(one[0], '\0');
}

} // namespace
