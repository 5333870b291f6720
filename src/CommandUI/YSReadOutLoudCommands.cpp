/*
 * Connects the application's reader to menus, tool buttons and document events. AppHost answers
 * what the reader asks about the viewer: the active document, its pages, their text, progress and
 * alerts. The procedures below are passed as pointers to the menu and button rows; they reach the
 * reader through reader(), which puts the factory and the document subscription in place before
 * the shared reader is asked for. The frame, permission and reading-here rules decide what is
 * enabled, marked or shown, and the button actions end by validating the active frame's tool bar
 * again.
 */
#include "CommandUI/YSReadOutLoudCommands.h"

#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/FrameBridge.h"
#include "Document/YSDoc.h"
#include "Notification/YSDocChanges.h"
#include "ReadOutLoud/CReadOutLoud.h"
#include "ReadOutLoud/QtSpeechSynth.h"
#include "ReadOutLoud/ReadOutLoudText.h"
#include "ToolBar/DVToolBar.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/YSFrameController.h"
#include <folvane/hft.h>

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCoreApplication>
#include <QTimer>

namespace {

YSFrameController* frameOf(DVDoc doc)
{
  // Answers null when there is no document or the document has no presenter, so callers must test
  // the result.
  YSDocPresenter* presenter = doc ? YSDocPresenter::of(YSDoc::fromDVDoc(doc)) : nullptr;
  return presenter ? YSFrameController::controllerOfWindow(presenter->activeFrameWindow())
                   : nullptr;
}

void revalidateActive()
{
  if (YSFrameController* frame = frameOf(DVAppGetActiveDoc()))
    frame->validateToolBar();
}

class AppHost : public YReadOutLoudHost {
public:
  DVDoc activeDoc() override { return DVAppGetActiveDoc(); }
  void* activeFrame(DVDoc doc) override { return frameOf(doc); }
  DDDoc engineDoc(DVDoc doc) override { return doc ? DVDocGetDDDoc(doc) : nullptr; }
  int32_t currentPage(DVDoc doc) override
  {
    DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
    // -1 means that no view exists; 0 would be taken for the first page.
    return view ? DVPageViewGetPageNum(view) : -1;
  }
  void goToPage(DVDoc doc, int32_t page) override
  {
    if (DVPageView view = doc ? DVDocGetPageView(doc) : nullptr)
      DVPageViewGoTo(view, page);
  }
  int32_t pageCount(DVDoc doc) override
  {
    DDDoc pd = engineDoc(doc);
    int32_t count = 0;
    // The engine is asked inside an engine frame, and the lambda writes the local count. Without
    // an engine document the count stays 0.
    if (pd)
      CallInEngineFrame([&] { count = DDDocGetNumPages(pd); });
    return count;
  }
  bool hasWordFinder(DVDoc doc) override { return doc && DVDocGetWordFinder(doc); }
  QString pageText(DVDoc doc, int32_t page) override;
  QString selectionText(DVDoc doc) override;

