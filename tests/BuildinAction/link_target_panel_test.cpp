// The link-target panel over documents shown in frame windows: which action
// "Set Link" makes for the view on screen (same document, another file,
// attached documents at any depth), the source put back to its view, and
// a completion that runs exactly once however the request ends.
#include "ActionTestBase.h"
#include "BuildinAction/YSActGoToDlg.h"
#include "BuildinAction/YuDestination.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YuUserContext.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace action_test;
using tessarin::test::makePdf;

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Receives the panel's answer. record has the plain function form the request takes and finds its
// object through the data pointer, so a Completion must outlive its request. Counting the calls
// reveals a completion that runs twice as well as one that never runs.
struct Completion {
  int calls = 0;
  DVDoc doc = nullptr;
  DDAction action{};

  static void record(DVDoc doc, DDAction action, void* data)
  {
    auto* self = static_cast<Completion*>(data);
    ++self->calls;
    self->doc = doc;
    self->action = action;
  }
  // A cancelled request still completes, with an action whose object is the null object.
  bool isNull() const { return DabObjGetType(DDActionGetDabObj(action)) == DAB_T_NULL; }
};

// The chain under "T" as "C:N=a.pdf", "C:P=0,A=1" and "P" steps.
QStringList chainOf(DabObj dict)
{
  QStringList steps;
  // Each step holds the next one under its own "T", and the walk ends where that key is missing
  // and the lookup gives the null object.
  for (DabObj step = DabDictGet(dict, atom("T")); DabObjGetType(step) != DAB_T_NULL;
       step = DabDictGet(step, atom("T"))) {
    EXPECT_TRUE(DabObjIsIndirect(step));
    const QString relation = NSStringFromASAtom(DabNameValue(DabDictGet(step, atom("R"))));
    // A step to the parent carries no further keys, so its relation is all there is to show.
    if (relation != "C") {
      steps << relation;
      continue;
    }
    // A child is found either by its name among the embedded files, a string under "N", or by a
    // page number and an annotation index under "P" and "A". The steps keyPos("a.pdf") and
    // annotPos(0, 1) thus read "C:N=a.pdf" and "C:P=0,A=1".
    const DabObj name = DabDictGet(step, atom("N"));
    steps << (DabObjGetType(name) == DAB_T_STRING
                  ? "C:N=" + NSStringFromCosString(name)
                  : QStringLiteral("C:P=%1,A=%2")
                        .arg(DabIntegerValue(DabDictGet(step, atom("P"))))
                        .arg(DabIntegerValue(DabDictGet(step, atom("A")))));
  }
  return steps;
}

// "F" as stored: a plain string, or "F" of a file specification dictionary.
QString storedFile(DabObj dict)
{
  // An action without "F" gives an empty string, which the GoToE cases expect when the target lies
  // in the source's own container.
  DabObj f = DabDictGet(dict, atom("F"));
  if (DabObjGetType(f) == DAB_T_DICT)
    f = DabDictGet(f, atom("F"));
  return DabObjGetType(f) == DAB_T_STRING ? NSStringFromCosString(f) : QString();
}

// A missing entry is kept apart from false: in PDF it leaves the choice to the viewer's
// preference, while false asks for the same window.
QString newWindowOf(DabObj dict)
{
  const DabObj value = DabDictGet(dict, atom("NewWindow"));
  if (DabObjGetType(value) != DAB_T_BOOLEAN)
    return QStringLiteral("none");
  return DabBooleanValue(value) ? QStringLiteral("true") : QStringLiteral("false");
}

YSAttachPosInfo keyPos(const char* key)
{
  YSAttachPosInfo pos;
  pos.key = key;
  return pos;
}

YSAttachPosInfo annotPos(int32_t page, int32_t index)
{
  YSAttachPosInfo pos;
  pos.pageNum = page;
  pos.annotIndex = index;
  return pos;
}

