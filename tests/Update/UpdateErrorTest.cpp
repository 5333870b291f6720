// What an update error counts as, and its texts for the log and the user.
#include "Update/Source/UpdateError.h"

#include <gtest/gtest.h>

// Runs one table of UpdateError values through hasError(), the log text and the user's text. The
// values come from an update code, an HTTP status or a system error, or from a status joined with
// a system error. The table shows that the two texts are chosen separately: a value may count as
// no error and have no log text, yet still carry a message.
TEST(UpdateError, ErrorTestsLogTextsAndMessagesFollowTheirOrder)
{
  const SysError refused{
      QStringLiteral("QNetworkReply"), 1, QStringLiteral("Connection refused"), {}};
  // Has no message, only a reason in the last field: the log then prints "msg=" with nothing after
  // it, while the user reads the reason.
  const SysError silent{QStringLiteral("QNetworkReply"), 99, {}, QStringLiteral("no route")};
  const SysError bare{QStringLiteral("QNetworkReply"), 0, {}, {}};
  // Starts from the optional system error and sets the status second, so a row can carry both.
  // With status 0 the system error decides, as in the "refused" row.
  auto http = [](int status, std::optional<SysError> sys = std::nullopt) {
    UpdateError e = UpdateError::initWithSysError(sys);
    e.setHttpErr(status);
    return e;
  };
  struct Case {
    const char* name;
    UpdateError error;
    bool hasError;
    const char* description; // null: none
    const char* message;     // null: none
  } cases[] = {
      {"empty body", UpdateError::initWithUpdateError(2), true, "error with update error 2",
       "IDS_ERROR_INVALIDURL"},
      {"code 3", UpdateError::initWithUpdateError(3), true, "error with update error 3",
       "IDS_ERROR_STOPDOWNLOAD"},
      {"code 6", UpdateError::initWithUpdateError(6), true, "error with update error 6",
       "IDS_ERROR_CHECKUPDATE_TOOOFTEN"},
      {"code 7", UpdateError::initWithUpdateError(7), true, "error with update error 7",
       "IDS_ERROR_UNKNOWN"},
      {"404", http(404), true, "error with http error 404", "IDS_ERR_HTTP_404"},
      {"500", UpdateError::initWithHttpError(500), true, "error with http error 500",
       "IDS_ERR_NETWORK"},
      {"null and 200", http(200), false, nullptr, nullptr},
      {"nothing", UpdateError(), false, nullptr, nullptr},
      {"refused", http(0, refused), true,
       "error with sys error domain=QNetworkReply, err=1, msg=Connection refused",
       "Connection refused"},
      {"reason only", http(0, silent), true,
       "error with sys error domain=QNetworkReply, err=99, msg=", "no route"},
      // A system error of code 0 is no error, yet the user still reads its fallback.
      {"code 0 with 200", http(200, bare), false, nullptr, "IDS_ERR_NETWORK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.hasError(), c.hasError) << c.name;
    // QString treats null and empty as equal, so a null in the table also accepts an empty text.
    EXPECT_EQ(c.error.errorDescription(),
              c.description ? QString::fromLatin1(c.description) : QString())
        << c.name;
    EXPECT_EQ(c.error.errorMessage(), c.message ? QString::fromLatin1(c.message) : QString())
        << c.name;
  }
}
