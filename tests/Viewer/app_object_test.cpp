// The application object: identity and language, documents and the
// temporary active document, the modal counter, full screen, named
// notifications, entries that are not implemented, cancel and report.
#include "AppFakes.h"
#include "ViewerTestSupport.h"
#include "common/QuietProgressWindow.h"

#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVProgressWindow.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/ProgressMonitor.h"
#include "DVAPI/WinModeless.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YSPrefsEnvironment.h"

#include <folvane/du.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// The language procedure is a plain function without client data, so the tests pass their list
// through this global.
QStringList gLanguages;
QStringList testLanguages()
{
  return gLanguages;
}

std::string language()
{
  // The four x marks show what was written: three letters and a closing zero. The string keeps all
  // four bytes, so a missing zero fails the comparison.
  char code[4] = {'x', 'x', 'x', 'x'};
  DVAppGetLanguage(code);
  return std::string(code, 4);
}

// The installed procedure would outlive a test, so the guard removes it on each way out, a failed
// assertion included.
struct LanguageGuard {
  LanguageGuard() { DVAppSetPreferredLanguagesProc(testLanguages); }
  ~LanguageGuard() { DVAppSetPreferredLanguagesProc(nullptr); }
};

} // namespace

TEST(AppIdentity, VersionNameAndTitle)
{
  int16_t major = 0, minor = 7;
  DVAppGetVersion(&major, &minor);
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 0);
  DVAppGetVersion(nullptr, nullptr);
  EXPECT_STREQ(DUAtomGetString(DVAppGetName()), "Vestrail Tessarin for Linux");
  DUText title = DUTextNew();
  DVAppGetTitle(title);
  EXPECT_STREQ(DUTextGetEncoded(title, 2), "Vestrail Tessarin for Linux");
  DUTextDestroy(title);
  DVAppGetTitle(nullptr);
  EXPECT_EQ(DVAppGetLanguageEncoding(), 2);
  EXPECT_EQ(DVAppGetLanguageWithParams(), 0);
  EXPECT_EQ(DVAppCanQuit(), 1);
  EXPECT_EQ(DVAppIsIdle(), 1);
}

TEST(AppLanguage, FirstPreferredLanguageDecides)
{
  LanguageGuard guard;
  // Each row sets the whole preferred list. A first language without a match gives ENU and the
  // search does not go on, as pt-BR before ja-JP shows.
  const struct {
    QStringList languages;
    const char* code;
  } cases[] = {
      {{}, "ENU"},
      {{"pt-BR"}, "ENU"},
      {{"ja-JP"}, "JPN"},
      {{"en-JP"}, "ENU"}, // English is tested first
      {{"ko-KR"}, "KOR"},
      {{"fr-CA"}, "FRA"},
      {{"de-AT"}, "DEU"},
      {{"it"}, "ITA"},
      {{"es-MX", "ja-JP"}, "ESN"}, // only the first counts
      {{"pt-BR", "ja-JP"}, "ENU"},
  };
  for (const auto& c : cases) {
    gLanguages = c.languages;
    EXPECT_EQ(language(), std::string(c.code, 4)) << qPrintable(c.languages.join(','));
  }
}

TEST(AppLanguage, InitWiresSettingsLanguageAndAlertModalState)
{
  LanguageGuard guard;
  // Has to come before the settings and alert calls below, which check the hooks it installs.
  InitDVAppObject();
  gLanguages = {"ja-JP"};
  char code[4] = {};
  YSPrefsGetLanguage(code);
  EXPECT_STREQ(code, "JPN");

  // Alerts now run inside the modal counter.
  struct ModalProbe final : DVAlertSink {
    // Records whether the counter was raised while the alert ran. Once DVAlertNote returns it is
    // back at zero, so the look has to happen inside.
    bool openDuring = false;
    int16_t runAlert(DVAlertRequest&) override
    {
      openDuring = DVAppModalWindowIsOpen() != 0;
      return 1;
    }
  } probe;
  DVAlertSink* previous = DVInstallAlertSink(&probe);
  DVAlertNote("x");
  DVInstallAlertSink(previous);
  EXPECT_TRUE(probe.openDuring);
  EXPECT_FALSE(DVAppModalWindowIsOpen());
}

