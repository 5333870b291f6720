// Every choice of the security dialog's permission controls, saved through
// the real dialog and save path and read back by qpdf: the /P word must
// carry the bits each choice grants and nothing it withholds, with the
// reserved bits as readers expect them.
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "ModalScript.h"
#include "RealDocumentFixture.h"
#include "ServedSecurityDialogs.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCheckBox>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// ISO 32000 user access bits.
constexpr uint32_t kPrint = 1u << 2, kModify = 1u << 3, kCopy = 1u << 4, kAnnots = 1u << 5,
                   kFill = 1u << 8, kAccess = 1u << 9, kAssemble = 1u << 10, kHighPrint = 1u << 11;

// One trip through the dialog. The meaning of a change index depends on the level: index 1 stands
// for assembling pages at level 3 but for commenting at level 0, so a row's indexes can't be moved
// to another level unchanged.
struct Row {
  int level;  // compatibility pop-up index
  int print;  // printing pop-up index
  int change; // changes pop-up index
  bool copy;
  bool screenRead;
  // Compared with /P after masking. At level 0 the mask covers four bits, which is why the last
  // row may tick screenRead without listing kAccess.
  uint32_t granted; // the access bits the choices stand for
  const char* what;
};

// Each pop-up's every item once (the bits of one control do not depend on
// the others), at revision 2 (level 0), 4 (level 3) and 6 (level 5).
const Row kRows[] = {
    {3, 0, 0, false, false, 0, "print none, no changes, no copying"},
    {3, 1, 0, false, false, kPrint, "print low resolution"},
    {3, 2, 0, false, false, kPrint | kHighPrint, "print high resolution"},
    {3, 0, 1, false, false, kAssemble, "inserting, deleting and rotating pages"},
    {3, 0, 2, false, false, kFill, "filling in form fields and signing"},
    {3, 0, 3, false, false, kFill | kAnnots, "commenting, filling in and signing"},
    {3, 0, 4, false, false, kModify | kAnnots | kFill | kAssemble, "any except extracting pages"},
    {3, 0, 0, true, true, kCopy | kAccess, "copying"},
    {3, 0, 0, false, true, kAccess, "text access for screen readers"},
    {5, 2, 4, true, true,
     kPrint | kHighPrint | kModify | kAnnots | kFill | kAssemble | kCopy | kAccess,
     "everything at 256 bits"},
    {5, 1, 4, false, false, kPrint | kModify | kAnnots | kFill | kAssemble,
     "any except extracting pages at 256 bits"},
    {0, 0, 0, false, false, 0, "40 bits: nothing"},
    {0, 1, 0, false, false, kPrint, "40 bits: printing"},
    {0, 0, 1, false, false, kAnnots, "40 bits: commenting"},
    {0, 0, 2, false, false, kModify, "40 bits: page layout"},
    {0, 0, 3, true, true, kModify | kAnnots | kCopy, "40 bits: any except extracting, copying"},
};

// Picks an item as a user would. QComboBox emits activated for user choices but not for
// setCurrentIndex, so the signal is sent by hand to reach slots tied to it. A failed ASSERT leaves
// this helper alone; the caller runs on.
void choose(QDialog& d, const char* name, int index)
{
  auto* combo = d.findChild<KeyboardNavigationComboBox*>(QLatin1String(name));
  ASSERT_NE(combo, nullptr) << name;
  ASSERT_LT(index, combo->count()) << name;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Clicks instead of setting the state, so that handlers of clicked run too. A click toggles, hence
// the comparison first; on a disabled box it does nothing.
void setChecked(QDialog& d, const char* name, bool on)
{
  auto* box = d.findChild<QCheckBox*>(QLatin1String(name));
  ASSERT_NE(box, nullptr) << name;
  if (box->isChecked() != on)
    box->click();
}

// Sends the text key by key, so the field sees real typing, and adds to whatever it already holds.
// The null check lets callers pass a findChild result directly.
void typeInto(QLineEdit* field, const char* text)
{
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QTest::keyClicks(field, QLatin1String(text));
}

// qpdf's reading of the file: "P = <signed word>" and its "name: allowed"
// lines.
struct QpdfView {
  // Set once qpdf has exited with 0 and both the P and R lines were found; until then the other
  // fields mean nothing.
  bool ran = false;
  // Wider than the 32-bit word, so that a value printed out of range, such as 4294963392, is
  // caught by the test and not wrapped into a valid one.
  int64_t p = 0;
  int revision = 0;
  std::map<std::string, bool> allowed;
  std::string text;
};

// Opens the file with the owner password that the test types into the dialog; the two literals
// must stay equal. Failures come back as a view whose ran is false.
QpdfView showEncryption(const std::string& path)
{
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--show-encryption"), QStringLiteral("--password=owner-pw"),
              QString::fromStdString(path)});
  QpdfView view;
  // A qpdf that cannot be started, or needs over 30 seconds, fails the wait and ends here as well.
  if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
    return view;
  const QString out = QString::fromUtf8(qpdf.readAllStandardOutput());
  view.text = out.toStdString();
  const auto p =
      QRegularExpression(QStringLiteral("^P = (-?\\d+)$"), QRegularExpression::MultilineOption)
          .match(out);
  const auto r =
      QRegularExpression(QStringLiteral("^R = (\\d+)$"), QRegularExpression::MultilineOption)
          .match(out);
  if (!p.hasMatch() || !r.hasMatch())
    return view;
  view.ran = true;
  view.p = p.captured(1).toLongLong();
  view.revision = r.captured(1).toInt();
  // The name cannot hold a colon, so it ends at the first one: "modify forms: not allowed" gives
  // the key "modify forms" and the value false.
  QRegularExpression line(QStringLiteral("^([a-z ]+): (allowed|not allowed)$"),
                          QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    view.allowed[m.captured(1).toStdString()] = m.captured(2) == QLatin1String("allowed");
  }
  return view;
}

