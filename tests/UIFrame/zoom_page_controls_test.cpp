// The zoom and page controls of the frame tool bar and their formatters,
// without a frame.
#include "Common/AlertSink.h"
#include "UIToolbar/YSPageControl.h"
#include "UIToolbar/YSPageNavigationControl.h"
#include "UIToolbar/YSToolbarFormatters.h"
#include "UIToolbar/YSZoomControl.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the installed alert sink while it lives and puts the previous one back when
// destroyed. Instances must therefore end in reverse order of creation. Only notes are recorded;
// confirm and button alerts are answered with false and 0 and leave no trace in notes.
class RecordingAlerts final : public AlertSink {
public:
  RecordingAlerts() : previous_(InstallAlertSink(this)) {}
  ~RecordingAlerts() override { InstallAlertSink(previous_); }
  void alertNote(const char* message) override { notes.append(QString::fromUtf8(message)); }
  bool alertConfirm(const char*) override { return false; }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 0;
  }
  QStringList notes;

private:
  AlertSink* previous_;
};

// The connection is made after the control is built, so sent counts only actions raised by the
// test itself. The lambda keeps the fixture's address, so the fixture has to stay where it was
// made.
struct ZoomFixture {
  ZoomFixture() : control(QRect(0, 0, 150, 22))
  {
    QObject::connect(&control, &YSZoomControl::action, [this] { ++sent; });
  }
  YSZoomControl control;
  int sent = 0;
};

// Each start value is stepped once in and once out. At the ends of the range, 6400 and 6.25, the
// step beyond must do nothing and its button must be disabled.
TEST(ZoomControl, StepsSkipValuesWithinAThousandthAndStopAtBothEnds)
{
  struct Case {
    double value;
    // The value expected after one step; nullopt means there is no further step in that direction.
    std::optional<double> in;
    std::optional<double> out;
  };
  // 110 lies between two steps, so it goes to the neighbours 125 and 100. 100.0005 is less than
  // 0.001 away from 100, so stepping out passes over 100 and lands on 75 instead of making a step
  // nobody would see.
  const Case cases[] = {
      {6400, std::nullopt, 3200}, {6.25, 8.33, std::nullopt}, {8.33, 12.5, 6.25}, {110, 125, 100},
      {100.0005, 125, 75},
  };
  for (const Case& c : cases) {
    for (const bool in : {true, false}) {
      // A fresh control for each direction keeps the step in from moving the start of the step
      // out, and lets sent begin at zero.
      ZoomFixture zoom;
      zoom.control.zoomValue = c.value;
      // Type 2 is a start value that differs from the 0 a step leaves behind, so the check below
      // can tell a step taken from a step refused.
      zoom.control.zoomType = 2;
      zoom.control.validate();
      const std::optional<double> expected = in ? c.in : c.out;
      QToolButton* button = in ? zoom.control.zoomInButton() : zoom.control.zoomOutButton();
      EXPECT_EQ(button->isEnabled(), expected.has_value()) << c.value << (in ? " in" : " out");
      // Text typed but not confirmed is dropped, also when no step is taken.
      zoom.control.comboZoom()->lineEdit()->setText(QStringLiteral("37"));
      in ? zoom.control.zoomin() : zoom.control.zoomout();
      // The comparison is exact because a step must land on the listed value itself, not on a
      // computed approximation.
      EXPECT_EQ(zoom.control.zoomValue, expected.value_or(c.value)) << c.value;
      // The typed "37" has no percent sign, so a text ending in one proves that the display was
      // written anew.
      EXPECT_TRUE(zoom.control.comboZoom()->currentText().endsWith(u'%')) << c.value;
      EXPECT_EQ(zoom.control.zoomType, expected ? 0 : 2);
      EXPECT_EQ(zoom.sent, expected ? 1 : 0);
    }
  }
}

