// A small portfolio tree over engine objects of a fresh document and a
// controller that records what the views ask of it.
#pragma once

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"
#include "PackageTestEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace portfolio_views {

using Ptr = PackageNode::Ptr;

// Supplies the other tests with a controller that writes each request down as a short string, and
// with a fixture that builds a small portfolio for it. The controller answers from plain fields
// the tests can set, and passes openings on to the package data so that the views hear of them as
// they would in use. Renaming, describing and deleting are recorded without touching the data. The
// fixture owns the data and lends it to the controller as a raw pointer, so views must be gone
// before the fixture is torn down.
struct RecordingController : PortfolioCmdDelegate {
  PackageData* data = nullptr;
  bool mayEdit = true;
  bool mayAdd = false;
  bool renameAnswer = true;
  int32_t layoutType = 2;
  std::vector<std::string> calls;
  std::vector<QString> added;

  // A null node becomes "-", so a request without a target shows up in the log as "open -" or
  // "validate -".
  static std::string nameOf(const NodePtr& node)
  {
    return node ? node->GetName().toStdString() : std::string("-");
  }

  PackageData* getPackageData() override { return data; }
  bool CanEditPortfolio() override { return mayEdit; }
  bool HasPermToCreateAnnot() override { return mayAdd; }
  int32_t GetSplitDirectionType() override { return layoutType; }
  void OpenAttachFile(const NodePtr& node, bool show, bool collapse) override
  {
    calls.push_back("open " + nameOf(node) + (show ? " show" : "") + (collapse ? " fill" : ""));
    // A folder opened without show becomes the current folder; with show it becomes the open node,
    // as a member does. A null node is logged and changes nothing.
    if (node && node->IsFolder() && !show)
      data->SetCurrentFolder(node);
    else if (node)
      data->SetCurrentOpenedNode(node, false);
  }
  // Logs the same text as OpenAttachFile, so a test can't tell which of the two was called.
  void OnOpenAttachFile(const NodePtr& node, bool show, bool collapse) override
  {
    OpenAttachFile(node, show, collapse);
  }
  void OnOpenSelectedAttachFile(bool show, bool) override
  {
    calls.push_back(std::string("open selected") + (show ? " show" : ""));
  }
  bool EditNodeName(const NodePtr& node, const std::string& name, bool) override
  {
    // The node keeps its old name even when the answer is true, so a later request for it is
    // logged under the old name again.
    calls.push_back("rename " + nameOf(node) + " " + name);
    return renameAnswer;
  }
  bool EditNodeDescription(const NodePtr& node, const std::string& text, bool) override
  {
    calls.push_back("describe " + nameOf(node) + " " + text);
    return true;
  }
  void DeleteSelectedItems() override { calls.push_back("delete"); }
  _t_DVMenu GetMenu(int32_t type, int32_t from) override
  {
    calls.push_back("menu " + std::to_string(type) + " " + std::to_string(from));
    return nullptr;
  }
  // Accepts folders alone as targets; a member or a null target is logged and refused.
  bool ValidateDraging(const NodePtr& target, const QMimeData*) override
  {
    calls.push_back("validate " + nameOf(target));
    return target && target->IsFolder();
  }
  void AddFileOrDirectory(const QString& path, bool, std::optional<int32_t>) override
  {
    added.push_back(path);
  }
};

// The root holds the members A and B around the folder F, which holds C.
class Tree : public tessarin::test::PortfolioTest {
protected:
  void SetUp() override
  {
    PortfolioTest::SetUp();
    // The data gets an empty delegate and so can't reach the recording controller itself: the
    // calls in the log come from the code under test.
    data_ = std::make_unique<PackageData>(nullptr, std::weak_ptr<PortfolioCmdDelegate>());
    controller_.data = data_.get();
    const DabObj root = fx().root(2);
    // The order of the AddNode calls gives the rows the tests count on: A is 0, F is 1 and B is 2.
    // F carries the number 1 and is added before C, which names 1 as its folder.
    a_ = member(0, "A.txt");
    data_->AddNode(a_, 0);
    f_ = std::make_shared<PackageNode>(
        std::make_unique<CFolderItem>(fx().addFolder(root, 1, "F"), 1, DabNewNull()));
    data_->AddNode(f_, 0);
    b_ = member(0, "B.txt");
    data_->AddNode(b_, 0);
    c_ = member(1, "C.txt");
    data_->AddNode(c_, 1);
  }
  void TearDown() override
  {
    // Leaves controller_.data dangling, so a derived fixture has to drop its navigator before it
    // calls this.
    data_.reset();
    PortfolioTest::TearDown();
  }
  // The key is made from the same folder and name as the fixture's entry, so the two must change
  // together.
  Ptr member(int folder, const char* name)
  {
    const DabObj spec = fx().addMember(folder, name, "about");
    const std::string key = tessarin::test::PortfolioFixture::key(folder, QString::fromUtf8(name));
    return std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
  }
  std::vector<std::string> selectedNames() const
  {
    std::vector<Ptr> nodes;
    data_->GetSelectedNodes(nodes);
    std::vector<std::string> out;
    for (const Ptr& node : nodes)
      out.push_back(RecordingController::nameOf(node));
    return out;
  }

  std::unique_ptr<PackageData> data_;
  RecordingController controller_;
  Ptr a_, f_, b_, c_;
};

} // namespace portfolio_views