// The panel and the open-in default are shared by the whole process. TearDown restores the default
// and cancels a request that a failed test left open, before the base class takes the documents
// down and while the member done can still receive the completion.
class LinkTargetPanel : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
    openIn_ = YuGetGoToRDefaultOpenIn();
  }
  void TearDown() override
  {
    YuSetGoToRDefaultOpenIn(openIn_);
    if (YSActGoToDlg* panel = YSActGoToDlg::shared(); panel->isRequestOpen())
      panel->cancelButtonClicked();
    ShownDocumentTest::TearDown();
  }

  // The panel takes its target from the active document, so tests bring a document to the front
  // before "Set Link". Activation needs the event loop, hence settle() before the check. A failing
  // ASSERT leaves only this helper; the test itself goes on.
  void activate(YSDoc* doc)
  {
    YuActiveDoc(doc->dvDoc());
    settle();
    ASSERT_EQ(DVAppGetActiveDoc(), doc->dvDoc());
  }

  void goToPage(YSDoc* doc, int32_t page)
  {
    DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), page);
    settle();
  }

  YSDoc* open(const std::string& name, int pages = 3)
  {
    return openShown(makePdf(folder() + "/" + name, pages));
  }

  // GoogleTest builds a new fixture for each test, so this starts empty. Tests that loop over
  // cases reset it themselves.
  Completion done;

private:
  int32_t openIn_ = 0;
};

} // namespace

TEST_F(LinkTargetPanel, TheSameDocumentGivesAGoToAndTheSourceGoesBackToItsView)
{
  YSDoc* source = open("source.pdf", 4);
  ASSERT_NE(source, nullptr);
  activate(source);
  const DVPageView view = DVDocGetPageView(source->dvDoc());
  // The source starts on page 0 and is moved to 2 while the panel is open, so finding it on 0 at
  // the end shows a real return.
  ASSERT_EQ(DVPageViewGetCurPageNo(view), 0);
  DVDocCreateGoToAction(source->dvDoc(), 1, &Completion::record, &done);
  YSActGoToDlg* panel = YSActGoToDlg::shared();
  ASSERT_TRUE(panel->isVisible());
  goToPage(source, 2);

  panel->setLinkButton()->click();
  settle();
  ASSERT_EQ(done.calls, 1);
  EXPECT_EQ(done.doc, source->dvDoc());
  const DabObj dict = DDActionGetDabObj(done.action);
  EXPECT_EQ(DabNameValue(DabDictGet(dict, atom("S"))), atom("GoTo"));
  _t_DVDestInfo info = YuNewDestInfo();
  // The destination is the page on screen when the button was clicked, not the one shown when the
  // request began.
  YuGetDestInfoFromAction(done.action, source->getPDDoc(), &info);
  EXPECT_EQ(info.pageNum, 2);
  EXPECT_EQ(DVPageViewGetCurPageNo(view), 0) << "the source shows its view again";
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->isRequestOpen());
}

TEST_F(LinkTargetPanel, AnotherFileGivesAGoToRRelativeToTheSourceWithOpenInFromThePreference)
{
  YSDoc* source = open("source.pdf");
  YSDoc* other = open("other.pdf", 5);
  ASSERT_TRUE(source && other);
  // Preference 0 writes no "NewWindow", 1 writes true and 2 writes false. The last row also marks
  // the source as temporary, and then the full path is stored. Otherwise the path is relative,
  // here just the file name, as both files lie in one folder.
  const struct {
    int32_t openIn;
    bool temporarySource;
    const char* newWindow;
  } cases[] = {{0, false, "none"}, {1, false, "true"}, {2, true, "false"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.openIn);
    YuSetGoToRDefaultOpenIn(c.openIn);
    source->setTemp(c.temporarySource);
    done = {};
    DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &done);
    // Activating the other document after the request is what makes it the target; the request
    // itself names only the source.
    activate(other);
    goToPage(other, 3);
    YSActGoToDlg::shared()->setLinkButton()->click();
    settle();
    ASSERT_EQ(done.calls, 1);
    const DabObj dict = DDActionGetDabObj(done.action);
    EXPECT_EQ(DabNameValue(DabDictGet(dict, atom("S"))), atom("GoToR"));
    const QString expected = c.temporarySource ? QString::fromStdString(folder() + "/other.pdf")
                                               : QStringLiteral("other.pdf");
    EXPECT_EQ(storedFile(dict), expected);
    EXPECT_EQ(newWindowOf(dict).toStdString(), c.newWindow);
    const DabObj dest = DabDictGet(dict, atom("D"));
    ASSERT_EQ(DabObjGetType(dest), DAB_T_ARRAY);
    EXPECT_EQ(DabIntegerValue(DabArrayGet(dest, 0)), 3) << "a remote page is its number";
    EXPECT_EQ(DVAppGetActiveDoc(), source->dvDoc()) << "the source comes back to the front";
  }
  // The last row leaves the mark set, so it is cleared before the fixture closes the document.
  source->setTemp(false);
}

