/*
 * Copies a node's texts, icon and edit permission into a tile, and later carries a finished edit
 * back to the node through the delegate. The node is held weakly, so an edit may end after it is
 * gone.
 */
#include "Items/AttachCollectionViewItem.h"

#include "Items/PortfolioTextFilter.h"

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"

void AttachCollectionViewItem::SetItemData(const PackageNode::Ptr& node, PackageData* data,
                                           PortfolioCmdDelegate* delegate)
{
  mNode_ = node;
  mDelegate_ = delegate;
  editable_ = delegate && delegate->CanEditPortfolio();
  name_ = node ? node->GetName() : QString();
  desc_ = PortfolioOneLine(node ? node->GetDescription() : QString());
  image_ = node ? node->GetThumbnail() : QIcon();
  if (node && data && node->NeedPrepareThumbnail())
    data->BeginPrepareThumbnail(node, true);
}

QString AttachCollectionViewItem::filterTyped(const QString& text, Field field)
{
  // A length of -1 leaves descriptions uncut.
  return PortfolioOneLine(text, field == Name ? kMaxNameLength : -1);
}

// Without a live node or a delegate the stored text stays. Text equal to the node's own skips the
// delegate call, and after a refusal the field is reread from the node.
QString AttachCollectionViewItem::endEdit(Field field, const QString& text)
{
  const PackageNode::Ptr node = mNode_.lock();
  if (!node || !mDelegate_)
    return this->text(field);
  const QString current = field == Name ? node->GetName() : node->GetDescription();
  QString& shown = field == Name ? name_ : desc_;
  if (text == current) {
    shown = text;
    return shown;
  }
  const std::string utf8 = text.toStdString();
  const bool done = field == Name ? mDelegate_->EditNodeName(node, utf8, true)
                                  : mDelegate_->EditNodeDescription(node, utf8, true);
  shown = done ? text : (field == Name ? node->GetName() : node->GetDescription());
  return shown;
}
