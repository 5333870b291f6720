// A portfolio's navigator pieces in the started program: member thumbnails
// made from the queue on the real event loop, and the options menu of the
// navigator's tool bar popping up in the frame.
#include "AppDelegate.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/ModalRunner.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Package/Bars/PackageToolBar.h"
#include "Package/CYPackageNavMenu.h"
#include "Package/PackageData.h"
#include "Package/PackageEnum.h"
#include "Package/PackageMenuFlags.h"
#include "PopupMenuProbe.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessarin::test::PortfolioFixture;

// A file that can't be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Makes a one-colour picture in memory. QBuffer writes straight into bytes, so they are complete
// without closing it. The test asks for 300 by 150, a two-to-one shape whose scaled size is easy
// to work out.
std::string pngBytes(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The private temporary folder's files.
QStringList privateTempFiles()
{
  // YuGetTempDirPath gives a folder inside the private one, so its parent is what gets listed. The
  // folder it names is removed again to keep the listing from leaving one behind; rmdir takes away
  // empty folders only.
  const QString fresh = YuGetTempDirPath();
  QDir().rmdir(fresh);
  QStringList files;
  QDirIterator it(QFileInfo(fresh).path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(it.next());
  return files;
}

// Enumeration callback: data is the vector to fill, and the node takes ownership of item through
// the unique_ptr. Returning 1 lets the enumeration go on to the next member.
uint16_t collectMember(CAttachItem* item, void* data)
{
  static_cast<std::vector<PackageNode::Ptr>*>(data)->push_back(
      std::make_shared<PackageNode>(std::unique_ptr<CAttachItem>(item)));
  return 1;
}

// Notes each announced thumbnail with how many nodes were still queued,
// and after each one posts an event that notes the same.
struct TurnWatcher : PackageDataNotify {
  // Not owned, and null until the test sets it, which has to happen before the first thumbnail is
  // announced.
  PackageData* data = nullptr;
  std::vector<std::string> heard;
  void OnThumbnailReady(PackageNode* node) override
  {
    // The count is read during the announcement, when the announced node has already left the
    // queue: the first of three nodes notes 2.
    heard.push_back(node->GetName().toStdString() + " ready, " +
                    std::to_string(data->GetPendingThumbnailCount()) + " queued");
    // A zero timer runs on a later pass of the event loop. If two thumbnails were made in one
    // turn, both "ready" notes would come before the first "posted" one. The lambda holds this, so
    // the watcher must live until the loop has delivered it.
    QTimer::singleShot(0, qApp, [this] {
      heard.push_back("posted, " + std::to_string(data->GetPendingThumbnailCount()) + " queued");
    });
  }
};

} // namespace

// Builds a portfolio of a PDF, a text file and a picture, queues their thumbnails in a model of
// the test's own and then lets the event loop work through the queue. The watcher's notes give the
// order of the turns, and the file listing and the document's flags show what the work left
// behind.
TEST(PortfolioNavigatorE2E, QueuedMembersGetThumbnailsOnePerTurnAndLeaveNoFile)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string inner = files.filePath("inner.pdf").toStdString();
    tessarin::test::makePdf(inner, 1);
    const std::string path = files.filePath("portfolio.pdf").toStdString();
    tessarin::test::makePdf(path, 1);
    {
      DDDoc doc = tessarin::test::openDoc(path);
      ASSERT_NE(doc, nullptr);
      PortfolioFixture fx(doc);
      fx.root(2);
      fx.addMemberContent(0, "page.pdf", fileBytes(inner));
      fx.addMemberContent(0, "notes.txt", "nothing to draw\n");
      fx.addMemberContent(0, "picture.png", pngBytes(300, 150));
      DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
      DDDocClose(doc);
    }
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    // Taken after the document is open, so that files made by opening it don't count as left over
    // by the thumbnails.
    const QStringList tempsBefore = privateTempFiles();

    std::vector<PackageNode::Ptr> nodes;
    EnumAllFileAttach(doc->pdDoc(), &collectMember, &nodes);
    // Checked before the nodes are used by index below.
    ASSERT_EQ(nodes.size(), 3u);
    // page.pdf, picture.png, notes.txt
    const QStringList order{"page.pdf", "picture.png", "notes.txt"};
    // Puts the nodes into a known order, so the test doesn't depend on the order of enumeration.
    // Each node's rank is its position in the list: 0, 1 or 2. The text file goes last, where its
    // missing announcement doesn't disturb the counts of the other two.
    std::sort(nodes.begin(), nodes.end(), [&](const auto& a, const auto& b) {
      return order.indexOf(a->GetName()) < order.indexOf(b->GetName());
    });
    // A model apart from the one behind the opened tab, with an empty delegate, so the queue holds
    // just the nodes added here.
    auto data = std::make_unique<PackageData>(doc, std::weak_ptr<PortfolioCmdDelegate>());
    auto watcher = std::make_shared<TurnWatcher>();
    watcher->data = data.get();
    data->RegisterNotify(watcher);
    data->SetThumbnailSize(75, 100);
    data->SetAuth(1);
    for (const PackageNode::Ptr& node : nodes)
      data->BeginPrepareThumbnail(node, true);
    // Queueing only files the work: with the event loop not yet run, three nodes wait and nothing
    // has been announced.
    EXPECT_EQ(data->GetPendingThumbnailCount(), 3u);
    EXPECT_TRUE(watcher->heard.empty());

    // Waiting runs the event loop until the queue is empty. The settle after it lets notes that
    // are still posted arrive before they are compared. The text file leaves the queue without an
    // announcement, which is why the notes stop at 1 queued.
    EXPECT_TRUE(started_app::waitFor([&] { return data->GetPendingThumbnailCount() == 0; }));
    started_app::settle();
    // What a step posts runs before the next step.
    EXPECT_EQ(watcher->heard,
              (std::vector<std::string>{"page.pdf ready, 2 queued", "posted, 2 queued",
                                        "picture.png ready, 1 queued", "posted, 1 queued"}));
    const QImage page = nodes[0]->GetThumbnailRaw();
    EXPECT_EQ(page.size(), QSize(75, 97));
    // The picture is fitted into the 75 by 100 box by its width: 300 by 150 scaled by a quarter is
    // 75 by 37.5, and the height is cut to 37.
    EXPECT_EQ(nodes[1]->GetThumbnailRaw().size(), QSize(75, 37));
    EXPECT_TRUE(nodes[2]->GetThumbnailRaw().isNull());
    // The text file counts as done too, although its image is null; otherwise it would still ask
    // for a thumbnail that can't be made.
    for (const PackageNode::Ptr& node : nodes)
      EXPECT_FALSE(node->NeedPrepareThumbnail()) << node->GetName().toStdString();
    EXPECT_EQ(privateTempFiles(), tempsBefore);
    // Drawing thumbnails must not mark the document as changed, or closing it would have unsaved
    // changes to deal with.
    EXPECT_FALSE(DDDocGetFlags(doc->pdDoc()) & DD_DOC_MODIFIED);
  });
}