  void progressBegin(int32_t duration) override
  {
    // The monitor and its data belong together and are kept until progressEnd. A null monitor
    // turns the later progress calls into no-ops.
    monitor_ = DVAppGetDocProgressMonitor(&monitorData_);
    if (!monitor_)
      return;
    // Each callback of the monitor may be absent, so it is tested before it is called.
    if (monitor_->beginOperation)
      monitor_->beginOperation(monitorData_);
    if (monitor_->setDuration)
      monitor_->setDuration(duration, monitorData_);
  }
  void progressValue(int32_t value) override
  {
    if (monitor_ && monitor_->setCurrValue)
      monitor_->setCurrValue(value, monitorData_);
  }
  void progressEnd() override
  {
    if (monitor_ && monitor_->endOperation)
      monitor_->endOperation(monitorData_);
    // Forgetting the monitor makes a late progressValue or a second progressEnd do nothing until
    // the next progressBegin.
    monitor_ = nullptr;
  }
  bool cancelled() override
  {
    // The cancel procedure fills in its own data pointer, which has to be passed back to it.
    // Without a procedure the answer is "not cancelled".
    void* data = nullptr;
    DUCancelProc cancel = DVAppGetCancelProc(&data);
    return cancel && cancel(data);
  }
  // The kept frame may have gone: the active document's frame is asked.
  void revalidateToolBar(void*) override { revalidateActive(); }
  void note(const QString& key) override
  {
    // The converted strings are temporaries that live until the end of this statement, so the
    // pointers hold only during the call.
    DVAlertNote(YSLocalized(key.toLatin1().constData()).toUtf8().constData());
  }
  void callLater(int32_t ms, std::function<void()> fn) override
  {
    // The application object is the timer's context: the function runs in its thread and is
    // dropped if that object goes first.
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
  }

private:
  const _t_ProgressMonitor* monitor_ = nullptr;
  void* monitorData_ = nullptr;
};

QString AppHost::pageText(DVDoc doc, int32_t page)
{
  return ReadOutLoudPageText(doc, page);
}

QString AppHost::selectionText(DVDoc doc)
{
  return ReadOutLoudSelectionText(doc);
}

CReadOutLoud& reader()
{
  // Must come before shared(), so that the reader's factory is installed by then. Repeated calls
  // return at once.
  InstallReadOutLoud();
  return CReadOutLoud::shared();
}

// The frame being validated: the temporary one while a frame window sets
// it, else the active document's.
void* updatedFrame(DVDoc doc)
{
  if (YuUseTempActiveDoc()) {
    // A temporary document without a temporary window falls through to the frame of the given
    // document.
    if (QWidget* window = YuGetTempActiveFrameWnd())
      return YSFrameController::controllerOfWindow(window);
  }
  return frameOf(doc);
}

DVDoc allowedDoc()
{
  DVDoc doc = DVAppGetActiveDoc();
  // Null covers both no active document and a refused permission, so callers need one test only.
  return doc && DVDocPermRequest(doc, 1, 6) ? doc : nullptr;
}

DUBool frameActiveProc(void*)
{
  return ReadOutLoudFrameActive();
}
DUBool readingHereProc(void*)
{
  return ReadOutLoudReadingHere();
}
DUBool readingPageProc(void*)
{
  // The first test keeps the button unmarked in frames other than the one being read.
  return ReadOutLoudHere() && reader().isReadingPage();
}
DUBool readingDocProc(void*)
{
  return ReadOutLoudHere() && reader().isReadingDoc();
}
DUBool pauseVisibleProc(void*)
{
  // Exact opposite of resumeVisibleProc, so one of the two buttons shows at a time. Pause is the
  // one shown when nothing is read here.
  return !ReadOutLoudHere() || !reader().isPaused();
}
DUBool resumeVisibleProc(void*)
{
  return ReadOutLoudHere() && reader().isPaused();
}
DUBool rateUpEnabledProc(void*)
{
  return ReadOutLoudFrameActive() && reader().canRateUp();
}
DUBool rateDownEnabledProc(void*)
{
  return ReadOutLoudFrameActive() && reader().canRateDown();
}

void togglePageProc(void*)
{
  // A second press stops the reading. If the whole document is being read instead, isReadingPage
  // is expected to be false and startRead is called without a stop first.
  if (reader().isReadingPage())
    reader().stop(false);
  else
    reader().startRead(1);
  revalidateActive();
}

void toggleDocProc(void*)
{
  if (reader().isReadingDoc())
    reader().stop(false);
  else
    reader().startRead(2);
  revalidateActive();
}

void pauseProc(void*)
{
  // The test avoids pausing twice. The tool bar is validated either way, since Pause and Resume
  // swap places there.
  if (!reader().isPaused())
    reader().pause();
  revalidateActive();
}

void resumeProc(void*)
{
  if (reader().isPaused())
    reader().resume();
  revalidateActive();
}

void rateUpProc(void*)
{
  reader().rateUp();
  revalidateActive();
}

void rateDownProc(void*)
{
  reader().rateDown();
  revalidateActive();
}

DUBool readSelectionEnabled(void*)
{
  if (!allowedDoc())
    return false;
  // Speech from elsewhere disables the item, but this reader's own speech does not. The selection
  // is not looked at here; the execute procedure does that.
  return !reader().speech().anyApplicationSpeaking() || reader().isReading();
}

void readSelectionExecute(void*)
{
  DVDoc doc = DVAppGetActiveDoc();
  // An empty selection starts nothing, and reading already under way is left alone.
  if (doc && !reader().selectionText(doc).isEmpty())
    reader().startRead(3);
}

DUBool stopEnabled(void*)
{
  // Not tied to the active document: reading that began in another one can be stopped from here
  // too.
  return reader().isReading();
}
void stopExecute(void*)
{
  reader().stop(false);
}

void documentChanged(const YSDocChange& change)
{
  // Calling reader() would make the reader, and a mere document event must not do that.
  if (!CReadOutLoud::hasShared())
    return;
  // The first matching flag wins, so a change that carries several flags reaches one handler only.
  // Content changes are what is left for the last branch.
  if (change.flags & kYSDocViewerActivated)
    reader().documentDidActivate(change.view);
  else if (change.flags & kYSDocViewerDeactivated)
    reader().documentDidDeactivate(change.view);
  else if (change.flags & kYSDocViewerWillClose)
    reader().documentWillClose(change.view);
  else
    reader().documentChanged(change);
}

YSDocChangeSubscription& changes()
{
  // Made on first use and kept until exit; InstallReadOutLoud assigns the real subscription to it.
  static YSDocChangeSubscription subscription;
  return subscription;
}

} // namespace

