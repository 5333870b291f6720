// What one tile shows of its member or folder: icon, name and description,
// and whether they may be edited. Ends of edits go to the controller; a
// refused one puts the node's text back.
#pragma once

#include "Items/PortfolioTextFilter.h"
#include "Package/PackageNode.h"

#include <QIcon>
#include <QString>

#include <memory>

class PackageData;
class PortfolioCmdDelegate;

class AttachCollectionViewItem {
public:
  enum Field { Name, Description };
  // Longest name, in UTF-16 units.
  static constexpr int kMaxNameLength = kPortfolioMaxNameLength;

  // Fills the tile and asks for a thumbnail not made yet.
  void SetItemData(const PackageNode::Ptr& node, PackageData* data, PortfolioCmdDelegate* delegate);

  PackageNode::Ptr node() const { return mNode_.lock(); }
  const QString& name() const { return name_; }
  const QString& desc() const { return desc_; }
  const QIcon& image() const { return image_; }
  bool editable() const { return editable_; }
  const QString& text(Field field) const { return field == Name ? name_ : desc_; }

  // Typed text without line breaks, a name cut to its longest.
  static QString filterTyped(const QString& text, Field field);
  // The edit ended with text; what the field shows afterwards.
  QString endEdit(Field field, const QString& text);

private:
  std::weak_ptr<PackageNode> mNode_;
  PortfolioCmdDelegate* mDelegate_ = nullptr;
  QString name_;
  QString desc_;
  QIcon image_;
  bool editable_ = false;
};
