// Editing a portfolio in its tab: field values and descriptions, the
// properties dialog and its writers, moving items by index drags, and a
// new portfolio made from the File menu, filled, renamed, saved and
// reopened.
#include "AppDelegate.h"
#include "AppInit/YSDocCommands.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "Package/PackageData.h"
#include "Package/PackageHistory.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/PortfolioCreate.h"
#include "UIPortfolio/PortfolioDialogs.h"
#include "UIPortfolio/PortfolioDragSource.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using tessarin::test::PortfolioFixture;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Looks the dictionary up from the document's root on each call, so it sees what is in the
// document and not what the tab has read from it.
DabObj collectionOf(DDDoc doc)
{
  return DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), atom("Collection"));
}

// The dialogs answer from the test's script and note what they were given.
struct ScriptedDialogs final : PortfolioDialogs {
  // An empty answer means Cancel, and that is how the dialogs start. An answer stays until the
  // test replaces it, so two calls in a row get the same one.
  std::optional<QString> value;
  std::optional<QString> description;
  std::optional<PortfolioProperties> properties;
  // Starts at a value none of the expected states has, so a dialog that was not asked can't look
  // like one that was.
  int32_t stateGiven = -1;
  int calls = 0;

  std::optional<QString> editFieldValue(const QString&, const QString&) override
  {
    ++calls;
    return value;
  }
  std::optional<QString> showFileInfo(const PackageNode::Ptr&, bool) override
  {
    ++calls;
    return description;
  }
  std::optional<PortfolioProperties> editPortfolioProperties(DDDoc, PortfolioCmdDelegate*,
                                                             int32_t state) override
  {
    ++calls;
    stateGiven = state;
    return properties;
  }
  // Cancels without counting, so calls covers the other three dialogs only.
  std::optional<QString> askNewFolderName(const QString&) override { return std::nullopt; }
};

