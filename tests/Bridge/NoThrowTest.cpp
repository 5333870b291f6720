// The no-throw wrapper template and the member list: results pass through,
// a raise answers the kind's neutral value and prints exactly one line.
#include "PDF/NoThrow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

namespace {

using tessarin::pdf::NoThrow;
namespace neutral = tessarin::pdf::neutral;
using testing::HasSubstr;
using testing::StartsWith;

// These tests drive a wrapper that calls an engine function, turns a raise into a neutral return
// value and reports it as one line on standard output. The first part wraps fakes that raise
// whatever code gRaise holds, zero meaning success; the second calls real wrapped members, mostly
// with null handles. Output is captured around the calls, so a capture has to be started before
// the first call and fetched before the text can be judged. The fixture resets the shared globals
// before each template test.
DUErrorCode gRaise = 0;
// Counts entries into fakeCount and fakeVoid. It goes up before the raise, so a call that raises
// is counted too.
int gCalls = 0;

int32_t fakeCount(int32_t base, int32_t add)
{
  ++gCalls;
  if (gRaise)
    DURaise(gRaise);
  return base + add;
}

DabObj fakeObject(int32_t)
{
  if (gRaise)
    DURaise(gRaise);
  return DabObj{7, 9};
}

void fakeVoid()
{
  ++gCalls;
  if (gRaise)
    DURaise(gRaise);
}

// Counts newline characters, so a last line without one would not be counted.
int lineCount(const std::string& text)
{
  return int(std::count(text.begin(), text.end(), '\n'));
}

class NoThrowTemplate : public testing::Test {
protected:
  // The globals outlive a test; without the reset, a code left by one test would make the fakes
  // raise in the next.
  void SetUp() override
  {
    gRaise = 0;
    gCalls = 0;
  }
};

TEST_F(NoThrowTemplate, ResultPassesThroughWithoutOutput)
{
  testing::internal::CaptureStdout();
  // The template takes the function, the name to print and the kind of neutral value; call()
  // passes its arguments on. The sum 42 cannot be mistaken for the neutral -1.
  const int32_t sum = NoThrow<&fakeCount, "nFakeCount", neutral::AllBits>::call(40, 2);
  // A function without a result answers a status through the wrapper: 0 here, -1 after a raise.
  const int32_t status = NoThrow<&fakeVoid, "nFakeVoid", neutral::Status>::call();
  const DabObj obj = NoThrow<&fakeObject, "nFakeObject", neutral::NullObject>::call(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(obj.a, 7u);
  EXPECT_EQ(obj.b, 9u);
}

TEST_F(NoThrowTemplate, RaisePrintsOneLineWithCodeInLowerCaseHexAndEngineText)
{
  gRaise = DU_ERR_BAD_PARAMETER;
  testing::internal::CaptureStdout();
  const int32_t status = NoThrow<&fakeVoid, "nFakeVoid", neutral::Status>::call();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "YU_HANDLER: nFakeVoid, code: 40000002, msg: Bad parameter.\n");
  EXPECT_EQ(status, -1);
  // One call is counted, so the wrapper does not try again after a raise.
  EXPECT_EQ(gCalls, 1);
}

TEST_F(NoThrowTemplate, CodeWithoutTextPrintsUnknownError)
{
  gRaise = 3;
  testing::internal::CaptureStdout();
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((NoThrow<&fakeCount, "nFakeCount", neutral::Zero>::call(1, 1)), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "YU_HANDLER: nFakeCount, code: 3, msg: Unknown error\n");
}

TEST_F(NoThrowTemplate, NegativeCodePrintsAllBitsInHex)
{
  // The top bit is set. The code must appear as the bit pattern 8000000a, without a minus sign;
  // the message after it is left open.
  gRaise = DUErrorCode(0x8000000A);
  testing::internal::CaptureStdout();
  NoThrow<&fakeVoid, "nFakeVoid", neutral::Status>::call();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              StartsWith("YU_HANDLER: nFakeVoid, code: 8000000a, msg: "));
}