// Trailing zeros are dropped, so 12.5 shows as "12.5%" and not "12.50%", while 33.333 is cut to
// "33.33%". One control serves all cases, so each text must also replace the one before it.
TEST(ZoomControl, ShowsTheValueWithAtMostTwoDecimalsAndEmptiesWhenDisabled)
{
  const std::pair<double, const char*> cases[] = {
      {100, "100%"}, {12.5, "12.5%"}, {8.33, "8.33%"}, {150.5, "150.5%"}, {33.333, "33.33%"}};
  ZoomFixture zoom;
  for (const auto& [value, text] : cases) {
    zoom.control.zoomValue = value;
    zoom.control.validate();
    EXPECT_EQ(zoom.control.comboZoom()->currentText(), QLatin1String(text));
  }
  // The last value, 33.333, has steps on both sides, so only the disabling can account for both
  // buttons being off. No validate() follows: setEnabled() has to update the text and the buttons
  // by itself.
  zoom.control.setEnabled(false);
  EXPECT_EQ(zoom.control.comboZoom()->currentText(), QString());
  EXPECT_FALSE(zoom.control.zoomInButton()->isEnabled());
  EXPECT_FALSE(zoom.control.zoomOutButton()->isEnabled());
}

// Setting a line edit's text from code does not count as finishing the edit, so the test calls
// comboBoxAction() wherever a user would confirm.
TEST(ZoomControl, TypedTextZoomsByItsLeadingNumberAndEmptyTextRestoresTheDisplay)
{
  ZoomFixture zoom;
  zoom.control.validate();
  QLineEdit* field = zoom.control.comboZoom()->lineEdit();
  field->setText(QStringLiteral("150%"));
  zoom.control.comboBoxAction();
  EXPECT_EQ(zoom.control.zoomValue, 150);
  EXPECT_EQ(zoom.sent, 1);
  zoom.control.comboBoxAction();
  EXPECT_EQ(zoom.sent, 1) << "the same fixed zoom again sends nothing";

  // Empty text is not read as zero: the zoom stays at 150, its text comes back and no action is
  // sent.
  field->setText(QString());
  zoom.control.comboBoxAction();
  EXPECT_EQ(field->text(), QStringLiteral("150%"));
  EXPECT_EQ(zoom.sent, 1);
}

TEST(ZoomControl, TheListFollowsTheLayoutModeAndItsIndexesMapToTheirEntries)
{
  ZoomFixture zoom;
  QComboBox* list = zoom.control.comboZoom();
  // Every order of modes must land on the same list for the last one.
  const std::pair<int, int> sizes[] = {{1, 18}, {5, 17}, {7, 14}, {1, 18}, {7, 14},
                                       {5, 17}, {0, 18}, {3, 17}, {6, 17}, {7, 14}};
  for (const auto& [mode, size] : sizes) {
    zoom.control.updatePopupList(mode);
    EXPECT_EQ(list->count(), size) << "mode " << mode;
  }

  zoom.control.updatePopupList(5);
  // Both the label and the resulting type are checked at index 3, because the mode shifts the
  // entries and the index mapping has to shift with them.
  EXPECT_EQ(list->itemText(3), QStringLiteral("Fit Height"));
  zoom.control.comboBoxSelectionDidChange(3);
  EXPECT_EQ(zoom.control.zoomType, 3) << "index 3 without fit visible is fit height";

  zoom.control.updatePopupList(7);
  // In mode 7 the list is shorter still, and index 1 is already a fixed percentage: it gives type
  // 0 and the value 12.5.
  zoom.control.comboBoxSelectionDidChange(1);
  EXPECT_EQ(zoom.control.zoomType, 0);
  EXPECT_EQ(zoom.control.zoomValue, 12.5);
  // One action for each of the two selections; the twelve list rebuilds must not send any.
  EXPECT_EQ(zoom.sent, 2);
}

