// One folder of the path bar: a link-styled title, underlined while the
// pointer is over it, that takes dropped portfolio items into its folder.
#pragma once

#include "Package/PackageNode.h"

#include <QPushButton>
#include <QSizeF>

#include <memory>

class PortfolioCmdDelegate;

class LinkButton : public QPushButton {
  Q_OBJECT

public:
  explicit LinkButton(QWidget* parent = nullptr);

  // Font, hover state, sizes and drops; sent right after creation.
  void initialize();

  PackageNode::Ptr node() const { return mNode_.lock(); }
  void setNode(const PackageNode::Ptr& node) { mNode_ = node; }
  void setDelegate(PortfolioCmdDelegate* delegate) { mDelegate_ = delegate; }

  QString originalTitle;
  QString minTitle;
  QSizeF orginalSize;
  QSizeF minSize;
  bool mouseIn() const { return mouseIn_; }

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  bool acceptsDrop(const QDropEvent* event) const;

  std::weak_ptr<PackageNode> mNode_;
  PortfolioCmdDelegate* mDelegate_ = nullptr;
  bool mouseIn_ = false;
};