// The member's initialiser runs before the constructor's body, so the dialogs exist when they are
// installed. The destructor takes them out again, which keeps one test's script from answering in
// the next.
struct InstalledDialogs {
  InstalledDialogs() { SetPortfolioDialogs(dialogs); }
  ~InstalledDialogs() { SetPortfolioDialogs(nullptr); }
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

// A failed opening leaves the pointers null. The methods use tab and doc without asking, so a test
// has to check tab before it calls them.
struct Opened {
  YSDoc* doc = nullptr;
  YSDocPortfolioViewController* tab = nullptr;
  PackageData* data() const { return tab->getPackageData(); }
  PackageNode::Ptr node(const char* name) const
  {
    return data()->RootNode()->FindChildByName(QString::fromUtf8(name), true);
  }
  DDDoc pd() const { return doc->pdDoc(); }
};

// Writes p.pdf, a one-page portfolio with what edit adds, and opens it.
Opened openPortfolio(const QTemporaryDir& files, const std::function<void(PortfolioFixture&)>& edit)
{
  const std::string path = files.filePath(QStringLiteral("p.pdf")).toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc doc = tessarin::test::openDoc(path);
  if (!doc)
    return {};
  {
    // The root is made before edit runs, so edit can add members and write into the collection at
    // once. The block ends the fixture before the document is saved and closed.
    PortfolioFixture fx(doc);
    fx.root(2);
    edit(fx);
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  Opened out;
  out.doc = started_app::openDocument(path);
  // The tab is asked for only with a document at hand. Checking tab alone is therefore enough for
  // a caller, as it is null in both cases.
  out.tab = out.doc ? PortfolioTabs::shared().tabOf(out.doc) : nullptr;
  return out;
}

// Builds the text of a drag inside the navigator: the positions of the named children in the
// current folder, one to a line, in the order given. Items at 2 and 3 give "2" and "3" on two
// lines. The positions mean nothing in another folder, so the current folder must be set first and
// stay the same until the drop. The caller owns the result.
QMimeData* indexDrag(const Opened& opened, std::initializer_list<const char*> names)
{
  QStringList lines;
  const PackageNode::Ptr folder = opened.data()->GetCurrentFolder();
  for (const char* name : names)
    lines << QString::number(
        folder->IndexOfChild(folder->FindChildByName(QString::fromUtf8(name), false).get()));
  auto* drag = new QMimeData;
  drag->setText(lines.join(QLatin1Char('\n')));
  return drag;
}

// A drop event made by hand has no source widget, which the usual check turns away. This one lets
// it through.
bool acceptAnySource(const QDropEvent*, const QWidget*)
{
  return true;
}

} // namespace

// Runs the properties dialog three times: cancelled, accepted with new settings, and accepted with
// the tick for the initial document taken away. After each run it reads the collection dictionary,
// and where values were written also the tab's own copy, as the two have to agree.
TEST(PortfolioEdit, PropertiesWriteOnlyOnOKAndKeepTheCollectionInStep)
{
  portfolio_tab::runWithFrame(
      [](viewer_test::ScriptedAlerts&, QTemporaryDir& files, YSFrameController*) {
        InstalledDialogs installed;
        const Opened opened = openPortfolio(files, [](PortfolioFixture& fx) {
          fx.addMember(0, "a.pdf");
          fx.addMember(0, "b.pdf");
          // The test writes /View and /Split itself, so that the later change to tiles has
          // something to replace and something to remove.
          DabDictPut(fx.collection(), atom("View"), DabNewName(fx.dab(), false, atom("D")));
          DabDictPut(fx.collection(), atom("Split"), DabNewName(fx.dab(), false, atom("H")));
        });
        ASSERT_NE(opened.tab, nullptr);
        YSDocPortfolioViewController* tab = opened.tab;
        const DabObj collection = collectionOf(opened.pd());

        // Cancel: nothing is written.
        const uint64_t edits = DDDocGetEditCount(opened.pd());
        tab->ShowPortfolioProperties();
        EXPECT_EQ(installed.dialogs->stateGiven, 5) << "nothing selected, no initial document";
        EXPECT_EQ(DDDocGetEditCount(opened.pd()), edits);
        EXPECT_TRUE(DabDictKnown(collection, atom("Split")));

        // OK: descending by the first field, tiles, the selected member first.
        const PackageNode::Ptr a = opened.node("a.pdf");
        opened.data()->SetSelectedNodes({a});
        PortfolioProperties answer;
        // Starting from the tab's own fields leaves the columns as they are, so the answer changes
        // sorting, view and initial document only.
        answer.fields = tab->getPackageInfo()->schema;
        answer.sortByFieldIndex = 0;
        answer.sortAscending = false;
        answer.initialView = YSDocPortfolioViewController::kInitialTiles;
        answer.initialViewChanged = true;
        // The tick's states are the same numbers the dialog is given: 2 is a selected member that
        // is not the initial document, 3 is one that is. Here 2 goes in and 3 comes back; in the
        // last round it is the other way round.
        answer.asDefaultDoc = 3;
        installed.dialogs->properties = answer;
        tab->ShowPortfolioProperties();
        EXPECT_EQ(installed.dialogs->stateGiven, 2) << "one member, not the initial document";
        const std::string sortKey = answer.fields[0].strKey;
        const DabObj sort = DabDictGet(collection, atom("Sort"));
        EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(sort, atom("S")))), sortKey.c_str());
        // Whether /A is there is settled first, since reading a missing entry as a boolean would
        // prove nothing. It is written for descending order only; PDF takes a missing /A as
        // ascending.
        ASSERT_TRUE(DabDictKnown(sort, atom("A")));
        EXPECT_FALSE(DabBooleanValue(DabDictGet(sort, atom("A"))));
        EXPECT_STREQ(DUAtomGetString(DabNameValue(DabDictGet(collection, atom("View")))), "T");
        // The split went with the details view, so changing to tiles has to take it out as well.
        EXPECT_FALSE(DabDictKnown(collection, atom("Split")));
        EXPECT_EQ(tab->getPackageInfo()->strKeyDefDoc, a->GetAttach()->GetKey());
        EXPECT_EQ(tab->initialViewType(), YSDocPortfolioViewController::kInitialTiles);
        EXPECT_EQ(tab->GetSortType(), sortKey);
        EXPECT_FALSE(tab->GetSortAscend());

