/*
 * Builds a small portfolio, opens a details browser on it and gives the tests ways to drive and
 * read that browser. Requests from the browser go through the relay to the tab, while events from
 * the package data come back through a registered forwarder. Rows are found and selected through
 * the package data, clicks go to the table as mouse events, and cell text is read from the table
 * model. The sort key is read from the document itself. openDetails must run before the other
 * helpers, and TearDown undoes its connections before the base fixture closes.
 */
#include "DetailsEnv.h"

#include "Package/PackageNode.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QHeaderView>
#include <QTest>

namespace tessarin::test {

namespace {

// The navigator's relay of model events.
class Forward final : public PackageDataNotify {
public:
  // Keeps a plain pointer, so the forwarder must be unregistered before the controller it points
  // to is destroyed.
  explicit Forward(YSPortfolioDetailViewController* to) : to_(to) {}
  void OnCurrentFolderChange() override { to_->OnCurrentFolderChange(); }
  void OnCurrentOpenNodeChange() override { to_->OnCurrentOpenNodeChange(); }
  void OnSelectedNodesChange() override { to_->OnSelectedNodesChange(); }
  void OnThumbnailReady(PackageNode* node) override { to_->OnThumbnailReady(node); }
  void OnSortTypeChange() override { to_->OnSortTypeChange(); }
  void OnFolderItemsChanged(PackageNode* folder) override { to_->OnFolderItemsChanged(folder); }

private:
  YSPortfolioDetailViewController* to_;
};

} // namespace

void DetailsTest::openDetails(const std::function<void(PortfolioFixture&)>& edit)
{
  // The contents are 5, 11 and 1 bytes long, so order by size (c, a, b) differs from order by
  // name. The caller's edit runs last and adds to these members.
  open([&](PortfolioFixture& fx) {
    fx.addMemberContent(0, "a.txt", "alpha");
    fx.addMemberContent(0, "b.txt", "bravo bravo");
    fx.addMemberContent(0, "c.txt", "c");
    fx.addFolder(fx.root(), 1, "F");
    if (edit)
      edit(fx);
  });
  ASSERT_TRUE(tab_ && tab_->getPackageData());
  // The relay passes calls on through this pointer without checking it, so it is set before the
  // controller receives the relay.
  relay_.tab = tab_;
  details_ = YSPortfolioDetailViewController::createWithDocument(doc_, &relay_);
  auto clock = std::make_unique<ManualCall>();
  // The plain pointer is taken before the move hands the clock to the controller; tests use it to
  // inspect and fire the delayed call.
  clock_ = clock.get();
  details_->setEditClock(std::move(clock));
  forward_ = std::make_shared<Forward>(details_.get());
  tab_->getPackageData()->RegisterNotify(forward_);
  details_->view()->resize(900, 400);
  details_->view()->show();
}

void DetailsTest::TearDown()
{
  // Either pointer is null when openDetails was not run or stopped early. Events are cut off
  // first, then the forwarder and the controller go, and the base closes the tab last.
  if (tab_ && forward_)
    tab_->getPackageData()->UnRegisterNotify(forward_.get());
  forward_.reset();
  details_.reset();
  PortfolioEditTest::TearDown();
}

// Gives the child's index in the current folder, which the tests use as its table row.
int DetailsTest::rowOf(const QString& name) const
{
  const PackageNode::Ptr folder = tab_->getPackageData()->GetCurrentFolder();
  return folder->IndexOfChild(folder->FindChildByName(name, false).get());
}

QString DetailsTest::cell(int row, const QString& column) const
{
  const AttachTableModel* model = details_->tableModel();
  return model->index(row, model->columnOf(column)).data().toString();
}

QStringList DetailsTest::rowNames() const
{
  QStringList out;
  for (int row = 0; row < details_->tableModel()->rowCount(); ++row)
    out << cell(row, QStringLiteral("Name"));
  return out;
}

void DetailsTest::clickRow(int row, int column)
{
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the table
  // itself.
  const QRect at = table()->visualRect(details_->tableModel()->index(row, column));
  QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at.center());
}

void DetailsTest::selectRows(std::initializer_list<int> rows)
{
  std::vector<PackageNode::Ptr> nodes;
  const PackageNode::Ptr folder = tab_->getPackageData()->GetCurrentFolder();
  for (int row : rows)
    nodes.push_back(folder->GetChild(row));
  tab_->getPackageData()->SetSelectedNodes(nodes);
}

// Follows Collection, Sort and S in the document root. No Sort dictionary gives an empty string,
// and an S that is not a name gives "?", so the two cases stay distinct in a failed comparison.
std::string DetailsTest::storedSortKey() const
{
  const DabObj collection =
      DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc_->pdDoc())), DUAtomFromString("Collection"));
  const DabObj sort = DabDictGet(collection, DUAtomFromString("Sort"));
  if (DabObjGetType(sort) != DAB_T_DICT)
    return {};
  const DabObj key = DabDictGet(sort, DUAtomFromString("S"));
  return DabObjGetType(key) == DAB_T_NAME ? DUAtomGetString(DabNameValue(key)) : "?";
}

} // namespace tessarin::test
