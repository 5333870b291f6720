/*
 * Shows the XMP property tree and lets the user delete a property, save the packet to a file or
 * merge a file in. updateTree builds the rows from a freshly generated outline, and itemOf finds a
 * row's outline item again purely by position, so the widget and xmpTree_ have to be replaced
 * together. Deleting and merging change the shared model first, then rebuild the tree, then
 * refresh the buttons. The document and the model must be set before viewDidLoad, which reads
 * both.
 */
#include "DocInfo/YDocAdditionalAdvancedViewController.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/YuFileDialog.h"
#include "xmp/YAdditionalData.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

void note(const char* key)
{
  AVAlertNoteString(text(key));
}

// Resolves symbolic links and dot segments so that two spellings of one file compare equal. The
// canonical path is empty for a file that does not exist, as with a new save target, and then the
// absolute path stands in.
QString samePlace(const QString& path)
{
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Whether path is the file of an open document (the check Save As makes).
bool isOpenDocumentFile(const QString& path)
{
  struct Search {
    QString target;
    bool found = false;
  } search{samePlace(path)};
  // The callback captures nothing, so it can pass as a plain function pointer; the search state
  // reaches it through the data pointer instead.
  DVAppEnumDocs(
      [](DVDoc doc, void* data) -> DUBool {
        auto* s = static_cast<Search*>(data);
        const DDDoc pdDoc = DVDocGetDDDoc(doc);
        // A document without an engine document or a file gets an empty name here and cannot
        // match.
        const DUFile file = pdDoc ? DDDocGetFile(pdDoc) : nullptr;
        const QString name = file ? NSStringFromASFile(file) : QString();
        if (!name.isEmpty() && samePlace(name) == s->target) {
          s->found = true;
          return false;
        }
        return true;
      },
      &search);
  return search.found;
}

// The record both file dialogs take: all files offered, one .xmp filter.
struct XmpDialogParams {
  _t_DVOpenSaveDialogParams params{};
  _t_DVFileDescRec type{};
  _t_DVFileFilterRec filter{};
  _t_DVFileFilterRec* filters[1] = {&filter};

  XmpDialogParams(const char* titleKey, const QString& fileName)
  {
    params.size = sizeof(params);
    params.flags = kDVOpenSaveAllowAllFlag;
    params.windowTitle = ASTextFromString(text(titleKey));
    // Without a proposed name the field stays null from its initializer; the merge dialogs open
    // that way.
    if (!fileName.isEmpty())
      params.initialFileName = ASTextFromString(fileName);
    std::strcpy(type.extension, "xmp");
    filter.filterDescription = ASTextFromString(text("IDS_ADDITIONAL_XMP_FILTER"));
    filter.fileDescs = &type;
    filter.numFileDescs = 1;
    params.fileFilters = filters;
    params.numFileFilters = 1;
  }
  ~XmpDialogParams() { ReleaseOpenSaveDialogParams(&params); }
  // params points into this object, at its own filters and through them at type. A copy would
  // still point into the original, and its destructor would release the same record a second time.
  XmpDialogParams(const XmpDialogParams&) = delete;
  XmpDialogParams& operator=(const XmpDialogParams&) = delete;
};

} // namespace

YDocAdditionalAdvancedViewController::YDocAdditionalAdvancedViewController(QWidget* parent)
    : QWidget(parent)
{
  setObjectName(QStringLiteral("YDocAdditionalAdvancedViewController"));
  xmlTreeOutlineView_ = new QTreeWidget(this);
  xmlTreeOutlineView_->setHeaderHidden(true);
  replaceBtn_ = new QPushButton(text("IDS_ADDITIONAL_REPLACE_BTN"), this);
  appendBtn_ = new QPushButton(text("IDS_ADDITIONAL_APPEND_BTN"), this);
  saveBtn_ = new QPushButton(text("IDS_ADDITIONAL_SAVE_BTN"), this);
  deleteBtn_ = new QPushButton(text("IDS_ADDITIONAL_DELETE_BTN"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(replaceBtn_);
  buttons->addWidget(appendBtn_);
  buttons->addWidget(saveBtn_);
  buttons->addStretch(1);
  buttons->addWidget(deleteBtn_);
  auto* box = new QVBoxLayout(this);
  box->addWidget(xmlTreeOutlineView_, 1);
  box->addLayout(buttons);
  connect(replaceBtn_, &QPushButton::clicked, this, [this] { replaceAction(); });
  connect(appendBtn_, &QPushButton::clicked, this, [this] { appendAction(); });
  connect(saveBtn_, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(deleteBtn_, &QPushButton::clicked, this, [this] { deleteAction(); });
  // Delete depends on the selected row, so a change of selection has to re-evaluate the buttons.
  connect(xmlTreeOutlineView_, &QTreeWidget::itemSelectionChanged, this,
          [this] { updateCtrlStatus(); });
}

void YDocAdditionalAdvancedViewController::viewDidLoad()
{
  updateTree();
  updateCtrlStatus();
}

bool YDocAdditionalAdvancedViewController::isEditable() const
{
  return DVDocPermRequest(avDoc_, 1, 4) != 0;
}

// Null for a null row, before the first tree is generated, or when the position has no
// counterpart. For the second child of the third top-level row the path is collected as {1, 2} and
// read backwards: children[2] of the root, then children[1] of that.
YXmpTreeItemPtr YDocAdditionalAdvancedViewController::itemOf(const QTreeWidgetItem* row) const
{
  if (!row || !xmpTree_)
    return nullptr;
  // Rows mirror the outline: follow the row's path of indexes down from the root.
  std::vector<int> path;
  for (const QTreeWidgetItem* r = row; r; r = r->parent())
    path.push_back(r->parent()
                       ? r->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(r))
                       : xmlTreeOutlineView_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(r)));
  YXmpTreeItemPtr item = xmpTree_;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // indexOfChild and indexOfTopLevelItem answer -1 for a row they do not hold, so the sign is
    // tested before the cast to an unsigned index.
    if (*it < 0 || static_cast<size_t>(*it) >= item->children.size())
      return nullptr;
    item = item->children[static_cast<size_t>(*it)];
  }
  return item;
}