        // The navigator's re-sort writes /Sort too; ascending leaves /A out.
        static_cast<PortfolioCmdDelegate*>(tab)->SetSort(sortKey, true, true);
        EXPECT_FALSE(DabDictKnown(DabDictGet(collection, atom("Sort")), atom("A")));

        // Taking the tick away drops the initial document.
        answer.asDefaultDoc = 2;
        answer.initialViewChanged = false;
        installed.dialogs->properties = answer;
        tab->ShowPortfolioProperties();
        EXPECT_EQ(installed.dialogs->stateGiven, 3);
        // The entry is gone from the dictionary and the tab's key is empty, so neither side still
        // names a.pdf as the initial document.
        EXPECT_FALSE(DabDictKnown(collection, atom("D")));
        EXPECT_TRUE(tab->getPackageInfo()->strKeyDefDoc.empty());
        EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
      });
}

// Sets values first directly and then through the dialogs. Description and Name look like ordinary
// fields but end in the member's own description and name, with the name checked against its
// siblings; Project is a field the portfolio adds.
TEST(PortfolioEdit, FieldValuesAndDescriptionsGoThroughTheirOwnEdits)
{
  portfolio_tab::runWithFrame(
      [](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files, YSFrameController*) {
        InstalledDialogs installed;
        const Opened opened = openPortfolio(files, [](PortfolioFixture& fx) {
          fx.addField("Project", "S", "Project", 7);
          fx.addMember(0, "a.pdf", "old");
          fx.addMember(0, "b.pdf");
        });
        ASSERT_NE(opened.tab, nullptr);
        YSDocPortfolioViewController* tab = opened.tab;
        // The field pointers point into the tab's info and are used until the end of the test, so
        // the edits in between must not replace that info.
        const SPackageInfo& info = *tab->getPackageInfo();
        const SCollectionField* project = info.GetFieldByIdentifier("Project");
        const SCollectionField* description = info.GetFieldByIdentifier("Description");
        const SCollectionField* name = info.GetFieldByIdentifier("Name");
        ASSERT_TRUE(project && description && name);
        const PackageNode::Ptr a = opened.node("a.pdf");

        EXPECT_TRUE(tab->SetFieldValue(a, *description, "by field", true));
        EXPECT_EQ(a->GetDescription(), QStringLiteral("by field"));
        // The name is refused because b.pdf lies in the same folder. The refusal returns false and
        // raises one alert.
        EXPECT_FALSE(tab->SetFieldValue(a, *name, "b.pdf", true)) << "a sibling's name";
        EXPECT_EQ(alerts.shown.size(), 1u);

        // The dialogs act on one selected node only; Cancel changes nothing.
        installed.dialogs->value = QStringLiteral("Apollo");
        // With nothing selected the dialog isn't even asked, so the count stays 0 although an
        // answer is waiting.
        opened.data()->DeSelectAll();
        tab->ShowEditAttachValue(*project);
        EXPECT_EQ(installed.dialogs->calls, 0);
        opened.data()->SetSelectedNodes({a});
        tab->ShowEditAttachValue(*project);
        EXPECT_EQ(tab->GetFieldValue(a, *project), QStringLiteral("Apollo"));
        // Cancel: the description set through the field has to survive the dialog.
        installed.dialogs->description = std::nullopt;
        tab->ShowFileProperties();
        EXPECT_EQ(a->GetDescription(), QStringLiteral("by field"));
        installed.dialogs->description = QStringLiteral("from the dialog");
        tab->ShowFileProperties();
        EXPECT_EQ(a->GetDescription(), QStringLiteral("from the dialog"));
        // One call for the field value and two for the file's properties; the try with nothing
        // selected added none.
        EXPECT_EQ(installed.dialogs->calls, 3);
        EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
      });
}