TEST(AppModal, NestedModalHidesModelessOnceAndRestoresAfterLastEnd)
{
  // The second widget is registered but not shown. Restoring must bring back what was visible at
  // the first begin, not everything registered.
  QWidget shown, closed;
  shown.show();
  WinAppRegisterModelessDialog(DVWindowFromQWidget(&shown));
  WinAppRegisterModelessDialog(DVWindowFromQWidget(&shown)); // kept once
  WinAppRegisterModelessDialog(DVWindowFromQWidget(&closed));

  int hides = 0;
  // Counts hide events and returns false so that they still reach the widget. Visibility alone
  // could not tell one hide from two.
  struct HideCounter : QObject {
    int* count;
    explicit HideCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
      if (e->type() == QEvent::Hide)
        ++*count;
      return false;
    }
  } counter(&hides);
  shown.installEventFilter(&counter);

  // The depth goes 1, 2, then 1, 0. The hide belongs to the step from 0 to 1 and the restore to
  // the step from 1 to 0.
  DVAppBeginModal(nullptr);
  DVAppBeginModal(nullptr);
  EXPECT_TRUE(DVAppModalWindowIsOpen());
  EXPECT_FALSE(shown.isVisible());
  EXPECT_EQ(hides, 1);
  DVAppEndModal();
  EXPECT_FALSE(shown.isVisible()) << "shown again before the last modal ended";
  EXPECT_TRUE(DVAppModalWindowIsOpen());
  DVAppEndModal();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_FALSE(closed.isVisible()) << "a window closed before stays closed";
  EXPECT_FALSE(DVAppModalWindowIsOpen());

  // Closed by the user after it came back, it stays closed on another show.
  shown.hide();
  WinShowModeless(nullptr, 2);
  EXPECT_FALSE(shown.isVisible());

  // The list of modeless dialogs lasts beyond this test and both widgets are locals, so they must
  // be taken out before they are destroyed.
  WinAppUnRegisterModelessDialog(DVWindowFromQWidget(&shown));
  WinAppUnRegisterModelessDialog(DVWindowFromQWidget(&closed));
}

TEST(AppModal, CounterNeverGoesBelowZero)
{
  ASSERT_FALSE(DVAppModalWindowIsOpen());
  // With a floor at zero the counter runs 0, 0, 1, 0. If unmatched ends counted it would run -1,
  // -2, -1, -2 and not end at zero.
  DVAppEndModal();
  DVAppEndModal();
  DVAppBeginModal(nullptr);
  EXPECT_TRUE(DVAppModalWindowIsOpen());
  DVAppEndModal();
  EXPECT_FALSE(DVAppModalWindowIsOpen()) << "unmatched ends were counted";
}

TEST(AppDocs, ActiveDocumentAndTemporaryActiveDocument)
{
  EXPECT_EQ(DVAppGetActiveDoc(), nullptr);
  EXPECT_EQ(DVAppGetNumDocs(), 0);
  // The fakes take effect on construction; the calls above ran without them and so found no
  // document.
  FakeRegistry registry;
  FakeFrameList frames;
  FakeFrame front, validating;
  registry.docs = {FakeDoc(1), FakeDoc(2)};
  registry.current = FakeDoc(1);
  front.tabs = {FakeDoc(1)};
  front.current = FakeDoc(1);
  validating.tabs = {FakeDoc(2)};
  validating.current = FakeDoc(2);
  frames.list = {&front, &validating};
  frames.active = &front;

  EXPECT_EQ(DVAppGetActiveDoc(), FakeDoc(1));
  EXPECT_EQ(DVAppGetNumDocs(), 2);
  SetTempActiveDoc(&validating);
  EXPECT_EQ(DVAppGetActiveDoc(), FakeDoc(2)) << "the validating frame's document wins";
  EXPECT_EQ(YuGetTempActiveFrameWnd(), validating.window());
  SetTempActiveDoc(nullptr); // changes nothing
  EXPECT_EQ(DVAppGetActiveDoc(), FakeDoc(2));
  // Passing null did not end the override, this does. It must happen before the validating frame,
  // a local, goes out of scope.
  ClearTempActiveDoc();
  EXPECT_EQ(DVAppGetActiveDoc(), FakeDoc(1));
  EXPECT_EQ(YuGetTempActiveFrameWnd(), nullptr);
}

namespace {
struct Enumerated {
  std::vector<DVDoc> docs;
  size_t stopAfter = 1000;
};
DUBool collect(DVDoc doc, void* data)
{
  auto* e = static_cast<Enumerated*>(data);
  e->docs.push_back(doc);
  // The document is stored before the limit is tested, so a limit of 1 records one document and
  // then returns 0 to end the walk.
  return e->docs.size() < e->stopAfter ? 1 : 0;
}
} // namespace

