// A details browser over a portfolio opened in its tab. The browser talks
// to a relay that passes its requests to the tab, except opening (which is
// only recorded) and the permissions (which a test may refuse); a stand-in
// for the navigator relays the model's events to the browser.
#pragma once

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"
#include "PortfolioEditEnv.h"
#include "UIPortfolio/AttachTableView.h"
#include "UIPortfolio/YSPortfolioDetailViewController.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin::test {

// The browser's delayed edit start, fired by the test.
class ManualCall final : public PortfolioDelayedCall {
public:
  void schedule(int milliseconds, std::function<void()> call) override
  {
    delay = milliseconds;
    call_ = std::move(call);
  }
  void cancel() override { call_ = nullptr; }
  bool pending() const override { return bool(call_); }
  void fire()
  {
    if (auto call = std::exchange(call_, nullptr))
      call();
  }
  int delay = -1;

private:
  std::function<void()> call_;
};

class Relay final : public PortfolioCmdDelegate {
public:
  YSDocPortfolioViewController* tab = nullptr;
  bool mayEdit = true;
  bool mayAdd = true;
  std::vector<NodePtr> opened;
  int openSelected = 0;
  int deletes = 0;
  QStringList added;

  bool CanEditPortfolio() override { return mayEdit; }
  bool HasPermToCreateAnnot() override { return mayAdd; }
  PackageData* getPackageData() override { return tab->getPackageData(); }
  const SPackageInfo* getPackageInfo() override { return tab->getPackageInfo(); }
  std::string GetSortType() override { return tab->GetSortType(); }
  bool GetSortAscend() override { return tab->GetSortAscend(); }
  void SetSort(const std::string& key, bool ascending, bool write) override
  {
    tab->SetSort(key, ascending, write);
  }
  bool SetFieldValue(const NodePtr& node, const SCollectionField& field, const std::string& value,
                     bool notify) override
  {
    return tab->SetFieldValue(node, field, value, notify);
  }
  int32_t GetSplitDirectionType() override { return tab->GetSplitDirectionType(); }
  void OnOpenAttachFile(const NodePtr& node, bool, bool) override { opened.push_back(node); }
  void OpenAttachFile(const NodePtr& node, bool, bool) override { opened.push_back(node); }
  void OnOpenSelectedAttachFile(bool, bool) override { ++openSelected; }
  bool ValidateDraging(const NodePtr& target, const QMimeData* drag) override
  {
    return tab->ValidateDraging(target, drag);
  }
  bool DoDragingDrop(const NodePtr& target, const QMimeData* drag) override
  {
    return tab->DoDragingDrop(target, drag);
  }
  void AddFileOrDirectory(const QString& path, bool, std::optional<int32_t>) override
  {
    added << path;
  }
  void DeleteSelectedItems() override { ++deletes; }
  _t_DVMenu GetMenu(int32_t menuType, int32_t menuFrom) override
  {
    return tab->GetMenu(menuType, menuFrom);
  }
};

class DetailsTest : public PortfolioEditTest {
protected:
  // The portfolio with members a.txt, b.txt and c.txt (descriptions and
  // sizes differing) and folder F, plus what edit adds; the browser shown.
  void openDetails(const std::function<void(PortfolioFixture&)>& edit = {});
  void TearDown() override;

  AttachTableView* table() const { return details_->tableView(); }
  int rowOf(const QString& name) const;
  QString cell(int row, const QString& column) const;
  // The names in table order.
  QStringList rowNames() const;
  void clickRow(int row, int column = 1);
  void selectRows(std::initializer_list<int> rows);
  // The engine's /Collection /Sort entry, empty when there is none.
  std::string storedSortKey() const;

  Relay relay_;
  ManualCall* clock_ = nullptr;
  std::unique_ptr<YSPortfolioDetailViewController> details_;
  std::shared_ptr<PackageDataNotify> forward_;
};

} // namespace tessarin::test