// The tags carry a region, so the width has to be found from the language part. An empty tag gets
// 150, the same as en-US.
TEST(ZoomControl, WidthFollowsTheFirstLanguage)
{
  const std::pair<const char*, int> cases[] = {{"fr-CA", 225}, {"de-CH", 180}, {"es-ES", 225},
                                               {"ja-JP", 200}, {"it-IT", 200}, {"en-US", 150},
                                               {"", 150}};
  for (const auto& [language, width] : cases)
    EXPECT_EQ(getZoomControlWidth(QLatin1String(language)), width) << language;
}

// Both methods of a formatter must give the same verdict, or text accepted while typing could be
// refused at the end. The slash belongs to pages only, the point and percent sign to zoom only,
// and empty text passes both. Only the verdict is checked, not the value handed back.
TEST(ToolbarFormatters, AllowOnlyTheirCharacters)
{
  struct Case {
    const char* text;
    bool page;
    bool zoom;
  };
  const Case cases[] = {{"12", true, true},    {"3/12", true, false}, {"", true, true},
                        {"12a", false, false}, {"-3", false, false},  {"3.5", false, true},
                        {"150%", false, true}};
  const YSPageNumberFormatter page;
  const YSZoomFormatter zoom;
  for (const Case& c : cases) {
    const QString text = QLatin1String(c.text);
    QVariant value;
    EXPECT_EQ(page.getObjectValue(&value, text), c.page) << c.text;
    EXPECT_EQ(page.isPartialStringValid(text), c.page) << c.text;
    EXPECT_EQ(zoom.getObjectValue(&value, text), c.zoom) << c.text;
    EXPECT_EQ(zoom.isPartialStringValid(text), c.zoom) << c.text;
  }
}

TEST(PageNavigationControl, ButtonsFollowThePageAndDisablingEmptiesTheTexts)
{
  YSPageNavigationControl control(22);
  control.setNumPages(12);
  struct Case {
    int64_t page;
    bool prev;
    bool next;
  };
  // Page 13 of 12 lies outside the document, so both buttons go off, not just the one for the next
  // page.
  for (const Case& c :
       {Case{1, false, true}, Case{6, true, true}, Case{12, true, false}, Case{13, false, false}}) {
    control.setPageNum(c.page);
    EXPECT_EQ(control.btnPrev()->isEnabled(), c.prev) << c.page;
    EXPECT_EQ(control.btnNext()->isEnabled(), c.next) << c.page;
  }
  control.setPageNum(3);
  // The texts are filled in by hand so that disabling has something to clear.
  control.editPage()->setText(QStringLiteral("3"));
  control.labelPage()->setText(QStringLiteral("/ 12"));
  control.setEnabled(false);
  EXPECT_EQ(control.editPage()->text(), QString());
  EXPECT_EQ(control.labelPage()->text(), QString());
  EXPECT_FALSE(control.btnPrev()->isEnabled());
  // The page number survives the disabling: page 3 of 12 has neighbours on both sides, so both
  // buttons come back without another setPageNum().
  control.setEnabled(true);
  EXPECT_TRUE(control.btnPrev()->isEnabled());
  EXPECT_TRUE(control.btnNext()->isEnabled());
}

TEST(PageNavigationControl, ATypedPageGoesThereOrShowsTheInvalidPageAlert)
{
  RecordingAlerts alerts;
  YSPageNavigationControl control(22);
  int sent = 0;
  QObject::connect(&control, &YSPageStepControl::action, [&sent] { ++sent; });
  control.setNumPages(12);
  control.setPageNum(3);
  // One text below the range, one above it and one that is no number. Each must raise exactly one
  // note and send no action.
  for (const char* text : {"0", "13", "x"}) {
    control.editPage()->setText(QLatin1String(text));
    control.gotoPageAction();
  }
  EXPECT_EQ(alerts.notes.size(), 3);
  EXPECT_EQ(sent, 0);
  control.editPage()->setText(QStringLiteral("5"));
  control.gotoPageAction();
  EXPECT_EQ(control.pageNum(), 5);
  EXPECT_EQ(sent, 1);

  // Nobody is connected to actionNextPage yet, so the control turns the page itself and reports it
  // through action.
  control.nextPage();
  EXPECT_EQ(control.pageNum(), 6);
  EXPECT_EQ(sent, 2);
  int handedOver = 0;
  // Connecting in the middle of the test shows that the control looks for a receiver at each step,
  // not once when it is built.
  QObject::connect(&control, &YSPageStepControl::actionNextPage, [&handedOver] { ++handedOver; });
  control.nextPage();
  EXPECT_EQ(control.pageNum(), 6) << "a step action owns the page";
  EXPECT_EQ(handedOver, 1);
}

