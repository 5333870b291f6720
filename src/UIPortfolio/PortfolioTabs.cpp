/*
 * Keeps a list of the open portfolio tabs and answers questions about a document by first finding
 * its tab, either as the portfolio itself or as the member on show. The same lookup feeds
 * printing, which turns the tab's selected or complete attachments into members that can be
 * written to disk. One shared instance serves all callers, and install registers it as the host
 * together with a new print source.
 */
#include "UIPortfolio/PortfolioTabs.h"

#include "DVAPI/DVApp.h"
#include "Document/YSDoc.h"
#include "Package/CAttachItem.h"
#include "Package/PackageData.h"
#include "Print/PrintPackage.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include <QFile>

#include <algorithm>

namespace {

// The node keeps the member's handle alive until printing reads it.
class TabMember final : public PortfolioMember {
public:
  explicit TabMember(PackageNode::Ptr node) : node_(std::move(node)) {}
  QString Name() const override
  {
    return QString::fromStdString(node_->GetAttach()->GetFilename());
  }
  bool ExportTo(const QString& path) override
  {
    // The bytes are read only when the export is asked for. An empty result fails before the file
    // is opened, so no empty file is left behind, and a short write counts as failure.
    const QByteArray bytes = PortfolioMemberBytes(node_->GetAttach()->GetFilespecCosObject());
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

private:
  PackageNode::Ptr node_;
};

class TabPrintSource final : public PortfolioPrintSource {
public:
  std::vector<std::unique_ptr<PortfolioMember>> Members(int printType, DVDoc handle) override
  {
    std::vector<std::unique_ptr<PortfolioMember>> members;
    YSDoc* doc = handle ? YSDoc::fromDVDoc(handle) : nullptr;
    YSDocPortfolioViewController* tab = doc ? PortfolioTabs::shared().tabOf(doc) : nullptr;
    // Only a null handle falls back to the active document. A handle that belongs to no tab gives
    // an empty list, not the members of some other portfolio.
    if (!handle && !tab) {
      YSDoc* active = YSDoc::fromDVDoc(DVAppGetActiveDoc());
      tab = active ? PortfolioTabs::shared().tabOf(active) : nullptr;
    }
    PackageData* data = tab ? tab->getPackageData() : nullptr;
    YSDoc* portfolio = tab ? tab->GetDocument() : nullptr;
    if (!data || !portfolio)
      return members;
    std::vector<PackageNode::Ptr> nodes;
    if (printType == kPrintSelectedMembers)
      data->GetSelectedNodes(nodes);
    else
      data->GetAllAttachments(nodes);
    for (const PackageNode::Ptr& node : nodes) {
      // Nodes without an attachment are left out, because TabMember uses GetAttach() unchecked.
      if (node->GetAttach())
        members.push_back(std::make_unique<TabMember>(node));
    }
    return members;
  }
};

} // namespace

PortfolioTabs& PortfolioTabs::shared()
{
  static PortfolioTabs tabs;
  return tabs;
}

void PortfolioTabs::add(YSDocPortfolioViewController* tab)
{
  tabs_.push_back(tab);
}

void PortfolioTabs::remove(YSDocPortfolioViewController* tab)
{
  // The list does not own its tabs, and tabOf calls into each one, so a tab has to be removed
  // before it is destroyed. Removing a tab that is not listed changes nothing.
  tabs_.erase(std::remove(tabs_.begin(), tabs_.end(), tab), tabs_.end());
}

YSDocPortfolioViewController* PortfolioTabs::tabOf(YSDoc* doc) const
{
  if (!doc)
    return nullptr;
  for (YSDocPortfolioViewController* tab : tabs_)
    if (tab->GetDocument() == doc || tab->attachDoc() == doc)
      return tab;
  return nullptr;
}

YSDoc* PortfolioTabs::hostDocOf(YSDoc* doc)
{
  YSDocPortfolioViewController* tab = tabOf(doc);
  return tab ? tab->GetDocument() : nullptr;
}

YSDoc* PortfolioTabs::activeDocOf(YSDoc* doc)
{
  YSDocPortfolioViewController* tab = tabOf(doc);
  // A document outside the portfolio tabs is its own active document, while the other queries
  // answer null or 0 for it.
  return tab ? tab->activeDoc() : doc;
}

uint32_t PortfolioTabs::selectedAttachCount(YSDoc* doc)
{
  YSDocPortfolioViewController* tab = tabOf(doc);
  return tab ? tab->getSelectedAttachCount() : 0;
}

uint32_t PortfolioTabs::selectedPDFAttachCount(YSDoc* doc)
{
  YSDocPortfolioViewController* tab = tabOf(doc);
  return tab ? tab->getSelectedPDFAttachCount() : 0;
}

const CAttachItem* PortfolioTabs::selectedAttachByIndex(YSDoc* doc, uint32_t index)
{
  YSDocPortfolioViewController* tab = tabOf(doc);
  return tab ? tab->getSelectedAttachByIndex(index) : nullptr;
}

void PortfolioTabs::install()
{
  SetPortfolioHost(&shared());
  SetPortfolioPrintSource(makePrintSource());
}

std::shared_ptr<PortfolioPrintSource> PortfolioTabs::makePrintSource()
{
  return std::make_shared<TabPrintSource>();
}
