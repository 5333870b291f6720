// The table's columns follow the schema: which fields show, their widths,
// widths a user dragged kept over a schema change, and fitting only when
// the set of columns changed.
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/AttachTableView.h"
#include "UIPortfolio/YSPortfolioDetailViewController.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Field {
  const char* key;
  bool visible;
};

// Keeps the schema by value and hands out its own address, so a controller built on it sees a
// later set() through the same pointer.
class SchemaOnly final : public PortfolioCmdDelegate {
public:
  const SPackageInfo* getPackageInfo() override { return &info; }
  void set(const std::vector<Field>& fields)
  {
    // Each call replaces the whole schema; without the clear, a second call would append its
    // fields to those of the first.
    info.schema.clear();
    for (const Field& f : fields) {
      SCollectionField field;
      field.strKey = f.key;
      // The title differs from the key, so a header that showed the key instead of the name would
      // be caught.
      field.strName = std::string("T:") + f.key;
      field.bVisible = f.visible ? 1 : 0;
      info.schema.push_back(field);
    }
  }
  SPackageInfo info;
};

class Columns : public testing::Test {
protected:
  // The schema is filled before the controller is created, so the first columns already come from
  // it. A repeated call replaces the earlier controller, and with it any widths set there.
  void make(const std::vector<Field>& fields)
  {
    delegate_.set(fields);
    details_ = YSPortfolioDetailViewController::createWithDocument(nullptr, &delegate_);
    details_->view()->resize(1200, 300);
  }
  void change(const std::vector<Field>& fields)
  {
    delegate_.set(fields);
    details_->OnPackageSchemaChanged();
  }
  // Pairs the model's identifier at each index with the header's width at the same index, so one
  // comparison checks the columns' order, count and widths together.
  std::vector<std::pair<std::string, int>> shown() const
  {
    std::vector<std::pair<std::string, int>> out;
    const AttachTableModel* model = details_->tableModel();
    for (int i = 0; i < model->columnCount(); ++i)
      out.emplace_back(model->identifierAt(i).toStdString(),
                       details_->tableView()->horizontalHeader()->sectionSize(i));
    return out;
  }
  int width(const char* id) const
  {
    return details_->tableView()->horizontalHeader()->sectionSize(
        details_->GetColumnIndexByColIdentifier(QString::fromLatin1(id)));
  }

  // Declared before the controller, which holds its address, so it is destroyed after it.
  SchemaOnly delegate_;
  std::unique_ptr<YSPortfolioDetailViewController> details_;
};

TEST_F(Columns, OneColumnPerVisibleFieldWithItsWidth)
{
  using Shown = std::vector<std::pair<std::string, int>>;
  // Thumbnail is expected even for an empty schema. In the longest case four of five fields are
  // visible, which makes five columns; Created gets none, and Modified follows Size directly.
  const struct {
    std::vector<Field> fields;
    Shown expected;
  } cases[] = {
      {{}, {{"thumbnail", 50}}},
      {{{"Name", false}, {"Size", false}}, {{"thumbnail", 50}}},
      {{{"", true}, {"", true}}, {{"thumbnail", 50}}},
      {{{"Name", true}, {"Note", true}, {"Size", true}, {"Created", false}, {"Modified", true}},
       {{"thumbnail", 50}, {"Name", 200}, {"Note", 150}, {"Size", 100}, {"Modified", 150}}},
      {{{"Compressed size", true}, {"Description", true}},
       {{"thumbnail", 50}, {"Compressed size", 100}, {"Description", 200}}},
  };
  for (const auto& c : cases) {
    make(c.fields);
    EXPECT_EQ(shown(), c.expected);
  }
}

TEST_F(Columns, TitlesAndThumbnailStayFixed)
{
  make({{"Name", true}});
  const AttachTableModel* model = details_->tableModel();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "T:Name");
  // Asks for 90 and expects 50: the thumbnail width cannot be changed through the header.
  details_->tableView()->horizontalHeader()->resizeSection(0, 90);
  EXPECT_EQ(width("thumbnail"), 50);
  // A column does not go below its minimum.
  details_->tableView()->horizontalHeader()->resizeSection(1, 20);
  EXPECT_EQ(width("Name"), 200);
}

TEST_F(Columns, WidenedColumnKeepsItsWidthOverSchemaChange)
{
  make({{"Name", true}, {"Size", true}, {"Note", false}});
  // Section 1 is Name, because thumbnail takes section 0. 333 differs from its starting 200, so a
  // column rebuilt with the default width would show.
  details_->tableView()->horizontalHeader()->resizeSection(1, 333);
  // Swaps the order but leaves the same fields visible. Name moves to section 2, so its width is
  // looked up by identifier, and no fit may be pending afterwards.
  change({{"Size", true}, {"Name", true}, {"Note", false}});
  EXPECT_EQ(width("Name"), 333);
  EXPECT_FALSE(details_->NeedFitTableSize());
}

TEST_F(Columns, ChangedColumnSetFitsAtNextRefresh)
{
  make({{"Name", true}, {"Size", true}, {"Note", false}});
  details_->view()->show();
  // Size goes and Note comes, so the number of visible columns stays two while the set differs.
  // UpdateTableColumn is called directly to observe the pending fit before RefreshTableView clears
  // it.
  delegate_.set({{"Name", true}, {"Size", false}, {"Note", true}});
  details_->UpdateTableColumn();
  EXPECT_TRUE(details_->NeedFitTableSize());
  details_->RefreshTableView();
  EXPECT_FALSE(details_->NeedFitTableSize());
  int total = 0;
  for (const auto& [id, w] : shown())
    total += w;
  EXPECT_GE(total, details_->tableView()->viewport()->width());
  // The starting widths come to 50 + 200 + 150 = 400 in a view 1200 wide. Note must therefore have
  // grown past 150 for the fit to count.
  EXPECT_GT(width("Note"), 150);
}

} // namespace