// Checks first which drops are allowed, then a drop of three items that fails as a whole, and last
// a drop of two that is ignored until its source is accepted. Parents are read after each drop to
// see what moved.
TEST(PortfolioEdit, IndexDragsMoveAllOrNothingAndOnlyFromTheNavigator)
{
  portfolio_tab::runWithFrame([](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                                 YSFrameController*) {
    const Opened opened = openPortfolio(files, [](PortfolioFixture& fx) {
      // There is an a.pdf in folder 1 and another in the root. That is allowed, but the root's one
      // can't move into F.
      fx.addFolder(fx.root(2), 1, "F");
      fx.addMember(1, "a.pdf");
      fx.addMember(0, "a.pdf");
      fx.addMember(0, "x.pdf");
      fx.addMember(0, "y.pdf");
    });
    ASSERT_NE(opened.tab, nullptr);
    YSDocPortfolioViewController* tab = opened.tab;
    const PackageNode::Ptr root = opened.data()->RootNode();
    const PackageNode::Ptr folder = root->FindChildByNameAndType(QStringLiteral("F"), true, false);
    ASSERT_NE(folder, nullptr);
    // The indexes in the drags below count from this folder.
    opened.data()->SetCurrentFolder(root);
    const PackageNode::Ptr x = root->FindChildByName(QStringLiteral("x.pdf"), false);
    const PackageNode::Ptr y = root->FindChildByName(QStringLiteral("y.pdf"), false);
    ASSERT_TRUE(x && y);

    std::unique_ptr<QMimeData> ownFolder(indexDrag(opened, {"x.pdf"}));
    EXPECT_FALSE(tab->ValidateDraging(root, ownFolder.get())) << "x already lies in the root";
    // A folder can't be dropped into itself, as that would cut it off from the tree.
    std::unique_ptr<QMimeData> itself(indexDrag(opened, {"F"}));
    EXPECT_FALSE(tab->ValidateDraging(folder, itself.get()));
    EXPECT_TRUE(tab->ValidateDraging(folder, ownFolder.get()));

    // The middle one clashes with the folder's own a.pdf: none moves.
    const QString clash =
        LocalizedString::Lookup(QStringLiteral("IDS_PORTFOLIO_FOLDER_EXIST_ALERT"))
            .replace(QStringLiteral("%@"), QStringLiteral("a.pdf"));
    // The clash sits in the middle on purpose. Moving one item after the other would already have
    // taken x.pdf into F before a.pdf was refused, so x staying in the root shows that the whole
    // list is tested first.
    std::unique_ptr<QMimeData> three(indexDrag(opened, {"x.pdf", "a.pdf", "y.pdf"}));
    EXPECT_FALSE(tab->DoDragingDrop(folder, three.get()));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, clash);
    EXPECT_EQ(x->GetParent(), root);
    EXPECT_EQ(y->GetParent(), root);

    // A drop without this navigator as its source is ignored.
    opened.data()->SetSelectedNodes({x});
    std::unique_ptr<QMimeData> two(indexDrag(opened, {"x.pdf", "y.pdf"}));
    // The event does not own the drag data, so two has to outlive it. The same event is used for
    // both drops, leaving the source check as the only difference between them.
    QDropEvent outside(QPointF(1, 1), Qt::MoveAction, two.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(tab->DropDragedItems(folder, &outside));
    EXPECT_EQ(x->GetParent(), root);

    // The earlier check is kept and put back straight after the drop. The EXPECT between the two
    // calls doesn't leave the function, so it is restored even when the drop fails.
    const PortfolioDragSourceCheck previous = SetPortfolioDragSourceCheck(&acceptAnySource);
    EXPECT_TRUE(tab->DropDragedItems(folder, &outside));
    SetPortfolioDragSourceCheck(previous);
    EXPECT_EQ(x->GetParent(), folder);
    EXPECT_EQ(y->GetParent(), folder);
    // The key is made from the folder's number and the file name, so moving x.pdf from the root
    // into folder 1 must also change its key.
    EXPECT_EQ(x->GetAttach()->GetKey(), PortfolioFixture::key(1, QStringLiteral("x.pdf")));
    EXPECT_EQ(opened.data()->GetSelectedCount(), 0) << "moved out of the current folder";
    // Still the one alert from the clash: the ignored drop and the accepted one raised none.
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

// Takes a portfolio through its life: made by the menu's command, given a file, renamed in the
// tab, saved through the save panel, closed and read back. The last part looks at the file on
// disk, so a change that reached only the tab would show up there.
TEST(PortfolioEdit, ANewPortfolioIsFilledRenamedSavedAndReopened)
{
  portfolio_tab::runWithFrame([](viewer_test::ScriptedAlerts&, QTemporaryDir& files,
                                 YSFrameController*) {
    // What File > New Portfolio runs.
    ASSERT_NE(YSDocCommands::newPortfolio(), nullptr);
    started_app::settle();
    const QList<YSDoc*>& documents = YSDocumentController::shared().documents();
    ASSERT_FALSE(documents.isEmpty());
    // The newest document is at the end of the list, and last must not be called on an empty one,
    // hence the check above.
    YSDoc* doc = documents.last();
    YSDocPortfolioViewController* tab = PortfolioTabs::shared().tabOf(doc);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(doc->title().startsWith(QStringLiteral("Portfolio ")))
        << doc->title().toStdString();
    // The mark of a portfolio just created must not stay in the document once its tab is open.
    EXPECT_FALSE(DabDictKnown(collectionOf(doc->pdDoc()), atom(kPortfolioJustCreatedKey)));
    EXPECT_EQ(tab->getPackageData()->RootNode()->GetNumChildren(), 0);

    // A file added through the model, then renamed in the tab.
    const QString source = files.filePath(QStringLiteral("notes.txt"));
    tessarin::test::writeFileBytes(source.toStdString(), "hello");
    // The path object belongs to the test. AddFilesToPortfolio takes an array with its length,
    // here a single path, and the path is released after that call.
    DUPathName path = DUPathFromPlatformPath(source.toUtf8().constData());
    AddFilesToPortfolio(&path, 1, doc->pdDoc());
    DUFileSysReleasePath(nullptr, path);
    // The hook undo and redo use to rebuild the tab.
    YuRefreshPackageList(doc->dvDoc());
    const PackageNode::Ptr notes =
        tab->getPackageData()->RootNode()->FindChildByName(QStringLiteral("notes.txt"), false);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(tab->EditNodeName(notes, QStringLiteral("renamed.txt"), true));

    const QString saved = files.filePath(QStringLiteral("saved.pdf"));
    {
      // The runner answers only the save panel and ends with the block. The step accepts the
      // dialog itself after naming the file, so no result is given with it.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSSavePanel"), [&](QDialog& d) {
                                static_cast<QFileDialog&>(d).selectFile(saved);
                                d.accept();
                              }});
      EXPECT_EQ(doc->saveAs(false, nullptr, false, false), 1);
    }
    // Closing first makes the reopened document come from the saved file and not from the one
    // still in memory.
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));

    YSDoc* reopened = started_app::openDocument(saved.toStdString());
    ASSERT_NE(reopened, nullptr);
    YSDocPortfolioViewController* again = PortfolioTabs::shared().tabOf(reopened);
    ASSERT_NE(again, nullptr);
    const PackageNode::Ptr renamed =
        again->getPackageData()->RootNode()->FindChildByName(QStringLiteral("renamed.txt"), false);
    ASSERT_NE(renamed, nullptr);
    // 0 stands for the root. Renaming has to change the key along with the name, and this shows
    // that the new key reached the file.
    EXPECT_EQ(renamed->GetAttach()->GetKey(),
              PortfolioFixture::key(0, QStringLiteral("renamed.txt")));
    // Exactly one member: the rename replaced notes.txt and did not leave it beside the new name.
    EXPECT_EQ(again->getPackageData()->RootNode()->GetNumChildren(), 1);
    EXPECT_TRUE(DVDocClose(reopened->dvDoc(), 1));
  });
}
