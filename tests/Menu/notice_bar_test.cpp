// The document notice manager over a document with two views: texts kept
// once, buttons parallel to their texts, one notice shown at a time with
// next and close buttons, and "WindowNew" bringing a closed strip back.
#include "DVAPI/DVDocNoticeHost.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UIToolbar/CYNoticeInforMgr.h"
#include "UIToolbar/OVNoticeStackView.h"

#include <folvane/du.h>

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// What one view's strip shows.
struct Strip {
  bool shown = false;
  QString text;
  // The buttons in the order they were added, each with its small flag. The strip does not own
  // them.
  std::vector<std::pair<YSToolButton*, bool>> buttons;
};

// A document with two views.
class TwoViewDoc : public DVDocNoticeHost {
public:
  // The manager is made on the first request that allows it; later requests get the same one, and
  // a request with create false may answer null.
  CYNoticeInforMgr* GetNoticeWnd(bool create) override
  {
    if (!mgr && create)
      mgr.reset(newCYNoticeInforMgr(this));
    return mgr.get();
  }
  // Like the three methods below, this passes the change on to both strips, which is how one
  // manager keeps all views of a document alike.
  void showNoticeText(const QString& text) override
  {
    for (Strip& strip : views)
      strip.text = text;
  }
  void clearNoticeButtons() override
  {
    for (Strip& strip : views)
      strip.buttons.clear();
  }
  void addNoticeButton(YSToolButton* button, bool small) override
  {
    for (Strip& strip : views)
      strip.buttons.emplace_back(button, small);
  }
  void showNoticeBar(bool show) override
  {
    for (Strip& strip : views)
      strip.shown = show;
  }

  std::array<Strip, 2> views;
  // The manager has to be given back through its own release function instead of delete. Being
  // declared after views it is destroyed first, while the strips still exist.
  std::unique_ptr<CYNoticeInforMgr, void (*)(CYNoticeInforMgr*)> mgr{nullptr,
                                                                     &releaseNoticeInforMgr};
};

class NoticeBar : public testing::Test {
protected:
  void TearDown() override
  {
    for (YSToolButton* button : made_)
      DVToolButtonDestroy(button);
  }
  // The fixture keeps the button and destroys it in TearDown, so tests must not destroy it.
  // Managers hold bare pointers to it.
  YSToolButton* button(const char* name)
  {
    YSToolButton* made = DVToolButtonNew(DUAtomFromString(name), nullptr, 0, 0);
    made_.push_back(made);
    return made;
  }
  CYNoticeInforMgr* mgr() { return doc.GetNoticeWnd(true); }
  // The engine text is destroyed right after the call, so the manager has to keep bytes of its
  // own. removeText() works the same way and finds the notice by its content.
  void addText(const char* text)
  {
    DUText engineText = DUTextFromEncoded(text, 2);
    OVNoticeWndAddText(mgr(), engineText);
    DUTextDestroy(engineText);
  }
  void removeText(const char* text)
  {
    DUText engineText = DUTextFromEncoded(text, 2);
    OVNoticeWndRemoveText(mgr(), engineText);
    DUTextDestroy(engineText);
  }

  TwoViewDoc doc;

private:
  std::vector<YSToolButton*> made_;
};

TEST_F(NoticeBar, TextsAreKeptOnceAndButtonsLandAtTheLastText)
{
  addText("PDF/A");
  addText("PDF/A");
  EXPECT_EQ(mgr()->texts().size(), 1u);
  // Nothing shows until asked.
  EXPECT_FALSE(doc.views[0].shown);

  addText("Rights");
  addText("Fields");
  YSToolButton* remove = button("Remove");
  OVNoticeWndAddButton(mgr(), remove);
  OVNoticeWndAddButton(mgr(), remove);
  // A button goes to the place of the last text. With three texts that is index 2, and the two
  // places before it are filled with null. Adding the same button twice leaves one entry.
  EXPECT_EQ(mgr()->buttons(), (std::vector<YSToolButton*>{nullptr, nullptr, remove}));

  // Without texts a button takes the first place.
  TwoViewDoc bare;
  YSToolButton* lone = button("Lone");
  OVNoticeWndAddButton(bare.GetNoticeWnd(true), lone);
  EXPECT_EQ(bare.mgr->buttons(), std::vector<YSToolButton*>{lone});

  // Null managers and buttons do nothing.
  OVNoticeWndAddButton(mgr(), nullptr);
  OVNoticeWndAddButton(nullptr, lone);
  OVNoticeWndShow(nullptr, 1);
  // The count is still three: neither the null button nor the calls without a manager changed the
  // list.
  EXPECT_EQ(mgr()->buttons().size(), 3u);
  EXPECT_EQ(OVDocGetNoticeWnd(nullptr, 1), nullptr);
}