void YDocAdditionalAdvancedViewController::updateTree()
{
  // Returning before anything is touched leaves the old rows and the old outline in step with each
  // other.
  if (!xmpData_ || !xmpData_->isDocReady())
    return;
  xmpTree_ = xmpData_->generateTree();
  xmlTreeOutlineView_->clear();
  // A std::function is used because the lambda calls itself for the children. It holds itself by
  // reference, which is fine as no call outlasts this method.
  std::function<void(QTreeWidgetItem*, const YXmpTreeItemPtr&)> fill =
      [&fill](QTreeWidgetItem* row, const YXmpTreeItemPtr& item) {
        row->setText(0, item->title);
        row->setToolTip(0, item->title);
        for (const YXmpTreeItemPtr& child : item->children)
          fill(new QTreeWidgetItem(row), child);
      };
  // The root gets no row of its own; its children are the top-level rows. itemOf relies on this
  // when it applies the first index to the root's children.
  for (const YXmpTreeItemPtr& group : xmpTree_->children)
    fill(new QTreeWidgetItem(xmlTreeOutlineView_), group);
}

void YDocAdditionalAdvancedViewController::updateCtrlStatus()
{
  const bool editable = isEditable();
  replaceBtn_->setEnabled(editable);
  appendBtn_->setEnabled(editable);
  saveBtn_->setEnabled(editable);
  // Delete alone needs a row. A tree can keep a current item that is not selected, so both are
  // tested, while deleteAction works from the selection.
  deleteBtn_->setEnabled(editable && xmlTreeOutlineView_->currentItem() &&
                         !xmlTreeOutlineView_->selectedItems().isEmpty());
}

// The item is looked up before the model changes, while rows and outline still match. updateTree
// clears the widget and so destroys the row pointers in selected, which must not be used after it.
void YDocAdditionalAdvancedViewController::deleteAction()
{
  const QList<QTreeWidgetItem*> selected = xmlTreeOutlineView_->selectedItems();
  const YXmpTreeItemPtr item = selected.isEmpty() ? nullptr : itemOf(selected.front());
  if (!item || !xmpData_)
    return;
  xmpData_->deleteItem(item, item->data);
  updateTree();
  updateCtrlStatus();
}

// Swaps the last suffix only: "report.pdf" gives "report.xmp", "a.b.pdf" gives "a.b.xmp", and
// "README", having no suffix, gives "README.xmp".
QString YDocAdditionalAdvancedViewController::proposedFileName(DVDoc doc)
{
  DUText name = DUTextNew();
  DVDocGetFileName(doc, name);
  const QString file = NSStringFromASText(name);
  DUTextDestroy(name);
  const QFileInfo info(file);
  const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
  return base + QStringLiteral(".xmp");
}

void YDocAdditionalAdvancedViewController::saveAction()
{
  XmpDialogParams dialog("IDS_ADDITIONAL_SAVE", proposedFileName(avDoc_));
  DUFileSys fileSys = nullptr;
  DUPathName chosen = nullptr;
  if (DVAppSaveDialog(&dialog.params, &fileSys, &chosen, nullptr) && chosen) {
    // The path is converted to a string first, because chosen is released on the next line.
    const QString path = NSStringFromASPath(fileSys, chosen);
    DUFileSysReleasePath(fileSys, chosen);
    // Refuses to write XMP over the file of a document that is open. A cancelled dialog skips this
    // whole block and shows no message.
    if (isOpenDocumentFile(path))
      note("IDS_ADDITIONAL_FILE_IS_OPEN");
    else if (!xmpData_ || !xmpData_->saveDataToFile(path))
      note("IDS_ADDITIONAL_SAVE_FAILED");
  }
  updateCtrlStatus();
}

void YDocAdditionalAdvancedViewController::appendAction()
{
  mergeAction(false);
}

void YDocAdditionalAdvancedViewController::replaceAction()
{
  mergeAction(true);
}

void YDocAdditionalAdvancedViewController::mergeAction(bool replace)
{
  // Declared outside the inner block so that it outlives the dialog record, which is released
  // before the file is read or an alert is shown.
  QString path;
  {
    XmpDialogParams dialog(replace ? "IDS_ADDITIONAL_REPLACE" : "IDS_ADDITIONAL_APPEND", QString());
    DUFileSys fileSys = nullptr;
    DUPathName* chosen = nullptr;
    uint16_t count = 0;
    if (DVAppOpenDialog(&dialog.params, &fileSys, &chosen, &count, nullptr) && chosen) {
      // Just the first chosen file is merged, but the loop releases each returned path before the
      // array holding them is freed.
      if (count > 0)
        path = NSStringFromASPath(fileSys, chosen[0]);
      for (uint16_t i = 0; i < count; ++i)
        DUFileSysReleasePath(fileSys, chosen[i]);
      DUfree(chosen);
    }
  }
  // An empty path means that the dialog was cancelled or gave no file, so the model stays as it
  // is.
  if (!path.isEmpty() && xmpData_) {
    const bool merged =
        replace ? xmpData_->replaceXmpFileName(path) : xmpData_->appendXmpFileName(path);
    if (!merged)
      note("IDS_ADDITIONAL_READ_FAILED");
    // Runs after a failed read too, so the rows show whatever the model now holds.
    updateTree();
  }
  updateCtrlStatus();
}