// Attached documents are described by their attach targets: the container
// file and one step per level.
TEST_F(LinkTargetPanel, AttachedDocumentsGiveGoToEChains)
{
  const std::string container = folder() + "/container.pdf";
  const std::string elsewhere = folder() + "/elsewhere.pdf";
  // The containers are ordinary one-page files with nothing attached. The chains are worked out
  // from the positions set on the documents, not from the content of these files.
  makePdf(container, 1);
  makePdf(elsewhere, 1);
  const QString containerPath = QString::fromStdString(container);
  const QString elsewherePath = QString::fromStdString(elsewhere);
  struct Case {
    const char* name;
    // Empty: the source's own file with no steps.
    QString sourceContainer;
    std::vector<YSAttachPosInfo> sourceSteps;
    QString targetContainer;
    std::vector<YSAttachPosInfo> targetSteps;
    const char* file;
    QStringList chain;
  };
  const QString sourceFile = QString::fromStdString(folder() + "/source.pdf");
  // The chain goes up once for each source step beyond the part both share, then down the rest of
  // the target's steps. From a.pdf, b.pdf to a.pdf, annotation (2, 0), the shared part is a.pdf,
  // so there is one "P" and then "C:P=2,A=0". The file is stored only when the two containers
  // differ.
  const Case cases[] = {
      {"attached to another file",
       {},
       {},
       elsewherePath,
       {keyPos("a.pdf"), annotPos(0, 1)},
       "elsewhere.pdf",
       {"C:N=a.pdf", "C:P=0,A=1"}},
      {"attached to the source itself", {}, {}, sourceFile, {keyPos("a.pdf")}, "", {"C:N=a.pdf"}},
      {"from an attached document to its container",
       containerPath,
       {keyPos("a.pdf"), keyPos("b.pdf")},
       containerPath,
       {},
       "",
       {"P", "P"}},
      {"to an embedded sibling",
       containerPath,
       {keyPos("a.pdf")},
       containerPath,
       {keyPos("s.pdf")},
       "",
       {"P", "C:N=s.pdf"}},
      {"to an annotation sibling one level down",
       containerPath,
       {keyPos("a.pdf"), keyPos("b.pdf")},
       containerPath,
       {keyPos("a.pdf"), annotPos(2, 0)},
       "",
       {"P", "C:P=2,A=0"}},
  };
  YSDoc* source = open("source.pdf");
  YSDoc* target = open("target.pdf");
  ASSERT_TRUE(source && target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same two open documents serve all cases; replacing their attach targets is enough to
    // place them elsewhere.
    source->setAttachTarget({c.sourceContainer, c.sourceSteps});
    target->setAttachTarget({c.targetContainer, c.targetSteps});
    done = {};
    DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &done);
    activate(target);
    YSActGoToDlg::shared()->setLinkButton()->click();
    settle();
    ASSERT_EQ(done.calls, 1);
    const DabObj dict = DDActionGetDabObj(done.action);
    EXPECT_EQ(DabNameValue(DabDictGet(dict, atom("S"))), atom("GoToE"));
    EXPECT_EQ(storedFile(dict), QString::fromLatin1(c.file));
    EXPECT_EQ(chainOf(dict), c.chain);
    // The chain only finds the document; the place inside it is still an explicit destination
    // under "D".
    EXPECT_EQ(DabObjGetType(DabDictGet(dict, atom("D"))), DAB_T_ARRAY);
  }
}