TEST(AppDocs, EnumDocsWalksEveryFrameActiveFirstWithPortfolioMembers)
{
  FakeRegistry registry;
  FakeFrameList frames;
  FakeFrame first, second;
  // Tab 3 hosts a portfolio whose members 5 and 6 are open; 7 belongs to
  // another portfolio.
  first.tabs = {FakeDoc(1), nullptr, FakeDoc(2)};
  second.tabs = {FakeDoc(3), FakeDoc(4)};
  // This order differs from the tabs: 5 stands before its host 3, and 7 between the members. The
  // expected lists therefore show that the tabs lead and that a host is followed by its own
  // members.
  registry.docs = {FakeDoc(1), FakeDoc(2), FakeDoc(5), FakeDoc(3),
                   FakeDoc(7), FakeDoc(6), FakeDoc(4)};
  registry.packages = {{FakeDoc(3), FakeDoc(9)}};
  // The pairs read as member, then host: 5 and 6 belong to 3, and 7 to 8. No tab holds 8, so 7 is
  // not reached.
  registry.hosts = {{FakeDoc(5), FakeDoc(3)}, {FakeDoc(6), FakeDoc(3)}, {FakeDoc(7), FakeDoc(8)}};
  frames.list = {&first, &second};

  Enumerated none;
  frames.active = nullptr;
  DVAppEnumDocs(collect, &none);
  EXPECT_EQ(none.docs, (std::vector<DVDoc>{FakeDoc(1), FakeDoc(2), FakeDoc(3), FakeDoc(5),
                                           FakeDoc(6), FakeDoc(4)}))
      << "documents must be found without an active frame";

  Enumerated activeFirst;
  frames.active = &second;
  DVAppEnumDocs(collect, &activeFirst);
  EXPECT_EQ(activeFirst.docs, (std::vector<DVDoc>{FakeDoc(3), FakeDoc(5), FakeDoc(6), FakeDoc(4),
                                                  FakeDoc(1), FakeDoc(2)}));

  Enumerated once;
  once.stopAfter = 1;
  DVAppEnumDocs(collect, &once);
  EXPECT_EQ(once.docs.size(), 1u);
  DVAppEnumDocs(nullptr, nullptr);
}

TEST(AppFullScreen, ActsOnTheActiveFrameOnly)
{
  // Without a frame there is nothing to act on, and both calls answer 0.
  EXPECT_EQ(DVAppBeginFullScreen(nullptr), 0);
  EXPECT_EQ(DVAppDoingFullScreen(), 0);
  DVAppEndFullScreen();

  FakeFrameList frames;
  FakeFrame frame;
  frames.list = {&frame};
  frames.active = &frame;
  EXPECT_EQ(DVAppBeginFullScreen(nullptr), 1);
  EXPECT_EQ(frame.toggles, 1);
  EXPECT_EQ(DVAppDoingFullScreen(), 1);
  // Answers 1 because the frame is in full screen, but must not toggle: a second toggle would
  // leave full screen again.
  EXPECT_EQ(DVAppBeginFullScreen(nullptr), 1);
  EXPECT_EQ(frame.toggles, 1) << "already in full screen: no toggle";
  DVAppEndFullScreen();
  EXPECT_EQ(frame.exits, 1);
  DVAppEndFullScreen();
  EXPECT_EQ(frame.exits, 1);

  QWidget plain;
  EXPECT_EQ(DVWindowBeginFullScreen(DVWindowFromQWidget(&plain)), 0);
  EXPECT_EQ(DVWindowDoingFullScreen(DVWindowFromQWidget(&plain)), 0);
}

namespace {
struct Delivery {
  uint32_t key;
  int32_t iParam;
  void* pParam;
  void* clientData;
};
std::vector<Delivery> gDeliveries;
void record(uint32_t key, int32_t iParam, void* pParam, void* clientData)
{
  gDeliveries.push_back({key, iParam, pParam, clientData});
}
// Adds an entry for the key being posted, while it is being posted. The client data 2 is a mark to
// recognise the entry by and is not dereferenced.
void registerMore(uint32_t key, int32_t, void*, void*)
{
  DVAppRegisterNotificationEx(key, record, reinterpret_cast<void*>(2));
}
} // namespace

TEST(AppNamedNotifications, RegisterOnceDeliverByKeyUnregisterLastFirst)
{
  gDeliveries.clear();
  const uint32_t names[] = {DUAtomFromString("SpellDictChange"), DUAtomFromString("WindowNew"),
                            DUAtomFromString("cancelAction"), DUAtomFromString("LosingSelection"),
                            DUAtomFromString("SecurityMethodChange")};
  for (uint32_t key : names) {
    EXPECT_EQ(DVAppRegisterNotificationEx(key, record, &gDeliveries), 1);
    // The same key, procedure and client data are refused with 0, so a single unregister is enough
    // to remove the entry later.
    EXPECT_EQ(DVAppRegisterNotificationEx(key, record, &gDeliveries), 0) << "a second equal entry";
  }
  const uint32_t windowNew = names[1];
  int doc = 0;
  DVAppNotificationEx(windowNew, 7, &doc);
  ASSERT_EQ(gDeliveries.size(), 1u);
  EXPECT_EQ(gDeliveries[0].key, windowNew);
  EXPECT_EQ(gDeliveries[0].iParam, 7);
  EXPECT_EQ(gDeliveries[0].pParam, &doc);
  EXPECT_EQ(gDeliveries[0].clientData, &gDeliveries);

  gDeliveries.clear();
  for (uint32_t key : names)
    DVAppNotificationEx(key, 0, nullptr);
  EXPECT_EQ(gDeliveries.size(), 5u);

  for (uint32_t key : names) {
    EXPECT_EQ(DVAppUnregisterNotificationEx(key, record, &gDeliveries), 1);
    EXPECT_EQ(DVAppUnregisterNotificationEx(key, record, &gDeliveries), 0);
  }
  gDeliveries.clear();
  DVAppNotificationEx(windowNew, 0, nullptr);
  EXPECT_TRUE(gDeliveries.empty());
}

