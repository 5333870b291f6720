// The start screen's recent tables, offscreen over a private manager: rows
// and cells, hovering, pinning and removing, and opening by click and key.
#include "RecentTestSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudItemURL.h"
#include "CloudDriveTestFakes.h"
#include "UIStartView/YRecentFoldersViewController.h"
#include "UIStartView/YRecentItemsViewController.h"
#include "UIStartView/YRecentOpenProcs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace recent_test {
namespace {

// Runs the recent tables against the fixture's own manager and catches each open in `opened`
// instead of carrying it out. A test fills the manager, builds a table with makeTable, sends mouse
// or key events to it, then checks the cells, the manager's list or `opened`. A clicked row opens
// only when its timer fires, so the tests call runPending in place of waiting. Row 0 is the
// header, so entries start at row 1, newest first unless one is pinned.
class RecentTables : public RecentTest {
public:
  void SetUp() override
  {
    RecentTest::SetUp();
    // Both hooks write to one list with a "folder " or "file " prefix, so a single comparison
    // checks the kind, the name and the order of what opened.
    YRecentOpenHooks::openFolder.install(
        [this](const QString& folder) { opened.append("folder " + folder); });
    YRecentOpenHooks::openDocument.install([this](const YRecentItemPtr& entry) {
      opened.append("file " + entry->name());
      return true;
    });
  }
  void TearDown() override
  {
    // The hooks installed in SetUp capture `this`, so they must not outlive the fixture object.
    YSHookRegistry::withdrawAll("RecentOpen.");
    RecentTest::TearDown();
  }
  // The tables whose click's open waits, each with its delay.
  QList<int> pendingDelays() const
  {
    QList<int> delays;
    // Walks all tables made so far, not just one, because the tests check that at most one of them
    // is waiting. A destroyed table reads as null and is skipped.
    for (const QPointer<YRecentItemsViewController>& table : tables)
      if (table && table->delayedOpenTimer()->isActive())
        delays.append(table->delayedOpenTimer()->interval());
    return delays;
  }
  // Fires the waiting opens at once by calling the timer's handler directly. With no timer active
  // it does nothing, so a test can also call it to show that nothing was left to open.
  void runPending()
  {
    for (const QPointer<YRecentItemsViewController>& table : tables)
      if (table && table->delayedOpenTimer()->isActive())
        table->runDelayedOpen();
  }
  // The caller owns the table; `tables` only watches it. It is shown at a fixed size so that rows
  // have real rectangles to click and child buttons can count as visible.
  std::unique_ptr<YRecentItemsViewController> makeTable(int64_t type)
  {
    auto table = std::make_unique<YRecentItemsViewController>(type, manager.get());
    table->resize(600, 400);
    table->show();
    tables.append(table.get());
    return table;
  }
  // The point is in viewport coordinates, the ones the mouse events below need. Column 1, the
  // default, holds the name; column 0 holds the pin.
  QPoint rowPoint(YRecentItemsViewController& table, int row, int column = 1)
  {
    const QRect r = table.tableView()->visualRect(table.tableView()->model()->index(row, column));
    return r.center();
  }
  void click(YRecentItemsViewController& table, int row, int column = 1)
  {
    QTest::mouseClick(table.tableView()->viewport(), Qt::LeftButton, {},
                      rowPoint(table, row, column));
  }
  void hover(YRecentItemsViewController& table, int row)
  {
    // The event goes straight to the viewport with no button held, so the result doesn't depend on
    // where the real cursor is.
    QMouseEvent move(QEvent::MouseMove, rowPoint(table, row),
                     table.tableView()->viewport()->mapToGlobal(rowPoint(table, row)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table.tableView()->viewport(), &move);
  }
  // A role without data gives an empty string, so comparing with "" checks that the cell shows
  // nothing for that role.
  static QString cell(YRecentItemsViewController& table, int row, int column,
                      int role = Qt::DisplayRole)
  {
    return table.tableView()->model()->index(row, column).data(role).toString();
  }

  QList<QPointer<YRecentItemsViewController>> tables;
  QStringList opened;
};

TEST_F(RecentTables, HeaderRowThenOneRowPerShownEntryWithItsCells)
{
  manager->addRecentFileWithURL(fileURL("report.final.pdf"), false);
  // The size is passed in because a cloud file can't be measured on disk: 5368709120 is 5 *
  // 1024^3, shown as "5.0GB". The first path item has an empty name and adds nothing to the
  // tooltip, which reads "Work/c.pdf" with no leading slash.
  manager->addRecentFileWithURL(CloudItemURL(cloudURL("alice", "c.pdf")), qint64(5368709120),
                                {CloudDrivePathItem(QString(), QString()),
                                 CloudDrivePathItem(QStringLiteral("f1"), QStringLiteral("Work"))});
  auto alice = std::make_shared<tessarin::test::FakeClient>(QString(kCloudDriveTypeDropbox),
                                                            QStringLiteral("alice"));
  // The client's type and account name match the entry's URL, which lets the tooltip show a
  // readable account name.
  clouds->addAuthorizedClient(alice);
  auto table = makeTable(kRecentTypeFile);
  QAbstractItemModel* model = table->tableView()->model();
  // Two entries plus the header row.
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(table->tableView()->rowHeight(1), 50);
  EXPECT_FALSE(model->flags(model->index(0, 1)).testFlag(Qt::ItemIsSelectable));
  EXPECT_EQ(cell(*table, 0, 1), "Name");
  EXPECT_EQ(cell(*table, 0, 3), "Size");

  // Row 1: the cloud file, most recent.
  EXPECT_EQ(cell(*table, 1, 1), "c");
  EXPECT_EQ(cell(*table, 1, 1, YRecentItemsViewController::SecondTextRole), "PDF");
  EXPECT_EQ(cell(*table, 1, 1, YRecentItemsViewController::BadgeImageRole), "recent_file_dropbox");
  EXPECT_EQ(cell(*table, 1, 3), "5.0GB");
  // The account as lists name it, from the table's own cloud manager.
  EXPECT_EQ(cell(*table, 1, 1, Qt::ToolTipRole),
            QString(kCloudDriveTypeDropbox) + " - Personal\nWork/c.pdf");
  // Row 2: the local file, named without its last extension.
  EXPECT_EQ(cell(*table, 2, 1), "report.final");
  EXPECT_EQ(cell(*table, 2, 1, YRecentItemsViewController::BadgeImageRole), "");
  EXPECT_EQ(cell(*table, 2, 3), "9B");
  EXPECT_EQ(cell(*table, 2, 1, Qt::ToolTipRole), dir.filePath("report.final.pdf"));
  // Today shows the time only; the clock may have ticked since the entry.
  const QTime now = QTime::currentTime();
  // The entry was made slightly before `now` was read. If it was added at 10:59:59 and `now` is
  // 11:00:01, only the time two seconds back still gives 10:59.
  const QString shownTime = cell(*table, 2, 2);
  EXPECT_TRUE(shownTime == QLocale().toString(now, QLocale::ShortFormat) ||
              shownTime == QLocale().toString(now.addSecs(-1), QLocale::ShortFormat) ||
              shownTime == QLocale().toString(now.addSecs(-2), QLocale::ShortFormat))
      << shownTime.toStdString();

  const QDateTime lastWeek = QDateTime::currentDateTime().addDays(-7);
  // The new entry lands in row 1 although its date is a week older than the others: the list is
  // ordered by when entries are added, not by their dates.
  manager->addRecent(YRecentItem::itemWithPathURL(fileURL("old.pdf"), -1, QString(), std::nullopt,
                                                  lastWeek, std::nullopt, clouds.get()));
  // Another day shows the date only, in the medium style.
  {
    // A default-constructed QLocale holds the current default, which is put back below so that
    // later tests don't run with the US one. The cell has to be read in between, since its text
    // follows the default locale at that moment.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(cell(*table, 1, 2), lastWeek.date().toString(QStringLiteral("MMM d, yyyy")));
    QLocale::setDefault(previous);
  }

  // A grab kept for review.
  const QByteArray keep = qgetenv("RECENT_TEST_SHOTS");
  const QString folder = keep.isEmpty() ? dir.path() : QString::fromLocal8Bit(keep);
  // QImage and QPixmap don't create folders when saving, so a missing one would make the save
  // below fail.
  QDir().mkpath(folder);
  EXPECT_TRUE(table->grab().save(folder + "/recent_files_table.png"));
}

TEST_F(RecentTables, HoveringShowsPinAndDeleteAndTheHeaderShowsNeither)
{
  manager->addRecentFileWithURL(fileURL("a.pdf"), false);
  manager->addRecentFileWithURL(fileURL("b.pdf"), false);
  auto table = makeTable(kRecentTypeFile);
  // Row 1 is b and row 2 is a, as the later entry comes first.
  hover(*table, 0);
  EXPECT_EQ(table->floatingDeleteBtnAtRow(0), nullptr);
  EXPECT_EQ(cell(*table, 1, 0, YRecentItemsViewController::PinImageRole), "");

  hover(*table, 1);
  QPushButton* remove = table->floatingDeleteBtnAtRow(1);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->property("tag").toInt(), 10011);
  EXPECT_TRUE(remove->isVisible());
  // A hovered row that isn't pinned shows "recent_unpin"; a pinned one shows "recent_pin", hovered
  // or not.
  EXPECT_EQ(cell(*table, 1, 0, YRecentItemsViewController::PinImageRole), "recent_unpin");
  hover(*table, 2);
  EXPECT_FALSE(remove->isVisible());
  EXPECT_EQ(cell(*table, 1, 0, YRecentItemsViewController::PinImageRole), "");

