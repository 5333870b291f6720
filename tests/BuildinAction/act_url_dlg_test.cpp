// The address dialog of URI actions: its history in "ActURLDlgPref" (hex
// UTF-8, newest first, at most 64 loaded), what it selects when it opens,
// when OK is enabled, and what OK, Cancel and the close button store.
#include "BuildinAction/YSActURLDlg.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DialogTestSupport.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

using dialog_test::DialogRunner;

namespace {

// Runs the dialog against a history prepared in the preferences and then checks the preferences
// again. The entries sit under the keys "1", "2" and so on, with their number in "Count". A test
// writes the history first, then calls the fixture's run, which builds a new dialog, acts on it
// while it is modal and keeps its address. What one run stores therefore reaches the next only
// through the preferences.
constexpr const char* kSection = "ActURLDlgPref";

// A negative count stands for the number of entries; any other value is written as given. Keys
// start at 1, so entries[0], the newest, goes under "1".
void writeHistory(const QStringList& entries, int32_t count = -1)
{
  DVAppSetPrefInt(kSection, "Count", count < 0 ? int32_t(entries.size()) : count);
  for (int i = 0; i < entries.size(); ++i)
    DVAppSetPrefString(kSection, QByteArray::number(i + 1).constData(),
                       sByte2Hex(entries[i].toUtf8()).toLatin1().constData());
}

// The raw stored values "1" to "Count".
QStringList storedHex()
{
  // Reads the preferences directly and not through a dialog, so the tests see the exact order and
  // hex text, beyond what a load would show.
  QStringList list;
  const int32_t count = DVAppGetPrefInt(kSection, "Count", 0);
  for (int32_t i = 1; i <= count; ++i)
    list << DVAppGetPrefNSString(kSection, QByteArray::number(i).constData());
  return list;
}

// Uses the same sByte2Hex as writeHistory, so comparing with it proves order and content but not
// the hex format itself; the literal "616263" in the first test does that.
QStringList hexOf(const QStringList& entries)
{
  QStringList list;
  for (const QString& entry : entries)
    list << sByte2Hex(entry.toUtf8());
  return list;
}

QStringList items(const YSActURLDlg& dlg)
{
  QStringList list;
  for (int i = 0; i < dlg.cbnURL()->count(); ++i)
    list << dlg.cbnURL()->itemText(i);
  return list;
}

// Both ends are included: numbered(1, 63) gives 63 addresses.
QStringList numbered(int from, int to)
{
  QStringList list;
  for (int i = from; i <= to; ++i)
    list << QStringLiteral("http://site%1.example/").arg(i);
  return list;
}

class ActURLDlg : public testing::Test {
protected:
  // The section is cleared before and after each test, because a leftover history would change
  // what the dialog loads and selects.
  void SetUp() override { DVAppRemovePref(kSection); }
  void TearDown() override { DVAppRemovePref(kSection); }

  // Opens a fresh dialog with text and runs step inside its modal run.
  int64_t run(const QString& text, const std::function<void(YSActURLDlg&)>& step)
  {
    YSActURLDlg dlg;
    DialogRunner runner;
    // The step has to be queued before runModal, which returns only once the dialog has ended. For
    // that reason each step finishes with OK, Cancel or close.
    runner.steps.push_back({"YSActURLDlg", [&](QDialog&) { step(dlg); }});
    const int64_t result = dlg.runModal(text);
    url = dlg.getURL();
    return result;
  }

  // The address of the latest run, kept here because the dialog is gone when run returns.
  QString url;
};

} // namespace

TEST_F(ActURLDlg, TheFirstAddressIsStoredAsItsHexText)
{
  EXPECT_EQ(run(QString(),
                [](YSActURLDlg& dlg) {
                  EXPECT_FALSE(dlg.btnOK()->isEnabled());
                  dialog_test::typeText(dlg.cbnURL()->lineEdit(), QStringLiteral("abc"));
                  EXPECT_TRUE(dlg.btnOK()->isEnabled());
                  dlg.okButtonClicked();
                }),
            1);
  EXPECT_EQ(url, QStringLiteral("abc"));
  EXPECT_EQ(DVAppGetPrefInt(kSection, "Count", 0), 1);
  EXPECT_EQ(DVAppGetPrefNSString(kSection, "1"), QStringLiteral("616263"));
}

