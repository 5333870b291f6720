// The content pane of a portfolio member that does not open as a PDF: its
// icon, name, size and date, and Preview, Open and Save buttons. Preview
// shows an image member inside the application (there is no system preview
// panel) and opens other members as attachments open.
#pragma once

#include "Package/PackageDataNotify.h"
#include "Package/PackageNode.h"
#include "ToolBar/YSToolBar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class PortfolioCmdDelegate;
class QLabel;
class QHBoxLayout;
class YSDoc;

class YSPortfolioAttachBaseViewController : public QWidget, public PackageDataNotify {
  Q_OBJECT

public:
  // The view keeps the document and the node weakly.
  static YSPortfolioAttachBaseViewController* createWithDoc(YSDoc* doc,
                                                            const PackageNode::Ptr& attachItem,
                                                            bool isPackage,
                                                            PortfolioCmdDelegate* delegate);
  ~YSPortfolioAttachBaseViewController() override;

  void OnNodePropertyChanged(PackageNode* node) override;

  void PreviewAttach();
  void OpenAttach();
  void SaveAttach();
  bool PreviewAttachEnabled() const { return true; }
  bool OpenAttachEnabled() const { return true; }
  bool SaveAttachEnabled() const { return true; }

  PackageNode::Ptr attachItem() const { return mAttachItem.lock(); }
  bool isPackage() const { return mIsPackage; }
  PortfolioCmdDelegate* delegate() const { return mDelegate; }
  YSToolBar* toolBar() { return &toolBar_; }
  QLabel* nameField() const { return name_; }
  QLabel* sizeField() const { return size_; }
  QLabel* lastModifyField() const { return lastmodify_; }
  // The in-application preview while it is open, else null.
  QWidget* previewWindow() const { return preview_; }
  // The private copy the preview reads; empty before the first preview.
  const QString& previewCopy() const { return previewCopy_; }

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  YSPortfolioAttachBaseViewController(YSDoc* doc, const PackageNode::Ptr& node, bool isPackage,
                                      PortfolioCmdDelegate* delegate);
  void InitToolBar();
  void fillFields();
  // Written once per view into a fresh private folder; empty on failure.
  QString ensurePreviewCopy();
  void closePreview();

  QPointer<YSDoc> mDoc;
  std::weak_ptr<PackageNode> mAttachItem;
  bool mIsPackage = false;
  PortfolioCmdDelegate* mDelegate = nullptr;
  QLabel* image_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* size_ = nullptr;
  QLabel* lastmodify_ = nullptr;
  QWidget* toolbarview_ = nullptr;
  QHBoxLayout* toolbarLayout_ = nullptr;
  YSToolBar toolBar_;
  QPointer<QWidget> preview_;
  QString previewCopy_;
};
