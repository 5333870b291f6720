// The numeric inputs and formatters, typed into with real key events.
#include "Print/Utility/CFloatInputControl.h"
#include "Print/Utility/CIntegerInputControl.h"
#include "Print/Utility/CNumberFormatters.h"
#include "Print/Utility/CStepper.h"

#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Collects what the controls report, in order. Every control in these tests is made with tag 7, so
// the checks here show that a report carries its own control's tag.
struct Reports final : CIntegerInputDelegate, CFloatInputDelegate {
  std::vector<int32_t> ints;
  std::vector<double> floats;
  void onIntegerInputValueChanged(int32_t value, int32_t tag) override
  {
    EXPECT_EQ(tag, 7);
    ints.push_back(value);
  }
  void onFloatInputValueChanged(double value, int32_t tag) override
  {
    EXPECT_EQ(tag, 7);
    floats.push_back(value);
  }
};

// Replaces the field's text by typing: select all, then the keys; an empty
// text deletes everything.
void retype(QLineEdit& field, const QString& keys)
{
  // The typed keys replace the selection. No Return is sent, so the field is still being edited
  // afterwards.
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  // Typing an empty string sends no key at all and would leave the old text selected, hence the
  // Backspace.
  if (keys.isEmpty())
    QTest::keyClick(&field, Qt::Key_Backspace);
  else
    QTest::keyClicks(&field, keys);
}

