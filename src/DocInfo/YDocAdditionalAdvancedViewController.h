// The Advanced page of the additional-metadata dialog: the whole XMP
// property tree, with delete, and saving to or merging from .xmp files.
#pragma once

#include "xmp/YXmpTreeItem.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class YAdditionalData;

class YDocAdditionalAdvancedViewController : public QWidget {
  Q_OBJECT
public:
  explicit YDocAdditionalAdvancedViewController(QWidget* parent = nullptr);

  void setAVDoc(DVDoc doc) { avDoc_ = doc; }
  void setXmpData(const std::shared_ptr<YAdditionalData>& model) { xmpData_ = model; }
  void viewDidLoad();
  void updateTree();
  void updateCtrlStatus();
  void deleteAction();
  void saveAction();
  void appendAction();
  void replaceAction();
  // The document's file name with the extension "xmp".
  static QString proposedFileName(DVDoc doc);
  // The outline item a row shows.
  YXmpTreeItemPtr itemOf(const QTreeWidgetItem* row) const;

  QTreeWidget* xmlTreeOutlineView() const { return xmlTreeOutlineView_; }
  QPushButton* replaceBtn() const { return replaceBtn_; }
  QPushButton* appendBtn() const { return appendBtn_; }
  QPushButton* saveBtn() const { return saveBtn_; }
  QPushButton* deleteBtn() const { return deleteBtn_; }

private:
  void mergeAction(bool replace);
  bool isEditable() const;

  std::shared_ptr<YAdditionalData> xmpData_;
  YXmpTreeItemPtr xmpTree_;
  DVDoc avDoc_ = nullptr;
  QTreeWidget* xmlTreeOutlineView_ = nullptr;
  QPushButton* replaceBtn_ = nullptr;
  QPushButton* appendBtn_ = nullptr;
  QPushButton* saveBtn_ = nullptr;
  QPushButton* deleteBtn_ = nullptr;
};