// On Linux two names that differ in case are two files.
TEST_F(LinkTargetPanel, AContainerNamedWithAnotherCaseIsAnotherFile)
{
  YSDoc* source = open("source.pdf");
  YSDoc* target = open("target.pdf");
  ASSERT_TRUE(source && target);
  // The container really exists beside source.pdf. If the two were taken for one file, "F" would
  // be left out, as in the case attached to the source itself, and the last check would find an
  // empty string.
  const QString upper = QString::fromStdString(folder() + "/SOURCE.pdf");
  makePdf(upper.toStdString(), 1);
  target->setAttachTarget({upper, {keyPos("a.pdf")}});
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &done);
  activate(target);
  YSActGoToDlg::shared()->setLinkButton()->click();
  ASSERT_EQ(done.calls, 1);
  EXPECT_EQ(storedFile(DDActionGetDabObj(done.action)), QStringLiteral("SOURCE.pdf"));
}

TEST_F(LinkTargetPanel, EveryRequestEndsWithExactlyOneCompletion)
{
  YSDoc* source = open("source.pdf");
  ASSERT_NE(source, nullptr);
  YSActGoToDlg* panel = YSActGoToDlg::shared();

  // Escape, from the focused button, cancels with the null object.
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &done);
  // Keys go to the widget with the focus, as from a real keyboard, or to the panel if none has it.
  QWidget* focused = panel->focusWidget() ? panel->focusWidget() : panel;
  QTest::keyClick(focused, Qt::Key_Escape);
  settle();
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.isNull());
  EXPECT_FALSE(panel->isRequestOpen());

  // A second request finishes the first with the null object.
  Completion first;
  Completion second;
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &first);
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &second);
  // Checked without settle(): the first request must be finished inside the second call, before
  // the new one takes its place.
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(second.calls, 0);
  // Return acts as "Set Link" for the request still open, so the second gets a real action, while
  // the first must not be called again.
  QTest::keyClick(panel->focusWidget() ? panel->focusWidget() : panel, Qt::Key_Return);
  settle();
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.isNull());
  EXPECT_EQ(first.calls, 1);

  // Closing the window cancels; a later click has no request to finish.
  Completion closed;
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &closed);
  panel->close();
  // The shared panel still exists after it is closed, so its button can be clicked; the count must
  // stay at one.
  panel->setLinkButton()->click();
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(closed.isNull());
}

namespace {

// Collects the documents whose closing was announced. The handles are only compared, never used,
// since their documents are gone by then.
struct DidClose {
  std::vector<DDDoc> closed;
  static void record(DDDoc doc, void* data) { static_cast<DidClose*>(data)->closed.push_back(doc); }
};

} // namespace

TEST_F(LinkTargetPanel, ClosingTheSourceFinishesTheRequestAndGivesTheDocumentBack)
{
  YSDoc* source = open("source.pdf");
  YSDoc* other = open("other.pdf");
  ASSERT_TRUE(source && other);
  // Taken before the close, because source must not be used after it.
  const DDDoc pd = source->getPDDoc();
  DVDocCreateGoToAction(source->dvDoc(), 0, &Completion::record, &done);
  activate(other);
  DidClose didClose;
  DVAppRegisterNotification(NTF_DDDocDidClose, gExtensionID,
                            reinterpret_cast<void*>(&DidClose::record), &didClose);
  source->close(true);
  settle();
  // Unregistered with the same arguments as before, so that no later notification reaches didClose
  // after it has left the stack.
  DVAppUnregisterNotification(NTF_DDDocDidClose, gExtensionID,
                              reinterpret_cast<void*>(&DidClose::record), &didClose);
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.isNull());
  // The source is gone by the time the request ends, so the completion gets no document rather
  // than a dead handle.
  EXPECT_EQ(done.doc, nullptr);
  EXPECT_FALSE(YSActGoToDlg::shared()->isRequestOpen());
  EXPECT_FALSE(YSActGoToDlg::shared()->isVisible());
  EXPECT_EQ(std::count(didClose.closed.begin(), didClose.closed.end(), pd), 1)
      << "the panel's reference went back with the document";
}