YReadOutLoudHost* YSNewReadOutLoudAppHost()
{
  // The caller owns the host; InstallReadOutLoud wraps it in a unique_ptr at once.
  return new AppHost;
}

void InstallReadOutLoud()
{
  static bool installed = false;
  if (installed)
    return;
  // Set before the work below, so that a nested call returns early instead of subscribing twice.
  installed = true;
  // Installs just the factory. The synthesizer and the host are made when the factory runs, not
  // here.
  YReadOutLoudHooks::makeReader.install([] {
    return std::make_unique<CReadOutLoud>(
        std::make_unique<QtSpeechSynth>(),
        std::unique_ptr<YReadOutLoudHost>(YSNewReadOutLoudAppHost()));
  });
  changes() = YSDocChanges::observe(nullptr, &documentChanged,
                                    kYSDocContentChanges | kYSDocViewerActivated |
                                        kYSDocViewerDeactivated | kYSDocViewerWillClose);
}

bool ReadOutLoudFrameActive()
{
  DVDoc doc = allowedDoc();
  // The null test matters: two missing frames would otherwise compare equal and enable the
  // buttons.
  return doc && frameOf(doc) && frameOf(doc) == updatedFrame(doc);
}

bool ReadOutLoudHere()
{
  DVDoc doc = allowedDoc();
  // Document and frame are both passed, so the answer concerns this frame and not just the
  // document.
  return doc && reader().isReadingDoc(doc, updatedFrame(doc));
}

bool ReadOutLoudReadingHere()
{
  return ReadOutLoudHere() && reader().isReading();
}

void InitReadOutLoudActMenus(_t_DVMenu menu)
{
  InstallReadOutLoud();
  AddActionMenuItem(menu, "ReadPage", &frameActiveProc, &togglePageProc, nullptr, nullptr);
  AddActionMenuItem(menu, "ReadDoc", &frameActiveProc, &toggleDocProc, nullptr, nullptr);
}

void InitReadOutLoudToolButtons()
{
  InstallReadOutLoud();
  // Without a tool bar there is nothing to fill, but the installation above has already been done
  // for the menus.
  if (!DVAppGetToolBar())
    return;
  // Pause and Resume share their enabled rule and differ in the visible procedure at the end of
  // the row. Rows that stop earlier leave the remaining members at their defaults.
  static const YSButtonRow kButtons[] = {
      {"ReadCurrPage", "read_out_loud_read_page_32", "IDS_TITLE_READOUTLOUD_READPAGE",
       "IDS_HELP_READOUTLOUD_READPAGE", &frameActiveProc, &togglePageProc, &readingPageProc},
      {"ReadToEnd", "read_out_loud_read_to_end_32", "IDS_TITLE_READOUTLOUD_READDOC",
       "IDS_HELP_READOUTLOUD_READDOC", &frameActiveProc, &toggleDocProc, &readingDocProc},
      {"ReadPause", "read_out_loud_pause_32", "IDS_TITLE_READOUTLOUD_PAUSE",
       "IDS_HELP_READOUTLOUD_PAUSE", &readingHereProc, &pauseProc, nullptr, nullptr, nullptr,
       &pauseVisibleProc},
      {"ReadResume", "read_out_loud_resume_32", "IDS_TITLE_READOUTLOUD_RESUME",
       "IDS_HELP_READOUTLOUD_RESUME", &readingHereProc, &resumeProc, nullptr, nullptr, nullptr,
       &resumeVisibleProc},
      {"ReadRateUp", "read_out_loud_rate_up_32", "IDS_TITLE_READOUTLOUD_RATEUP",
       "IDS_HELP_READOUTLOUD_RATEUP", &rateUpEnabledProc, &rateUpProc},
      {"ReadRateDown", "read_out_loud_rate_down_32", "IDS_TITLE_READOUTLOUD_RATEDOWN",
       "IDS_HELP_READOUTLOUD_RATEDOWN", &rateDownEnabledProc, &rateDownProc},
  };
  YSAddToolButtons(kButtons);
}

void AddReadOutLoudMenuItem(_t_DVMenu menu)
{
  static const YSMenuRow kRow = {"ReadOutLoud",         "title_read_out_loud", 0, 0,
                                 &readSelectionEnabled, &readSelectionExecute};
  YSAppendMenuRow(menu, kRow);
}

void AddStopReadOutLoudMenuItem(_t_DVMenu menu)
{
  static const YSMenuRow kRow = {"StopReadOutLoud", "title_stop_read_out_loud", 0, 0, &stopEnabled,
                                 &stopExecute};
  YSAppendMenuRow(menu, kRow);
}