TEST(PageNavigationControl, AConnectedReceiverTakesTheButtonsAndTheTypedTextOverWithTheControl)
{
  RecordingAlerts alerts;
  YSPageNavigationControl control(22);
  control.setNumPages(12);
  control.setPageNum(3);
  int sent = 0;
  QObject::connect(&control, &YSPageStepControl::action, [&sent] { ++sent; });
  std::vector<std::string> handed;
  // Makes a receiver that logs its own label, so the order of the three signals can be compared
  // afterwards. The label is kept as a pointer, which holds because only string literals are
  // passed.
  auto record = [&handed](const char* what) {
    return [&handed, what](YSPageStepControl* sender) {
      handed.push_back(what);
      EXPECT_NE(sender, nullptr);
    };
  };
  QObject::connect(&control, &YSPageStepControl::actionPrevPage, record("prev"));
  QObject::connect(&control, &YSPageStepControl::actionNextPage, record("next"));
  QObject::connect(&control, &YSPageNavigationControl::actionGoToPageString, record("text"));

  // A click on a disabled button does nothing, so the test sits on page 3 of 12, where both
  // buttons are enabled.
  control.btnPrev()->click();
  control.btnNext()->click();
  // 99 is beyond the 12 pages and would raise the invalid page alert if the control judged the
  // text itself.
  control.editPage()->setText(QStringLiteral("99"));
  control.gotoPageAction();
  EXPECT_EQ(handed, (std::vector<std::string>{"prev", "next", "text"}));
  EXPECT_EQ(control.pageNum(), 3) << "the receiver owns the page";
  EXPECT_EQ(sent, 0);
  EXPECT_TRUE(alerts.notes.isEmpty()) << "the receiver judges the typed text";
}

TEST(PageControl, ShowsPageOfCountAndReportsATypedPageWithoutTheCount)
{
  RecordingAlerts alerts;
  // The buttons and the field belong to the test and are declared before the control, so they
  // outlive it.
  QToolButton prev;
  QToolButton next;
  YSPageTextField field;
  YSPageControl control;
  control.setParts(&prev, &next, &field);
  control.setNumPages(12);
  control.setPageNum(3);
  EXPECT_EQ(field.text(), QStringLiteral("3/12"));

  // Only the part before the slash is taken as the page. 15 exceeds 12, so the note names "15"
  // alone and the field returns to "3/12".
  field.setText(QStringLiteral("15/12"));
  control.controlTextDidEndEditing();
  ASSERT_EQ(alerts.notes.size(), 1);
  EXPECT_TRUE(alerts.notes[0].contains(QStringLiteral("15"))) << alerts.notes[0].toStdString();
  EXPECT_FALSE(alerts.notes[0].contains(QStringLiteral("15/12")));
  EXPECT_EQ(field.text(), QStringLiteral("3/12"));

  field.setText(QStringLiteral("7/12"));
  control.controlTextDidEndEditing();
  EXPECT_EQ(control.pageNum(), 7);
  EXPECT_EQ(field.text(), QStringLiteral("7/12"));
  // With no pages there is nothing to show: the field empties instead of reading "7/0", and both
  // buttons go off.
  control.setNumPages(0);
  EXPECT_EQ(field.text(), QString());
  EXPECT_FALSE(prev.isEnabled());
  EXPECT_FALSE(next.isEnabled());
}

} // namespace