TEST_F(NoThrowTemplate, EachKindAnswersItsNeutralValue)
{
  gRaise = DU_ERR_NOT_PERMITTED;
  testing::internal::CaptureStdout();
  EXPECT_EQ((NoThrow<&fakeCount, "a", neutral::Zero>::call(5, 6)), 0);
  EXPECT_EQ((NoThrow<&fakeCount, "b", neutral::AllBits>::call(5, 6)), -1);
  EXPECT_EQ((NoThrow<&fakeCount, "c", neutral::Constant<1>>::call(5, 6)), 1);
  // This kind answers the caller's own second argument, here 6, which suits members that take a
  // fallback value there.
  EXPECT_EQ((NoThrow<&fakeCount, "d", neutral::SecondArg>::call(5, 6)), 6);
  const DabObj obj = NoThrow<&fakeObject, "e", neutral::NullObject>::call(1);
  EXPECT_EQ(lineCount(testing::internal::GetCapturedStdout()), 5);
  EXPECT_EQ(obj.a, 0u);
  EXPECT_EQ(obj.b, 0u);
}

TEST_F(NoThrowTemplate, FramesStayBalancedSoTheCallersFrameStillCatches)
{
  gRaise = DU_ERR_FILE;
  testing::internal::CaptureStdout();
  DUErrorCode caught = 0;
  // Both wrapped calls raise and handle their own error inside this frame. Were a wrapper to leave
  // its frame on the stack, the raise that follows would land there instead of in the handler
  // below.
  DURING
  NoThrow<&fakeVoid, "nFakeVoid", neutral::Status>::call();
  NoThrow<&fakeVoid, "nFakeVoid", neutral::Status>::call();
  // A different code from gRaise, so the caught value tells which raise arrived here.
  DURaise(DU_ERR_DISK_FULL);
  HANDLER
  caught = ERRORCODE;
  END_HANDLER
  EXPECT_EQ(lineCount(testing::internal::GetCapturedStdout()), 2);
  // Only the two wrapped raises print a line; the direct one is caught silently.
  EXPECT_EQ(caught, DU_ERR_DISK_FULL);
}

// Real members called with arguments the engine refuses: each answers the
// neutral value of its kind and prints one line under its own name.
struct RefusedCall {
  // Serves as the expected name in the output and as the test's name, so it has to be unique in
  // the list and made of letters, digits or underscores.
  const char* printedName;
  // Makes the call itself and compares the answer with the neutral value; it runs while output is
  // being captured.
  std::function<bool()> answersNeutral;
};

class NoThrowMembers : public testing::TestWithParam<RefusedCall> {};

TEST_P(NoThrowMembers, RefusedCallAnswersNeutralAndPrintsOneLine)
{
  const RefusedCall& c = GetParam();
  testing::internal::CaptureStdout();
  // The answer is only stored here. Expectations wait until the capture has ended, because a
  // failure message written earlier would end up in the captured text.
  const bool neutralAnswer = c.answersNeutral();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(neutralAnswer);
  EXPECT_THAT(out, StartsWith(std::string("YU_HANDLER: ") + c.printedName + ", code: "));
  EXPECT_EQ(lineCount(out), 1) << out;
}

bool isNull(DabObj o)
{
  return o.a == 0 && o.b == 0;
}

// The determinant is 1 * 1 - 1 * 1 = 0, so there is no inverse and the engine refuses it.
const _t_DUFixedMatrix kSingular{DU_FIXED_ONE, DU_FIXED_ONE, DU_FIXED_ONE, DU_FIXED_ONE, 0, 0};