TEST(AppNamedNotifications, EntriesAddedDuringPostingAreReachedInTheSamePosting)
{
  gDeliveries.clear();
  const uint32_t key = DUAtomFromString("cancelAction");
  DVAppRegisterNotificationEx(key, registerMore, nullptr);
  DVAppNotificationEx(key, 1, nullptr);
  // The one delivery comes from the entry that registerMore added. A loop bounded by a count taken
  // at the start would miss it and leave the list empty.
  ASSERT_EQ(gDeliveries.size(), 1u);
  EXPECT_EQ(gDeliveries[0].clientData, reinterpret_cast<void*>(2));
  // Both entries go, the one added during the posting too, because the table lasts beyond this
  // test.
  DVAppUnregisterNotificationEx(key, registerMore, nullptr);
  DVAppUnregisterNotificationEx(key, record, reinterpret_cast<void*>(2));
}

// The entries that name themselves in a note are checked from the served
// table's map (served_tables_test); these answer quietly.
TEST(AppNotImplemented, QuietEntriesShowNothing)
{
  ScriptedAlerts alerts;
  DVAppShowHelp();
  InitOpenSavePanel();
  DVWindowAddMap(nullptr);
  EXPECT_TRUE(alerts.shown.empty());
}

namespace {
class CancellableWindow final : public QuietProgressWindow {
public:
  bool isCancelled() const override { return cancelled; }
  // Static because the factory builds the window and the test holds no pointer to it. The value
  // outlives the window, so it is reset by hand.
  static inline bool cancelled = false;
};
} // namespace

TEST(AppCancel, ProgressCancelOrEscapeCancelsAndNoInputIsTaken)
{
  DVSetProgressWindowFactory(
      []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<CancellableWindow>(); });
  void* shared = nullptr;
  const _t_ProgressMonitor* monitor = YuGetProgressMonitor(&shared);
  void* data = nullptr;
  DUCancelProc cancel = DVAppGetCancelProc(&data);
  EXPECT_EQ(data, shared);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel(data), 0);
  CancellableWindow::cancelled = true;
  EXPECT_EQ(cancel(data), 1);
  CancellableWindow::cancelled = false;

  struct KeyTarget : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
  } target;
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&target, &letter);
  EXPECT_EQ(cancel(data), 0);
  // Shift makes no difference: Escape cancels with the modifier too, while the letter before it
  // did not cancel.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier, QStringLiteral("\x1b"));
  QApplication::sendEvent(&target, &escape);
  EXPECT_EQ(target.keys, 2) << "the cancel check must not take input away";
  // Null data leaves out the progress window, so the answer rests on the remembered Escape alone.
  // The check uses it up, and the next one returns 0.
  EXPECT_EQ(cancel(nullptr), 1);
  EXPECT_EQ(cancel(nullptr), 0) << "one Escape cancels once";

  // Asking for the procedure again forgets an earlier Escape.
  QApplication::sendEvent(&target, &escape);
  cancel = DVAppGetCancelProc(nullptr);
  EXPECT_EQ(cancel(nullptr), 0);

  monitor->endOperation(shared);
  DVSetProgressWindowFactory(nullptr);
}

TEST(AppReport, ReportProcShowsTheTextInANote)
{
  ScriptedAlerts alerts;
  // Starts non-null so that the check below proves the call writes null: the report procedure
  // needs no client data.
  void* data = &alerts;
  DVReportProc report = DVAppGetReportProc(&data);
  EXPECT_EQ(data, nullptr);
  DUText text = DUTextFromEncoded("Page 3 could not be read", 2);
  // The text stays the caller's and is destroyed right after the call, so the recorded note must
  // hold its own copy of the message by then.
  report(0, 0, text, nullptr, nullptr);
  DUTextDestroy(text);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Page 3 could not be read"));
}