namespace {

// Answers the options menus from the flags of nothing selected and notes
// what the menu commands.
struct MenuRecorder : PortfolioCmdDelegate {
  // The menu lives in the delegate that also answers its questions, so one object serves the tool
  // bar, the menu and the record of calls.
  CYPackageNavMenu options;
  std::vector<std::string> calls;
  bool IsNavigatorShown() override { return true; }
  uint64_t GetContextMenuFlags(int32_t type) override
  {
    PackageMenuState state;
    state.menuType = type;
    // The leading :: picks the free function; without it the name would find this member, which
    // takes a single argument. The empty list and the null pointer stand for nothing selected.
    return ::GetContextMenuFlags({}, nullptr, state);
  }
  // Both arguments are ignored: whichever menu is asked for, the options menu is the answer.
  _t_DVMenu GetMenu(int32_t, int32_t) override { return options.GetMenu(0); }
  void SelectAll() override { calls.push_back("select all"); }
};

} // namespace

// Puts a package tool bar into the real frame, presses its options button and reads the popup that
// opens. Select All is then chosen by keyboard, and the recorder shows that the command came
// through the delegate.
TEST(PortfolioNavigatorE2E, TheOptionsMenuPopsUpInTheFrame)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    auto recorder = std::make_shared<MenuRecorder>();
    // The recorder is passed as the delegate of the menu it holds. Clear at the end of the test
    // takes the menu down while both are still alive.
    recorder->options.Init(kContextMenuOption, kContextMenuFromTile, recorder);

    // The frame's window is the parent, so Qt deletes the bar with it. The window is already on
    // screen, and a child added that late stays hidden until show is called.
    auto* bar = new QWidget(frame->window());
    auto* stack = new QHBoxLayout(bar);
    YSToolBar toolBar;
    InitPackageToolBar(&toolBar, stack, nullptr, recorder.get(), kContextMenuFromTile);
    bar->move(20, 60);
    bar->adjustSize();
    bar->show();
    // Layout positions count from 0, so this is the sixth item. If the bar's order changes and
    // another kind of widget sits there, the cast gives null and the next check stops the test.
    auto* optionsView = qobject_cast<YSToolButtonView*>(stack->itemAt(5)->widget());
    ASSERT_NE(optionsView, nullptr);
    optionsView->validate();

    QStringList shown;
    QRect where;
    // The first callable opens the menu and the second works on it while it is open. Texts and
    // position are copied out into shown and where, because the popup is not there to ask once the
    // checks run.
    withPopupMenu(
        [&] {
          QTest::mousePress(optionsView, Qt::LeftButton);
          QTest::mouseRelease(optionsView, Qt::LeftButton);
        },
        [&](QMenu* popup) {
          where = popup->geometry();
          for (const QAction* action : popup->actions()) {
            // Hidden entries and separators are left out, so the list compared below holds what a
            // user could read.
            if (action->isVisible() && !action->isSeparator())
              shown.append(action->text());
          }
          // Saving a picture does not create its folder, so the folder is made first.
          QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
          EXPECT_TRUE(
              popup->grab().save(QStringLiteral(TESSARIN_TEST_OUTPUT "/portfolio_options.png")));
          const QList<QAction*> actions = popup->actions();
          const auto select = std::find_if(actions.begin(), actions.end(),
                                           [](QAction* a) { return a->text() == "Select All"; });
          // Without a match, select is the end iterator and must not be dereferenced. The popup is
          // closed here so that it doesn't stay open after the failure.
          if (select == actions.end()) {
            ADD_FAILURE() << "no Select All";
            popup->close();
            return;
          }
          // Making the entry active and pressing Return triggers it without needing its position
          // in the popup.
          popup->setActiveAction(*select);
          QTest::keyClick(popup, Qt::Key_Return);
        });

    // Saving, adding and creating are left to the tool bar.
    EXPECT_EQ(shown,
              (QStringList{"Sort By", "Select All", "Cover Sheet", "Portfolio Properties..."}));
    // Both rectangles are in screen coordinates, since the popup is a window of its own. Only its
    // top left corner has to lie in the frame; a long menu may reach past the lower edge.
    const QRect frameRect = frame->window()->frameGeometry();
    EXPECT_TRUE(frameRect.contains(where.topLeft())) << where.x() << "," << where.y();
    EXPECT_GT(where.top(), optionsView->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"select all"}));
    recorder->options.Clear();
  });
}