// The printed name may differ from the member's name: nASMemStmRdOpen reports itself as
// ASMemStmRdOpen. The neutral answers range from -1, 0, null and 0xFFFFFFFF to 1, 1.0 and the
// second argument, so a member moved to another kind usually fails here.
INSTANTIATE_TEST_SUITE_P(
    ByKind, NoThrowMembers,
    testing::Values(
        RefusedCall{"nPDDocClearFlags", [] { return nPDDocClearFlags(nullptr, 1) == -1; }},
        RefusedCall{"nASFixedMatrixInvert",
                    [] {
                      _t_DUFixedMatrix out{};
                      return nASFixedMatrixInvert(&out, &kSingular) == -1;
                    }},
        RefusedCall{"nPDDocGetBookmarkRoot",
                    [] { return isNull(std::bit_cast<DabObj>(nPDDocGetBookmarkRoot(nullptr))); }},
        RefusedCall{"nCosDictGet",
                    [] {
                      const DabObj got = nCosDictGet(DabObj{}, DUAtomFromString("Type"));
                      // The neutral object is compared with what nCosNewNull answers, not with
                      // zeros. That call runs inside the capture as well and must stay silent,
                      // since only one line is allowed.
                      const DabObj null = nCosNewNull();
                      return got.a == null.a && got.b == null.b;
                    }},
        RefusedCall{"nPDDocGetFile", [] { return nPDDocGetFile(nullptr) == nullptr; }},
        RefusedCall{"ASMemStmRdOpen", [] { return nASMemStmRdOpen(nullptr, 4) == nullptr; }},
        RefusedCall{"nPDDocGetNumPages", [] { return nPDDocGetNumPages(nullptr) == 0; }},
        RefusedCall{"nPDDocIsXFA", [] { return nPDDocIsXFA(nullptr) == 0; }},
        RefusedCall{"nPDPageGetRotate", [] { return nPDPageGetRotate(nullptr) == 0; }},
        RefusedCall{"nPDWordGetLength", [] { return nPDWordGetLength(nullptr) == 0; }},
        RefusedCall{"nASAtomFromString", [] { return nASAtomFromString(nullptr) == 0xFFFFFFFFu; }},
        RefusedCall{"nPDAnnotGetSubtype",
                    [] { return nPDAnnotGetSubtype(DDAnnot{}) == 0xFFFFFFFFu; }},
        RefusedCall{"nPDPageGetAnnotIndex",
                    [] { return nPDPageGetAnnotIndex(nullptr, DDAnnot{}) == -1; }},
        RefusedCall{"nASTextIsEmpty", [] { return nASTextIsEmpty(nullptr) == 1; }},
        RefusedCall{"nASTextGetBestEncoding",
                    [] { return nASTextGetBestEncoding(nullptr, 7) == 7; }},
        RefusedCall{"nPDPageGetUserUnitSize",
                    [] { return nPDPageGetUserUnitSize(nullptr) == 1.0f; }},
        RefusedCall{"nPDDocPermRequest",
                    [] { return nPDDocPermRequest(nullptr, 1, 1, nullptr) == 1; }}),
    [](const testing::TestParamInfo<RefusedCall>& info) {
      // Names each test after its member instead of its index in the list.
      return std::string(info.param.printedName);
    });

TEST(NoThrowMember, NumPagesRaiseCarriesTheEnginesCodeAndText)
{
  testing::internal::CaptureStdout();
  EXPECT_EQ(nPDDocGetNumPages(nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "YU_HANDLER: nPDDocGetNumPages, code: 40000002, msg: Bad parameter.\n");
}

TEST(NoThrowMember, SuccessfulCallsPassResultsThroughSilently)
{
  testing::internal::CaptureStdout();
  EXPECT_EQ(nASAtomFromString("bridge-atom"), DUAtomFromString("bridge-atom"));
  // The test owns this text and gives it back through nASTextDestroy below, which answers the
  // status 0.
  DUText text = nASTextFromEncoded("abc", DU_HOST_UTF8);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(nASTextIsEmpty(text), 0);
  // The expected encoding is also the second argument, which a raise would answer too. The empty
  // output checked at the end is what tells the two cases apart.
  EXPECT_EQ(nASTextGetBestEncoding(text, DU_HOST_WINDOWS1252), DU_HOST_WINDOWS1252);
  EXPECT_EQ(nASTextDestroy(text), 0);

  // Scaling by 2 inverts to scaling by one half, which fixed point holds exactly.
  const _t_DUFixedMatrix twice{2 * DU_FIXED_ONE, 0, 0, 2 * DU_FIXED_ONE, 0, 0};
  _t_DUFixedMatrix inverse{};
  EXPECT_EQ(nASFixedMatrixInvert(&inverse, &twice), 0);
  EXPECT_EQ(inverse.a, DU_FIXED_ONE / 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