class SecurityPermissionsTest : public RealDocumentFixture {};

TEST_F(SecurityPermissionsTest, EveryChoiceIsWrittenAsTheStandardBits)
{
  ServedSecurityDialogs served;
  int n = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    // A new file per row (perm0.pdf, perm1.pdf and so on), so no row starts from a document that
    // an earlier one encrypted.
    const QString name = QStringLiteral("perm%1.pdf").arg(n++);
    const std::string path = dir.filePath(name).toStdString();
    tessarin::test::makePdf(path, 1);
    YSDoc* doc = openFile(name);
    ASSERT_NE(doc, nullptr);
    {
      viewer_test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSSecurityDlg"), [&row](QDialog& d) {
                                // The level goes first because it decides what the later changes
                                // index stands for.
                                choose(d, "comboCompatibility", row.level);
                                setChecked(d, "checkPermissionPassword", true);
                                typeInto(d.findChild<KeyboardNavigationSecureTextField*>(
                                             QStringLiteral("editPermissionPassword")),
                                         "owner-pw");
                                choose(d, "comboPrintAllowed", row.print);
                                choose(d, "comboChangeAllowed", row.change);
                                setChecked(d, "checkEnableCopy", row.copy);
                                // With copying on, the box is left alone, yet the "copying" row
                                // still expects kAccess: the dialog has to grant it along with
                                // kCopy. At level 0 the bit is not compared.
                                if (row.level != 0 && !row.copy)
                                  setChecked(d, "checkEnableTextAccess", row.screenRead);
                                QTest::keyClick(&d, Qt::Key_Return);
                              }});
      // The second dialog asks for the permission password again and must get the same text. Both
      // steps are queued before the call below, which brings the dialogs up.
      runner.steps.push_back({QStringLiteral("YSPermissionPasswordDlg"), [](QDialog& d) {
                                typeInto(d.findChild<QLineEdit*>(), "owner-pw");
                                QTest::keyClick(&d, Qt::Key_Return);
                              }});
      EXPECT_EQ(DDDocSaveAsProc(doc->getPDDoc(), DUAtomFromString("Standard")), 1);
      // Two steps run means that the confirmation appeared too; a return value of 1 alone would
      // not show it.
      EXPECT_EQ(runner.ran, 2);
    }
    ASSERT_TRUE(doc->save());
    YSDocumentController::shared().closeAll();

    const QpdfView view = showEncryption(path);
    ASSERT_TRUE(view.ran) << view.text;
    ASSERT_GE(view.p, INT32_MIN) << "P is a signed 32-bit integer";
    ASSERT_LE(view.p, INT32_MAX) << "P is a signed 32-bit integer";
    // Going through int32_t keeps the bit pattern: a row granting nothing has P = -3904, which
    // becomes 0xFFFFF0C0, and low resolution printing adds 4 to give 0xFFFFF0C4.
    const auto p = static_cast<uint32_t>(static_cast<int32_t>(view.p));
    EXPECT_EQ(p & 0x3u, 0u) << "bits 1-2 must be clear";
    EXPECT_EQ(p & 0xC0u, 0xC0u) << "bits 7-8 must be set";
    // Together with the two masks above and kR3Bits this covers all 32 bits, so at levels 3 and 5
    // no stray bit goes unnoticed.
    EXPECT_EQ(p & 0xFFFFF000u, 0xFFFFF000u) << "bits 13-32 must be set";
    constexpr uint32_t kR2Bits = kPrint | kModify | kCopy | kAnnots;
    constexpr uint32_t kR3Bits = kR2Bits | kFill | kAccess | kAssemble | kHighPrint;
    // Revision 2 defines just the four older access bits, so bits 9 to 12 are not compared, and
    // the continue skips qpdf's finer list, which is checked for the later revisions.
    if (row.level == 0) {
      EXPECT_EQ(view.revision, 2);
      EXPECT_EQ(p & kR2Bits, row.granted) << std::hex << p;
      continue;
    }
    EXPECT_EQ(p & kR3Bits, row.granted) << std::hex << p;
    // qpdf's own reading of the same bits.
    const std::pair<const char*, uint32_t> lines[] = {
        {"print low resolution", kPrint},
        {"print high resolution", kPrint | kHighPrint},
        {"modify other", kModify},
        {"extract for any purpose", kCopy},
        {"modify annotations", kAnnots},
        {"modify forms", kFill},
        {"extract for accessibility", kAccess},
        {"modify document assembly", kAssemble},
    };
    for (const auto& [line, bits] : lines) {
      ASSERT_TRUE(view.allowed.count(line)) << line << "\n" << view.text;
      // All bits of a line must be granted. High resolution needs kPrint and kHighPrint, so the
      // low resolution row, granting kPrint alone, expects "not allowed" there.
      EXPECT_EQ(view.allowed.at(line), (row.granted & bits) == bits) << line;
    }
  }
}

} // namespace