  // Pinning a, then unpinning it: its pin then shows only while hovered.
  click(*table, 2, 0);
  // The star marks a pinned entry. Pinning lifts a from row 2 to row 1, above the newer b.
  EXPECT_EQ(shown(*manager), (QStringList{"a.pdf*", "b.pdf"}));
  // The pointer goes to the other row first, to show that a pinned row keeps its image without
  // being hovered.
  hover(*table, 2);
  EXPECT_EQ(cell(*table, 1, 0, YRecentItemsViewController::PinImageRole), "recent_pin");
  hover(*table, 1);
  click(*table, 1, 0);
  // Once unpinned, a drops back behind b, so its pin cell is now in row 2.
  EXPECT_EQ(shown(*manager), (QStringList{"b.pdf", "a.pdf"}));
  hover(*table, 1);
  EXPECT_EQ(cell(*table, 2, 0, YRecentItemsViewController::PinImageRole), "");
  EXPECT_TRUE(pendingDelays().isEmpty()) << "the pin opens nothing";

  // The delete button removes its row's entry.
  hover(*table, 1);
  // The button is asked for again, because the rows have changed places since `remove` was
  // fetched.
  table->floatingDeleteBtnAtRow(1)->click();
  EXPECT_EQ(shown(*manager), (QStringList{"a.pdf"}));
  EXPECT_EQ(table->tableView()->model()->rowCount(), 2);
}

TEST_F(RecentTables, TwoClicksWithinTheDelayOpenOneEntryAndTheHeaderNone)
{
  manager->addRecentFileWithURL(fileURL("a.pdf"), false);
  manager->addRecentFileWithURL(fileURL("b.pdf"), false);
  auto table = makeTable(kRecentTypeFile);
  auto other = makeTable(kRecentTypeFile);
  click(*table, 0);
  EXPECT_TRUE(table->tableView()->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(pendingDelays().isEmpty());

  click(*table, 1);
  click(*table, 2);
  click(*other, 2);
  // Three clicks on two tables leave one timer running: the wait is shared by all tables, and the
  // first click holds it. Later clicks are dropped, not queued, so only b opens.
  EXPECT_EQ(pendingDelays(), QList<int>{300});
  EXPECT_TRUE(opened.isEmpty());
  runPending();
  EXPECT_EQ(opened, QStringList{"file b.pdf"});
  // Once it ran, clicks open again.
  click(*other, 2);
  runPending();
  EXPECT_EQ(opened, (QStringList{"file b.pdf", "file a.pdf"}));
}

// The list may change while the open waits: the clicked entry opens, and
// nothing opens once it has left the list.
TEST_F(RecentTables, TheDelayedOpenKeepsItsEntryAcrossReloads)
{
  manager->addRecentFileWithURL(fileURL("a.pdf"), false);
  manager->addRecentFileWithURL(fileURL("b.pdf"), false);
  auto table = makeTable(kRecentTypeFile);
  // Adding c moves a from row 2 to row 3 and puts b in row 2. An open that remembered the row
  // number would give b here.
  click(*table, 2); // a
  manager->addRecentFileWithURL(fileURL("c.pdf"), false);
  runPending();
  EXPECT_EQ(opened, QStringList{"file a.pdf"});

  click(*table, 1); // c
  // c was added last, so it is first in the manager's list and is the entry just clicked.
  manager->removeRecent(manager->recentFiles().first());
  runPending();
  EXPECT_EQ(opened, QStringList{"file a.pdf"});

  // A table that goes while its open waits frees the others.
  auto going = makeTable(kRecentTypeFile);
  click(*going, 1);
  // Destroying the table has to release the shared wait. If it stayed held, the next click would
  // be dropped and no timer would be running.
  going.reset();
  click(*table, 1);
  EXPECT_EQ(pendingDelays().size(), 1);
}

TEST_F(RecentTables, AMissingFileIsReportedAndItsRowGoes)
{
  manager->addRecentFileWithURL(fileURL("gone.pdf"), false);
  manager->addRecentFileWithURL(fileURL("here.pdf"), false);
  auto table = makeTable(kRecentTypeFile);
  // The file is deleted after the table has listed it, so its absence comes to light only on
  // opening.
  QFile::remove(dir.filePath("gone.pdf"));
  table->tableView()->setCurrentIndex(table->tableView()->model()->index(2, 1));
  // Return opens at once, without the click's delay, so no runPending is needed before the checks.
  QTest::keyClick(table->tableView(), Qt::Key_Return);
  ASSERT_EQ(alerts.notes.size(), 1);
  EXPECT_EQ(alerts.notes[0],
            QStringLiteral("The file \"%1\" does not exist.").arg(dir.filePath("gone.pdf")));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(table->tableView()->model()->rowCount(), 2);
  EXPECT_EQ(cell(*table, 1, 1), "here");

  table->tableView()->setCurrentIndex(table->tableView()->model()->index(1, 1));
  QTest::keyClick(table->tableView(), Qt::Key_Enter);
  EXPECT_EQ(opened, QStringList{"file here.pdf"});
}

TEST_F(RecentTables, FolderEntriesOpenTheOpenDialogThereAndRemovableMediaKeepTheirNames)
{
  // Passing true puts the file's folder in the folder list; it appears as row 2 below.
  manager->addRecentFileWithURL(fileURL("a.pdf"), true);
  // The given name "My Stick" must win over "Stick", the last part of the path.
  manager->addRecent(YRecentItem::itemWithPathURL(YRecentURLFromPath("/media/u/Stick"),
                                                  kRecentTypeFolder, QStringLiteral("My Stick")));
  auto table = makeTable(kRecentTypeFolder);
  // Folders have no size, so both the header and the rows leave column 3 empty.
  EXPECT_EQ(cell(*table, 0, 3), "");
  EXPECT_EQ(cell(*table, 1, 1), "My Stick");
  EXPECT_EQ(cell(*table, 1, 1, YRecentItemsViewController::SecondTextRole), "/media/u/Stick");
  EXPECT_EQ(cell(*table, 2, 1), QDir(dir.path()).dirName());
  EXPECT_EQ(cell(*table, 2, 1, YRecentItemsViewController::SecondTextRole), dir.path());
  EXPECT_EQ(cell(*table, 2, 3), "");

  click(*table, 2);
  runPending();
  EXPECT_EQ(opened, QStringList{"folder " + dir.path()});

  // The save-as sheet's list shows the same names and reports a selection.
  struct Selection final : YRecentFoldersViewDelegate {
    void viewControllerDidSelectRecentFolder(YRecentFoldersViewController*,
                                             const YRecentItemPtr& entry) override
    {
      // A cleared selection arrives as a null entry, recorded as "none".
      chosen.append(entry ? entry->name() : QStringLiteral("none"));
    }
    QStringList chosen;
  } selection;
  YRecentFoldersViewController folders(manager.get());
  // The controller gets a plain pointer; `selection` is declared before `folders` and so is
  // destroyed after it.
  folders.setDelegate(&selection);
  QAbstractItemModel* model = folders.tableView()->model();
  // This list has no header row: the same two entries sit at rows 0 and 1, where the table above
  // has them at 1 and 2.
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 0).data().toString(), "My Stick");
  EXPECT_EQ(model->index(1, 0).data(YRecentFoldersViewController::PathRole).toString(), dir.path());
  folders.tableView()->setCurrentIndex(model->index(1, 0));
  // Clearing the selection leaves the current index in place, yet the delegate must still hear
  // that nothing is selected.
  folders.tableView()->clearSelection();
  EXPECT_EQ(selection.chosen, (QStringList{QDir(dir.path()).dirName(), "none"}));
}

} // namespace
} // namespace recent_test
