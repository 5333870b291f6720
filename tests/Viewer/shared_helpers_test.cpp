// Range checks of typed numbers, the overwrite question and the trailing
// separator of context menus.
#include "ViewerTestSupport.h"

#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/ConfirmFileExist.h"
#include "DVAPI/MenuSeparatorTail.h"
#include "DVAPI/RangeCheck.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Builds the expected text from the same localized format, with the limits given as they should
// appear to the user.
QString rangeMessage(const char* key, const char* low, const char* high)
{
  return YSLocalizedFormat(key, {QLatin1String(low), QLatin1String(high)});
}

TEST(RangeCheck, IntegersReadALeadingDecimalNumberOnly)
{
  // Empty input gets its own message; every other refused text gets the one that names the range.
  const QString inputMessage = LocalizedString::Lookup(QStringLiteral("error_integer_input"));
  const QString rangeText = rangeMessage("error_integer_range", "1", "20");
  const struct {
    const char* text;
    bool passes;
    int64_t read; // 0: nothing read
    bool emptyMessage;
  } cases[] = {
      {"12abc", true, 12, false},
      {" 20", true, 20, false},
      {"1", true, 1, false},
      {"", false, 0, true},
      {"21", false, 21, false},
      {"0", false, 0, false},
      {"-3", false, -3, false},
      {"99999999999999999999", false, 0, false}, // past 64 bits
      {"18446744073709551617", false, 0, false}, // would wrap to 1
      {"nan", false, 0, false},
      {"0x10", false, 0, false}, // the leading 0 is read, not hex
      {"abc", false, 0, false},
  };
  ScriptedAlerts alerts;
  for (const auto& c : cases) {
    alerts.shown.clear();
    // Lies outside all expected results, so a number that was not delivered is noticed.
    int64_t read = -999;
    EXPECT_EQ(CheckIntegerRange(QString::fromLatin1(c.text), 1, 20, &read), c.passes) << c.text;
    // A refused number is still handed back: "21" and "-3" fail the range but must be read as 21
    // and -3. Refused cases listed with 0 are left unchecked.
    if (c.read != 0 || c.passes)
      EXPECT_EQ(read, c.read) << c.text;
    if (c.passes) {
      EXPECT_TRUE(alerts.shown.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(alerts.shown.size(), 1u) << c.text;
    EXPECT_EQ(alerts.shown[0].message, c.emptyMessage ? inputMessage : rangeText) << c.text;
  }
}

// Both limits are included: ".5" and "72" pass, while "72.01" is just outside. Text after a number
// is ignored, so "12.25pt" reads as 12.25.
TEST(RangeCheck, DoublesRefuseNonNumbersAndShowTheRangeWithItsDecimals)
{
  // The check is called with two decimals, but the message shows 0.5 and 72 without padding zeros.
  // Empty input gets this text as well, unlike in the integer check.
  const QString rangeText = rangeMessage("error_value_range", "0.5", "72");
  const struct {
    const char* text;
    bool passes;
    double read;
  } cases[] = {
      {"12.25pt", true, 12.25}, {".5", true, 0.5},   {"72", true, 72},    {"7.2e1", true, 72},
      {"", false, 0},           {"72.01", false, 0}, {"nan", false, 0},   {"inf", false, 0},
      {"-inf", false, 0},       {"0x1p3", false, 0}, {"1e400", false, 0}, {".", false, 0},
  };
  ScriptedAlerts alerts;
  for (const auto& c : cases) {
    alerts.shown.clear();
    double read = -1;
    EXPECT_EQ(CheckDoubleRange(QString::fromLatin1(c.text), 2, 0.5, 72.0, &read), c.passes)
        << c.text;
    // The value read is compared only for accepted input; after a refusal nothing is expected of
    // it.
    if (c.passes) {
      EXPECT_DOUBLE_EQ(read, c.read) << c.text;
      EXPECT_TRUE(alerts.shown.empty());
    } else {
      ASSERT_EQ(alerts.shown.size(), 1u) << c.text;
      EXPECT_EQ(alerts.shown[0].message, rangeText) << c.text;
    }
  }
}

// The flag carries "yes to all" from one file to the next. Set beforehand, it answers 1 without
// asking; otherwise only Yes together with the ticked box sets it, and No leaves it at 0 even when
// ticked.
TEST(ConfirmFileExist, OnlyYesWithTheBoxTickedAnswersForLaterFiles)
{
  const struct {
    DUBool preset;
    int16_t button; // 1 Yes, 2 No; 0 not asked
    bool ticked;
    DUBool answer;
    DUBool flag;
  } cases[] = {
      {1, 0, false, 1, 1}, {0, 1, true, 1, 1},  {0, 2, true, 0, 0},
      {0, 1, false, 1, 0}, {0, 2, false, 0, 0},
  };
  ScriptedAlerts alerts;
  for (const auto& c : cases) {
    alerts.shown.clear();
    // Answers are queued only if the question is expected, one button and one tick per case.
    if (c.button) {
      alerts.answers = {c.button};
      alerts.checkBoxAnswers = {c.ticked};
    }
    DUBool flag = c.preset;
    EXPECT_EQ(AVAlertConfirmFileExist(QStringLiteral("/tmp/out.pdf"), &flag), c.answer)
        << c.button << c.ticked;
    EXPECT_EQ(flag, c.flag) << c.button << c.ticked;
    ASSERT_EQ(alerts.shown.size(), c.button ? 1u : 0u);
    // Without a question there is no request to look at.
    if (!c.button)
      continue;
    const DVAlertRequest& shown = alerts.shown[0];
    EXPECT_EQ(shown.iconType, 3);
    EXPECT_EQ(shown.message, LocalizedString::Lookup(QStringLiteral("confirm_overwrite_file")));
    EXPECT_EQ(shown.buttons.size(), 2);
    EXPECT_TRUE(shown.checkBoxShown);
    EXPECT_EQ(shown.checkBoxTitle, LocalizedString::Lookup(QStringLiteral("title_yes_to_all")));
  }
  // Without a flag it still asks.
  alerts.answers = {1};
  EXPECT_EQ(AVAlertConfirmFileExist(QString(), nullptr), 1);
}

// A menu of titled items behind the seam.
struct FakeMenu {
  std::vector<std::string> titles;
  // Every item acquired must be released, so the test compares these two counts.
  int acquired = 0;
  int released = 0;
};
// A handle allocated by each acquire and freed by its release. It stores the position, which is
// correct only while no earlier title is removed.
struct FakeItem {
  FakeMenu* menu;
  int32_t index;
};

TEST(MenuSeparatorTail, RemovesOnlyOneTrailingSeparator)
{
  // The functions are matched by position: count, acquire, read title, remove, release. None of
  // the lambdas captures anything, so they convert to plain function pointers.
  const DVMenuSeamProcs procs{
      [](void* menu) { return int32_t(static_cast<FakeMenu*>(menu)->titles.size()); },
      [](void* menu, int32_t index) -> void* {
        ++static_cast<FakeMenu*>(menu)->acquired;
        return new FakeItem{static_cast<FakeMenu*>(menu), index};
      },
      [](void* item, DUText title) {
        const FakeItem* i = static_cast<FakeItem*>(item);
        const std::string& text = i->menu->titles[i->index];
        DUTextSetSizedUnicode(title, text.data(), DU_UTF8, int32_t(text.size()));
      },
      [](void* item) {
        // Removes the title but not the handle, which must still be released afterwards.
        const FakeItem* i = static_cast<FakeItem*>(item);
        i->menu->titles.erase(i->menu->titles.begin() + i->index);
      },
      [](void* item) {
        // Counted before the delete, because the menu is reached through the item.
        ++static_cast<FakeItem*>(item)->menu->released;
        delete static_cast<FakeItem*>(item);
      }};
  // The seam is replaced for all callers, so the former procedures are kept and put back at the
  // end.
  const DVMenuSeamProcs previous = DVInstallMenuSeam(&procs);

  FakeMenu twoSeparators{{"Copy", "-", "-"}};
  RemoveSeparatorTail(&twoSeparators);
  // Of two separators at the end, one call takes only the last.
  EXPECT_EQ(twoSeparators.titles, (std::vector<std::string>{"Copy", "-"}));
  EXPECT_EQ(twoSeparators.released, twoSeparators.acquired);

  // A separator at the start is left alone when the last item is an ordinary one.
  FakeMenu endsWithItem{{"-", "Paste"}};
  RemoveSeparatorTail(&endsWithItem);
  EXPECT_EQ(endsWithItem.titles.size(), 2u);
  FakeMenu empty;
  RemoveSeparatorTail(&empty);
  // With no items there is no last index, so nothing may be acquired.
  EXPECT_EQ(empty.acquired, 0);
  // A null menu must be turned away before any of the procedures above is called, since they read
  // through the pointer.
  RemoveSeparatorTail(nullptr);

  DVInstallMenuSeam(&previous);
}

} // namespace
