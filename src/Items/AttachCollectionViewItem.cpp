#include "Items/AttachCollectionViewItem.h"

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"

namespace {

QString withoutLineBreaks(QString text)
{
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

} // namespace

void AttachCollectionViewItem::SetItemData(const PackageNode::Ptr& node, PackageData* data,
                                           PortfolioCmdDelegate* delegate)
{
  mNode_ = node;
  mDelegate_ = delegate;
  editable_ = delegate && delegate->CanEditPortfolio();
  name_ = node ? node->GetName() : QString();
  desc_ = withoutLineBreaks(node ? node->GetDescription() : QString());
  image_ = node ? node->GetThumbnail() : QIcon();
  if (node && data && node->NeedPrepareThumbnail())
    data->BeginPrepareThumbnail(node, true);
}

QString AttachCollectionViewItem::filterTyped(const QString& text, Field field)
{
  QString out = withoutLineBreaks(text);
  if (field == Name && out.size() > kMaxNameLength)
    out.truncate(kMaxNameLength);
  return out;
}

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