TEST_F(NoticeBar, OneNoticeShowsTextButtonAndCloseInEveryView)
{
  addText("Rights");
  YSToolButton* remove = button("Remove");
  OVNoticeWndAddButton(mgr(), remove);
  OVNoticeWndShow(mgr(), 1);
  for (const Strip& strip : doc.views) {
    EXPECT_TRUE(strip.shown);
    EXPECT_EQ(strip.text, QStringLiteral("Rights"));
    ASSERT_EQ(strip.buttons.size(), 2u);
    // The flag is the small one: the notice's own button is full size, and the close button that
    // follows it is small.
    EXPECT_EQ(strip.buttons[0], std::make_pair(remove, false));
    EXPECT_EQ(strip.buttons[1], std::make_pair(mgr()->closeButton(), true));
  }
  // With a single notice there is nothing to step to, so no next button is made.
  EXPECT_EQ(mgr()->nextButton(), nullptr);

  // Close hides every view; a new window shows the strip again.
  DVToolButtonExecute(mgr()->closeButton());
  EXPECT_FALSE(doc.views[0].shown || doc.views[1].shown);
  // Closing hides the strips but keeps the texts and goes on listening, which is what lets the
  // notification below bring them back.
  EXPECT_TRUE(mgr()->isListening());
  DVAppNotificationEx(DUAtomFromString("WindowNew"), 0, nullptr);
  EXPECT_TRUE(doc.views[0].shown && doc.views[1].shown);
}

TEST_F(NoticeBar, TwoNoticesCycleWithOneNextButton)
{
  addText("First");
  addText("Second");
  OVNoticeWndShow(mgr(), 1);
  YSToolButton* next = mgr()->nextButton();
  ASSERT_NE(next, nullptr);
  // With several notices the next button comes first, before the close button, and is small.
  EXPECT_EQ(doc.views[1].buttons.front(), std::make_pair(next, true));

  // The text already on show is the first entry. Two steps over two notices then wrap round to it.
  std::vector<QString> seen{doc.views[0].text};
  for (int i = 0; i < 2; ++i) {
    DVToolButtonExecute(next);
    seen.push_back(doc.views[0].text);
    // The same next button every time.
    EXPECT_EQ(mgr()->nextButton(), next);
  }
  EXPECT_EQ(seen, (std::vector<QString>{"First", "Second", "First"}));
}

TEST_F(NoticeBar, AHideRequestWithAShowOutstandingShowsTheRestFromTheFirst)
{
  addText("First");
  addText("Second");
  addText("Third");
  OVNoticeWndShow(mgr(), 1);
  DVToolButtonExecute(mgr()->nextButton());
  removeText("First");
  // A 0 does not hide the strip while texts remain. The list is now Second, Third, and showing
  // starts again at its first entry wherever the user had stepped to.
  OVNoticeWndShow(mgr(), 0);
  EXPECT_TRUE(doc.views[0].shown);
  EXPECT_EQ(doc.views[0].text, QStringLiteral("Second"));

  // Nothing left: the request hides the strip and stops listening.
  removeText("Second");
  removeText("Third");
  OVNoticeWndShow(mgr(), 0);
  EXPECT_FALSE(doc.views[0].shown);
  // A closed strip keeps listening, but one without notices does not, since a new window would
  // have nothing to show.
  EXPECT_FALSE(mgr()->isListening());
}