TEST_F(ActURLDlg, AKnownAddressIsSelectedAndKeepsTheOrderANewOneGoesFirst)
{
  const QStringList history{QStringLiteral("http://c.org/"), QStringLiteral("http://b.org/é"),
                            QStringLiteral("http://a.org/")};
  writeHistory(history);
  // Neither a valid index nor the -1 of "nothing selected", so a step that never ran would show up
  // in the check.
  int selected = -2;
  run(QStringLiteral("http://b.org/é"), [&](YSActURLDlg& dlg) {
    selected = dlg.cbnURL()->currentIndex();
    EXPECT_EQ(dlg.cbnURL()->lineEdit()->selectedText(), QStringLiteral("http://b.org/é"));
    dlg.okButtonClicked();
  });
  EXPECT_EQ(selected, 1);
  // Confirming a known address does not move it to the front.
  EXPECT_EQ(storedHex(), hexOf(history));

  // A shorter new address is stored as exactly its own text, in front.
  run(QStringLiteral("b"), [&](YSActURLDlg& dlg) {
    selected = dlg.cbnURL()->currentIndex();
    dlg.okButtonClicked();
  });
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(url, QStringLiteral("b"));
  EXPECT_EQ(storedHex(), hexOf(QStringList{QStringLiteral("b")} + history));
}

TEST_F(ActURLDlg, AtMost64AreLoadedSoThe65thDropsOutAtTheNextLoad)
{
  writeHistory(numbered(1, 70), 70);
  run(QStringLiteral("http://new.example/"), [](YSActURLDlg& dlg) {
    EXPECT_EQ(dlg.cbnURL()->count(), 64);
    dlg.okButtonClicked();
  });
  // The limit applies to loading, not to storing: 64 loaded entries plus the new one make 65. The
  // next load takes the first 64, which are the new address and sites 1 to 63, so site 64 is the
  // one lost.
  EXPECT_EQ(DVAppGetPrefInt(kSection, "Count", 0), 65);
  QStringList shown;
  run(QString(), [&](YSActURLDlg& dlg) {
    shown = items(dlg);
    dlg.cancelButtonClicked();
  });
  EXPECT_EQ(shown, QStringList{QStringLiteral("http://new.example/")} + numbered(1, 63));
}

TEST_F(ActURLDlg, ThePlaceholderCancelAndTheCloseButtonStoreNothing)
{
  const QStringList history{QStringLiteral("http://a.org/")};
  writeHistory(history);
  // Built from the same text lookup as the interface, so the test does not depend on the language
  // in use.
  const QString varies =
      QStringLiteral("<%1>").arg(LocalizedString::Lookup(QStringLiteral("action_varies")));
  EXPECT_EQ(run(varies,
                [](YSActURLDlg& dlg) {
                  dlg.cbnURL()->setEditText(QStringLiteral("http://typed.org/"));
                  dlg.okButtonClicked();
                }),
            1);
  // OK still returns the typed address, but a dialog opened with the placeholder leaves the
  // history alone.
  EXPECT_EQ(url, QStringLiteral("http://typed.org/"));
  EXPECT_EQ(
      run(QStringLiteral("http://x.org/"), [](YSActURLDlg& dlg) { dlg.cancelButtonClicked(); }), 0);
  EXPECT_EQ(run(QStringLiteral("http://x.org/"), [](YSActURLDlg& dlg) { dlg.close(); }),
            YSActURLDlg::kClosedResult);
  // One check covers all three runs, since none of them may have changed the history.
  EXPECT_EQ(storedHex(), hexOf(history));
  EXPECT_EQ(DVAppGetPrefInt(kSection, "Count", 0), 1);
}

TEST_F(ActURLDlg, OKFollowsTheTextAndAPickedItem)
{
  writeHistory({QStringLiteral("http://a.org/")});
  run(QString(), [](YSActURLDlg& dlg) {
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
    dialog_test::typeText(dlg.cbnURL()->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(dlg.btnOK()->isEnabled());
    dlg.cbnURL()->lineEdit()->clear();
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
    dlg.cbnURL()->setCurrentIndex(0);
    // Qt sends activated only when the user picks an item, not on setCurrentIndex, so the signal
    // is emitted by hand to act as the pick.
    emit dlg.cbnURL()->activated(0);
    EXPECT_TRUE(dlg.btnOK()->isEnabled());
    dlg.cancelButtonClicked();
  });
}

TEST_F(ActURLDlg, StoredTextIsReadInEitherCaseWithOtherCharactersAsZero)
{
  // Count says 4 but key "3" is never written. "zz" is read as a zero byte, so "41zz42" becomes A,
  // zero, B. In "414" the last digit has no partner and counts as 40, which is "@".
  DVAppSetPrefInt(kSection, "Count", 4);
  DVAppSetPrefString(kSection, "1", "6a6B");
  DVAppSetPrefString(kSection, "2", "41zz42");
  DVAppSetPrefString(kSection, "4", "414");
  QStringList shown;
  run(QString(), [&](YSActURLDlg& dlg) {
    shown = items(dlg);
    dlg.cancelButtonClicked();
  });
  ASSERT_EQ(shown.size(), 3) << "a missing entry is skipped";
  EXPECT_EQ(shown[0], QStringLiteral("jk"));
  // The length is given because the zero byte would otherwise end the text after "A".
  EXPECT_EQ(shown[1], QString::fromUtf8("A\0B", 3));
  EXPECT_EQ(shown[2], QStringLiteral("A@"));
}