namespace {

// Sum of the differences in red, green and blue, from 0 for equal colours to 765 for black against
// white. Alpha is not looked at. A limit of 60 is met by 20 in each channel or by 60 in one.
int colourDistance(const QColor& a, const QColor& b)
{
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// Whether the button shows in the window's grab as it draws itself: the
// pixels of its icon are its own there, none covered by a neighbour or cut
// off by a row too low, the lower half included.
testing::AssertionResult shownWhole(const QImage& screen, QWidget* window, QWidget* button)
{
  // Grabbing the button alone draws it without its neighbours, which makes it the model to compare
  // the window with. Image coordinates are added to widget positions below, so the comparison
  // takes one widget unit to be one pixel.
  const QImage own = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = button->mapTo(window, QPoint(0, 0));
  // The corner pixel is taken as the background, so an icon must not reach into the corner.
  const QColor ground = own.pixelColor(0, 0);
  int icon = 0, lower = 0, wrong = 0;
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x) {
      const QColor c = own.pixelColor(x, y);
      if (colourDistance(c, ground) < 60)
        continue;
      ++icon;
      // Adds 1 for a pixel in the lower half and 0 otherwise. A button 24 high counts rows 12 to
      // 23.
      lower += y >= own.height() / 2;
      const QPoint p = at + QPoint(x, y);
      // The bounds are tested first, because a pixel outside the image can't be read. A part of
      // the button beyond the window's edge counts as wrong, like a covered one.
      if (!screen.rect().contains(p) || colourDistance(screen.pixelColor(p), c) > 60)
        ++wrong;
    }
  // Without these minimums a button that draws nothing would pass, with 0 wrong pixels out of 0.
  if (icon < 20)
    return testing::AssertionFailure() << "draws no icon";
  if (lower < 10)
    return testing::AssertionFailure() << "has no lower half";
  // Allows up to one pixel in fifty to differ. Of 200 icon pixels 4 may be wrong, since 4 times 50
  // is not above 200, and a fifth makes the check fail.
  if (wrong * 50 > icon)
    return testing::AssertionFailure()
           << wrong << " of " << icon << " icon pixels differ on screen";
  return testing::AssertionSuccess();
}

// Every dialog the clicks open, answered with Cancel.
struct DialogsSeen : ModalRunner {
  // Installing hands back the runner that was active, and the destructor puts it back. Nested
  // runners therefore have to end in reverse order, which scopes take care of.
  DialogsSeen() : previous(ModalRunner::install(this)) {}
  ~DialogsSeen() override { ModalRunner::install(previous); }
  int run(QDialog& dialog) override
  {
    seen << QString::fromLatin1(dialog.metaObject()->className());
    // 0 is QDialog::Rejected. The dialog is never shown, so the click that asked for it returns
    // without waiting for a user.
    return 0;
  }
  ModalRunner* previous;
  QStringList seen;
};

} // namespace

