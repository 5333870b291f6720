// The security summary: its twelve lines from the prepared record, and page
// extraction, which only the engine's answers on the active document allow.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVCrypt.h"
#include "Dialog/YSSecurityDetailDlg.h"

#include <folvane/types.h>

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include <string>

using namespace dialog_test;

namespace {

constexpr const char* A = "IDS_DOCINFO_ALLOW";
constexpr const char* N = "IDS_DOCINFO_NOT_ALLOW";

// Value initialization leaves hasPermissionPassword at 0 while hasOpenPassword is set, hence
// IDS_YES followed by IDS_NO in every row below.
_t_StdSecurityDataV7 record(int32_t keyLength, int32_t revision, int32_t method, uint32_t p)
{
  _t_StdSecurityDataV7 rec{};
  rec.size = sizeof rec;
  rec.keyLength = keyLength;
  rec.revision = revision;
  rec.cryptMethod = method;
  rec.permissions = p;
  rec.hasOpenPassword = 1;
  return rec;
}

TEST(SecurityDetails, LinesFromThePreparedRecord)
{
  // fullAccess goes into the permission conversion, while extraction goes straight to the line
  // builder. The two are independent: the last row has extraction without full access.
  struct Case {
    const char* name;
    _t_StdSecurityDataV7 rec;
    bool fullAccess;
    bool extraction;
    YSSecurityDetailKeys lines;
  } cases[] = {
      {"full access allows everything, printing included",
       record(16, 4, 6, 0),
       true,
       true,
       {"IDS_DOCINFO_PASSWORD_SECURITY", "IDS_YES", "IDS_NO", A, A, A, A, A, A, A, A,
        "IDS_STDSECDLG_ACROBAT7_HIGH_AES"}},
      {"revision 2 modifying without annotations",
       record(5, 2, 2, 0x8),
       false,
       false,
       {"IDS_DOCINFO_PASSWORD_SECURITY", "IDS_YES", "IDS_NO", N, A, N, N, A, N, A, N,
        "IDS_STDSECDLG_ACROBAT3_LOW_RC4"}},
      {"revision 4 copying implies access",
       record(16, 4, 2, 0x14),
       false,
       false,
       {"IDS_DOCINFO_PASSWORD_SECURITY", "IDS_YES", "IDS_NO", A, N, A, N, N, A, N, N,
        "IDS_STDSECDLG_ACROBAT6_HIGH_RC4"}},
      {"an unknown level reads as level 0",
       record(16, 4, 7, 0xFFFFFFFC),
       false,
       true,
       {"IDS_DOCINFO_PASSWORD_SECURITY", "IDS_YES", "IDS_NO", A, A, A, A, A, A, A, A,
        "IDS_STDSECDLG_ACROBAT3_LOW_RC4"}},
  };
  // Not const, because the converted permissions are written back into the record.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As the viewer layer hands it over.
    c.rec.permissions = DVCryptDisplayPermissions(&c.rec, c.fullAccess);
    const auto lines = YSSecurityDetailLines(c.rec, c.extraction);
    // EXPECT_STREQ compares the text of the keys, not their addresses.
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_STREQ(lines[i], c.lines[i]) << "line " << i;
  }
}

TEST(SecurityDetails, NoActiveDocumentAllowsNoExtraction)
{
  // Every permission bit is set, so the record itself cannot be the reason for a refusal. Printing
  // is therefore allowed while extraction, which depends on an active document, is not.
  _t_StdSecurityDataV7 rec = record(32, 6, 7, 0xFFFFFFFF);
  rec.hasPermissionPassword = 1;
  YSSecurityDetailDlg dlg(&rec);
  DialogRunner runner;
  QString shownExtraction, shownPrinting;
  // Queued before runModal(), which returns only after the dialog has closed. The label texts are
  // copied out while it is open. The labels are found by object name and used without a null
  // check, so a renamed label has to be renamed here too.
  runner.steps.push_back({"YSSecurityDetailDlg", [&](QDialog& d) {
                            shownExtraction =
                                d.findChild<QLabel*>(QStringLiteral("strPageExtraction"))->text();
                            shownPrinting =
                                d.findChild<QLabel*>(QStringLiteral("strPrinting"))->text();
                            saveScreenshot(&d, QStringLiteral("security-details"));
                            // Return accepts the dialog, which makes runModal() answer 1.
                            pressKey(&d, Qt::Key_Return);
                          }});
  EXPECT_EQ(dlg.runModal(), 1);
  EXPECT_FALSE(YSActiveDocAllowsPageExtraction());
  EXPECT_EQ(shownExtraction, LocalizedString::Lookup(QLatin1String(N)));
  EXPECT_EQ(shownPrinting, LocalizedString::Lookup(QLatin1String(A)));
  // The field holds the translated text, not the key, so the expected key is looked up as well.
  // Key length 32, revision 6 and method 7 select this AES line.
  EXPECT_EQ(dlg.strEncryptionLevel,
            LocalizedString::Lookup(QStringLiteral("IDS_STDSECDLG_ACROBAT9_AES")));
}

} // namespace