TEST(IntegerInput, TypedValuesAreHeldWithinTheLimits)
{
  struct Case {
    const char* what;
    int32_t min, max;
    bool atEnd;
    QString typed;
    QString shownWhileTyping;
    std::vector<int32_t> reportedWhileTyping;
    QString shownAtEnd;
    std::vector<int32_t> reportedAtEnd;
  };
  // With 12345 each key reports, 1, 12, 123, 1234, and the fifth goes over the limit and is held
  // at 9999. An emptied field jumps to 1 where the minimum is 1, but stays empty and reports 0
  // where it is 0. The cases with atEnd leave the text alone until Return: 50 then becomes 72, in
  // a single report.
  const std::vector<Case> cases = {
      {"copies 0", 1, 9999, false, "0", "1", {1}, "1", {}},
      {"copies 12345", 1, 9999, false, "12345", "9999", {1, 12, 123, 1234, 9999}, "9999", {}},
      {"copies emptied", 1, 9999, false, "", "1", {1}, "1", {}},
      {"tile scale emptied", 0, 9999, false, "", "", {0}, "0", {}},
      {"resolution 50", 72, 1200, true, "50", "50", {}, "72", {72}},
      {"resolution 1500", 72, 1200, true, "1500", "1500", {}, "1200", {1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit field;
    Reports reports;
    CIntegerInputControl input(7, &reports, &field, nullptr, nullptr, c.min, c.max, "%d");
    if (c.atEnd)
      input.setNotifyOnlyWhenEndEditing();
    // Starts at 4999 or 600, which no case expects as a report, so what is typed is a real change.
    input.setValue(c.max / 2);
    EXPECT_TRUE(reports.ints.empty()) << "setting a value never reports";
    retype(field, c.typed);
    EXPECT_TRUE(input.isEditing());
    EXPECT_EQ(field.text(), c.shownWhileTyping);
    EXPECT_EQ(reports.ints, c.reportedWhileTyping);
    // Cleared so that the last check sees only what Return itself reports.
    reports.ints.clear();
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_FALSE(input.isEditing());
    EXPECT_EQ(field.validator(), nullptr) << "the formatter lasts one editing pass";
    EXPECT_EQ(field.text(), c.shownAtEnd);
    EXPECT_EQ(reports.ints, c.reportedAtEnd);
  }
}

TEST(IntegerInput, StepperAndSliderFollowTheFieldAndReport)
{
  QLineEdit field;
  CStepper stepper;
  QSlider slider;
  Reports reports;
  CIntegerInputControl input(7, &reports, &field, &stepper, &slider, 1, 3, "%d");
  input.setValue(2);
  EXPECT_EQ(stepper.intValue(), 2);
  EXPECT_EQ(slider.value(), 2);
  stepper.upButton()->click();
  // The value is already 3, so this click must not add a second 3 to the reports.
  stepper.upButton()->click(); // already at the maximum: nothing happens
  EXPECT_EQ(field.text(), "3");
  EXPECT_EQ(slider.value(), 3);
  slider.setValue(1);
  EXPECT_EQ(field.text(), "1");
  EXPECT_EQ(stepper.intValue(), 1);
  retype(field, "2");
  EXPECT_EQ(slider.value(), 2);
  // One report for each action: 3 from the button, 1 from the slider, 2 from typing. Bringing the
  // other controls into line adds none.
  EXPECT_EQ(reports.ints, (std::vector<int32_t>{3, 1, 2}));
}

TEST(FloatInput, TypedValuesAreHeldWithinTheLimits)
{
  struct Case {
    QString typed;
    QString shown;
    double reported;
  };
  // 200 goes over the limit of 144. 0.125 shows that a third decimal stays in the text and the
  // value while typing; Format shortens the text only when the edit ends.
  for (const Case& c :
       {Case{"200", "144", 144}, Case{"1.5", "1.5", 1.5}, Case{"0.125", "0.125", 0.125}}) {
    SCOPED_TRACE(c.typed.toStdString());
    QLineEdit field;
    Reports reports;
    CFloatInputControl input(7, &reports, &field, nullptr, 0, 144, 2);
    retype(field, c.typed);
    EXPECT_EQ(field.text(), c.shown);
    ASSERT_FALSE(reports.floats.empty());
    // Keys before the last may report values of their own, so only the final report is compared.
    EXPECT_DOUBLE_EQ(reports.floats.back(), c.reported);
    EXPECT_DOUBLE_EQ(input.value(), c.reported);
    const size_t before = reports.floats.size();
    input.controlTextDidEndEditing();
    EXPECT_EQ(reports.floats.size(), before) << "ending an edit does not report";
    EXPECT_EQ(field.text(), CFloatInputControl::Format(c.reported));
  }
}

TEST(FloatInput, FormatShowsAtMostTwoDecimalsByTruncation)
{
  // Trailing zeros are dropped for 2.0 and 2.5. 12.7f widened to double is about 12.6999998, not
  // 12.7, and is expected with both decimals.
  const std::vector<std::pair<double, QString>> cases = {
      {2.0, "2"},     {2.5, "2.5"}, {2.25, "2.25"}, {0.333, "0.33"}, {double(12.7f), "12.70"},
      {-1.5, "-1.5"}, {0, "0"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(CFloatInputControl::Format(value), text) << value;
}

TEST(NumberFormatters, RefuseTextThatBreaksTheirRule)
{
  // The table below holds references to these formatters, so they must outlive it.
  CIntegerNumberFormatter positive(false);
  CIntegerNumberFormatter signedInts(true);
  CFloatNumberFormatter floats;
  PageRangeFormatter ranges;
  struct Case {
    const YSFormatter& formatter;
    const char* text;
    bool accepted;
  };
  // The text is judged as it stands between two keys, so beginnings such as "-" for signed numbers
  // or "2." pass although they are not finished numbers. Empty text passes so that a field can be
  // cleared.
  const std::vector<Case> cases = {
      {positive, "", true},     {positive, "12", true},     {positive, "1-2", false},
      {positive, "-", false},   {positive, "-3", false},    {positive, " ", false},
      {positive, "1 ", false},  {positive, "x", false},     {signedInts, "-", true},
      {signedInts, "-3", true}, {signedInts, "1-2", false}, {signedInts, "3-", false},
      {floats, "", true},       {floats, "2.5", true},      {floats, "2.", true},
      {floats, "2,5", false},   {floats, " 2", false},      {floats, "2.5.1", false},
      {ranges, "", true},       {ranges, "1-3,5", true},    {ranges, "1, 2", false},
      {ranges, " ", false},     {ranges, "1;2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.formatter.isPartialStringValid(QString::fromLatin1(c.text)), c.accepted)
        << '"' << c.text << '"';
}

// Restores the numeric locale of the process and Qt's default locale.
class GermanLocale {
public:
  GermanLocale() : previousQt_(QLocale())
  {
    // The name is copied at once, since the string setlocale returns may be overwritten by the
    // next call.
    if (const char* name = std::setlocale(LC_NUMERIC, nullptr))
      previousC_ = name;
    // Systems name the locale differently, so the first name that works is used. If none is
    // installed, the C locale stays as it was and only Qt's default turns German.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name))
        break;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  ~GermanLocale()
  {
    std::setlocale(LC_NUMERIC, previousC_.c_str());
    QLocale::setDefault(previousQt_);
  }

private:
  // Stays "C" if the current name cannot be read, so the destructor has a valid name to restore.
  std::string previousC_ = "C";
  QLocale previousQt_;
};

TEST(NumberInputs, ReadAndWriteAPointWhateverTheLocale)
{
  // Declared first and so destroyed last: the field and the control live entirely under the German
  // settings, where a decimal comma would be usual.
  GermanLocale german;
  QLineEdit field;
  Reports reports;
  CFloatInputControl input(7, &reports, &field, nullptr, 0, 144, 2);
  retype(field, "2.5");
  ASSERT_FALSE(reports.floats.empty());
  EXPECT_DOUBLE_EQ(reports.floats.back(), 2.5);
  // Covers the writing side: the field must show "3.75", not "3,75".
  input.setValue(3.75);
  EXPECT_EQ(field.text(), "3.75");
  EXPECT_FALSE(CFloatNumberFormatter().isPartialStringValid("2,5"));
}

} // namespace