// Goes from the details to an opened member, back to the list, to the tiles and to the list again,
// comparing the six header buttons with the window's picture at the first four of these stops.
// After that the adding buttons and the options menu are clicked to show that they still react.
TEST(PortfolioNavigatorE2E, TheHeaderIsWholeOnScreenAfterAMemberWasShownAndLeft)
{
  portfolio_tab::runWithFrame([](viewer_test::ScriptedAlerts&, QTemporaryDir& files,
                                 YSFrameController* frame) {
    const std::string two = portfolio_tab::pdfBytes(files, "two.pdf", 2);
    const portfolio_tab::Opened opened =
        portfolio_tab::openPortfolio(files, [&](PortfolioFixture& fx) {
          portfolio_tab::setName(fx, "View", "D");
          fx.addMemberContent(0, "a.pdf", two);
          fx.addMemberContent(0, "b.pdf", two);
        });
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    QWidget* window = frame->window();
    // A fixed size keeps the header and the list from depending on the size the frame starts with.
    // The layout follows through the event loop, hence the settle.
    window->resize(1000, 700);
    started_app::settle();
    QWidget* navigator = tab->navigator()->view();
    // The shown header's buttons, by name.
    const auto button = [&](const char* name) -> QWidget* {
      // The search is made anew for each use, since the view that shows a name can change with the
      // mode. Hidden views with the same name are passed over, and a view may have no button, so
      // that is tested before its name is read.
      for (YSToolButtonView* view : navigator->findChildren<YSToolButtonView*>())
        if (view->isVisible() && view->button() &&
            view->button()->getName() == QString::fromLatin1(name))
          return view;
      return nullptr;
    };
    const char* const kHeader[] = {"Portfolio:Home",         "Portfolio:List",
                                   "Portfolio:AddFile",      "Portfolio:AddFolder",
                                   "Portfolio:CreateFolder", "Portfolio:Options"};
    // An ASSERT here leaves just this lambda, and the test goes on with its next step. The trace
    // text tells which step a failure belongs to. The six buttons are compared with a single grab,
    // taken after the layout has settled.
    const auto headerWhole = [&](const char* when) {
      SCOPED_TRACE(when);
      started_app::settle();
      const QImage screen = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
      for (const char* name : kHeader) {
        QWidget* shown = button(name);
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_TRUE(shownWhole(screen, window, shown)) << name;
      }
    };
    // A click where the user aims: the lower part of the button, as the
    // window routes it.
    const auto click = [&](const char* name) {
      QWidget* target = button(name);
      ASSERT_NE(target, nullptr) << name;
      // Three quarters of the way down: in a button 40 high, at 30. The event goes to the window
      // and not to the button, so a widget lying over that spot would take the click and the step
      // after it would fail.
      const QPoint at =
          target->mapTo(window, QPoint(target->width() / 2, target->height() * 3 / 4));
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      started_app::settle();
    };
    headerWhole("the details");

    // Double-clicking a member shows it under the navigator's strip.
    tab->OnOpenAttachFile(portfolio_tab::member(tab, QStringLiteral("a.pdf")), false, true);
    ASSERT_NE(tab->attachDoc(), nullptr);
    headerWhole("a member under the strip");
    started_app::keepGrab(window, "portfolio-header-strip.png");

    // Back to the list, with the member still shown below it.
    click("Portfolio:List");
    EXPECT_TRUE(tab->IsDetailsViewShown());
    headerWhole("back to the list");
    auto* list = navigator->findChild<QTableView*>();
    ASSERT_NE(list, nullptr);
    // Room for both members: with rows 20 high the list needs at least 40 of visible height. A
    // strip still taking the space would leave less.
    EXPECT_GE(list->viewport()->height(), 2 * list->rowHeight(0)) << "the files show";
    started_app::keepGrab(window, "portfolio-header-back.png");

    click("Portfolio:Home");
    EXPECT_TRUE(tab->navigator()->IsTileNavViewShown());
    headerWhole("the tiles");
    click("Portfolio:List");
    EXPECT_TRUE(tab->navigator()->IsDetailsViewShown());

    // The adding buttons each ask for what they add.
    for (const char* name :
         {"Portfolio:AddFile", "Portfolio:AddFolder", "Portfolio:CreateFolder"}) {
      // A new recorder for each button starts its count at 0 and gives the earlier runner back
      // before the next click. It has to exist before the click, as the dialog is opened during
      // it.
      DialogsSeen dialogs;
      click(name);
      EXPECT_EQ(dialogs.seen.size(), 1) << name << ": " << dialogs.seen.join(u' ').toStdString();
    }
    // Stays false if no popup comes up, as the second callable is the only place that sets it.
    bool menuShown = false;
    withPopupMenu([&] { click("Portfolio:Options"); },
                  [&](QMenu* menu) {
                    menuShown = !menu->actions().isEmpty();
                    menu->close();
                  });
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}