TEST_F(NoticeBar, RemovingATextThenItsButtonKeepsTheRestTogetherAndTheLastClearsTheStrips)
{
  YSToolButton* first = button("First");
  YSToolButton* second = button("Second");
  addText("A");
  OVNoticeWndAddButton(mgr(), first);
  addText("B");
  OVNoticeWndAddButton(mgr(), second);
  OVNoticeWndShow(mgr(), 1);

  // A text leaves the buttons alone; its button's removal moves B's up.
  removeText("A");
  // For the moment the lists do not match: the texts are B alone, while the buttons are still
  // first and second. Removing the button of A closes the gap and puts second beside B, so the two
  // removals belong together.
  EXPECT_EQ(mgr()->buttons(), (std::vector<YSToolButton*>{first, second}));
  OVNoticeWndRemoveButton(mgr(), first);
  EXPECT_EQ(mgr()->buttons(), std::vector<YSToolButton*>{second});
  EXPECT_FALSE(doc.views[0].buttons.empty()) << "buttons are left while some remain";
  // Removing changed the manager's lists but left the strips as they were; this request redraws
  // them.
  OVNoticeWndShow(mgr(), 0);
  EXPECT_EQ(doc.views[0].text, QStringLiteral("B"));
  EXPECT_EQ(doc.views[0].buttons.front(), std::make_pair(second, false));

  // The last notice goes: every view loses its buttons, then hides.
  removeText("B");
  OVNoticeWndRemoveButton(mgr(), second);
  // The buttons are gone from the strips as soon as the last one is removed, before the request
  // that hides them.
  for (const Strip& strip : doc.views)
    EXPECT_TRUE(strip.buttons.empty());
  OVNoticeWndShow(mgr(), 0);
  EXPECT_FALSE(doc.views[0].shown || doc.views[1].shown);
  // Removing what is not there does nothing.
  OVNoticeWndRemoveButton(mgr(), second);
  removeText("B");
  EXPECT_TRUE(mgr()->texts().empty() && mgr()->buttons().empty());
}

TEST_F(NoticeBar, ReplacingShowsTheReplacedNoticeEvenWhenNothingMatched)
{
  addText("Old");
  addText("Other");
  DUText oldText = DUTextFromEncoded("Other", 2);
  DUText newText = DUTextFromEncoded("New", 2);
  OVNoticeWndReplaceText(mgr(), oldText, newText);
  EXPECT_EQ(doc.views[0].text, QStringLiteral("New"));
  // This hides the strip while both texts stay in the list, so the next replacement can show that
  // it brings the strip back by itself.
  OVNoticeWndShowNoticeIcon(mgr(), 0);
  EXPECT_FALSE(doc.views[0].shown);
  DUText missing = DUTextFromEncoded("Missing", 2);
  OVNoticeWndReplaceText(mgr(), missing, oldText);
  EXPECT_TRUE(doc.views[0].shown);
  // Nothing matched, so "Old" was not added a second time and the list is unchanged, although the
  // strip is on show again.
  EXPECT_EQ(mgr()->texts(), (std::vector<QByteArray>{"Old", "New"}));
  DUTextDestroy(missing);
  DUTextDestroy(oldText);
  DUTextDestroy(newText);
}

TEST(NoticeStrip, LightAndDarkColours)
{
  // The colours come from a static function, so no widget is needed. In both modes the border is
  // lighter than the background.
  const auto light = OVNoticeStackView::colorsFor(false);
  const auto dark = OVNoticeStackView::colorsFor(true);
  EXPECT_EQ(light.background, QColor(204, 204, 187));
  EXPECT_EQ(light.border, QColor(255, 255, 234));
  EXPECT_EQ(light.text, QColor(Qt::black));
  EXPECT_EQ(dark.background, QColor(81, 81, 13));
  EXPECT_EQ(dark.border, QColor(117, 117, 52));
  EXPECT_EQ(dark.text, QColor(Qt::white));
}

} // namespace
