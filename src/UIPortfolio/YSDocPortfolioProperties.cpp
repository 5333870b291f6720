// Field values, the member information and portfolio properties dialogs,
// and the collection writers as the tab uses them: each keeps the tab's
// parsed collection in step with what it wrote.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Package/PackageCollectionWrite.h"
#include "Package/PackageData.h"
#include "UIPortfolio/PortfolioDialogs.h"
#include "UIPortfolio/PortfolioViews.h"

#include <folvane/du.h>

#include <cstring>

namespace {

// Connects the property dialogs and the field setters to the functions that write the portfolio's
// collection. Field edits are sorted by key: names and descriptions go to the checks and messages
// of their own methods, other fields are written to the node directly. The Update methods at the
// end call the free functions of the same name with the tab's document and mPackageInfo_, and
// return false without a document. ShowPortfolioProperties uses them in a fixed order, because the
// schema step reloads the parsed collection.
bool keyIs(const SCollectionField& field, const char* name)
{
  const char* key = DUAtomGetString(field.asKey);
  return key && std::strcmp(key, name) == 0;
}

// The value the properties dialog starts from (see ShowPortfolioProperties).
int32_t defaultDocState(const std::vector<PackageNode::Ptr>& selected,
                        const std::string& defaultKey)
{
  if (selected.empty())
    return defaultKey.empty() ? 5 : 0;
  // One selected member gives 3 if it is the default document and 2 if not, so the low bit tells
  // the two apart. Folders and larger selections give 6; with nothing selected it is 5 without a
  // default document and 0 with one.
  if (selected.size() == 1 && selected.front()->GetAttach())
    return selected.front()->GetAttach()->GetKey() == defaultKey ? 3 : 2;
  return 6;
}

} // namespace

bool YSDocPortfolioViewController::EditNodeName(const NodePtr& node, const std::string& name,
                                                bool notify)
{
  // The std::string form only converts from UTF-8; the checks are in the QString overload.
  return EditNodeName(node, QString::fromStdString(name), notify);
}

bool YSDocPortfolioViewController::EditNodeDescription(const NodePtr& node, const std::string& text,
                                                       bool notify)
{
  return EditNodeDescription(node, QString::fromStdString(text), notify);
}

QString YSDocPortfolioViewController::GetFieldValue(const PackageNode::Ptr& node,
                                                    const SCollectionField& field) const
{
  return node ? node->GetFieldValue(&field) : QString();
}

bool YSDocPortfolioViewController::SetFieldValue(const NodePtr& node, const SCollectionField& field,
                                                 const std::string& value, bool notify)
{
  if (!node || !mDoc_)
    return false;
  // Both keys lead to a rename, so the name checks cannot be bypassed by editing the column.
  if (keyIs(field, "FileName") || keyIs(field, "Name"))
    return EditNodeName(node, value, notify);
  if (keyIs(field, "Description"))
    return EditNodeDescription(node, value, notify);
  node->SetFieldValue(field, value, mDoc_->getPDDoc());
  if (notify && mData_) {
    // The edited field may be the one the list is sorted by, so the order is renewed before the
    // views are told.
    mData_->SortData();
    mData_->NotifyFolderItemsChanged(mData_->GetCurrentFolder().get());
  }
  return true;
}

void YSDocPortfolioViewController::ShowEditAttachValue(const SCollectionField& field)
{
  // The count of exactly one is what makes front() below valid.
  if (!mData_ || mData_->GetSelectedCount() != 1)
    return;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  const PackageNode::Ptr node = selected.front();
  const QString current = GetFieldValue(node, field);
  const std::optional<QString> value =
      GetPortfolioDialogs().editFieldValue(QString::fromStdString(field.strName), current);
  // No value means the dialog was cancelled, and an unchanged text is not written either.
  if (value && *value != current)
    SetFieldValue(node, field, value->toStdString(), true);
}

void YSDocPortfolioViewController::ShowFileProperties()
{
  if (!mData_ || mData_->GetSelectedCount() != 1)
    return;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  const PackageNode::Ptr node = selected.front();
  const bool editable = CanEditPortfolio();
  const std::optional<QString> description = GetPortfolioDialogs().showFileInfo(node, editable);
  // Text from the dialog counts only when the portfolio may be edited.
  if (description && editable && *description != node->GetDescription())
    EditNodeDescription(node, *description, true);
}

void YSDocPortfolioViewController::ShowPortfolioProperties()
{
  if (!mDoc_ || !mData_)
    return;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  // Kept to compare with the answer, so that the default document is written only when its setting
  // was changed.
  const int32_t state = defaultDocState(selected, mPackageInfo_.strKeyDefDoc);
  const std::optional<PortfolioProperties> answer =
      GetPortfolioDialogs().editPortfolioProperties(mDoc_->getPDDoc(), this, state);
  if (!answer)
    return;

  if (answer->initialViewChanged)
    m_initialViewType_ = answer->initialView;
  // Called even without a change; the flag passes on whether the user chose another view.
  UpdateInitialView(m_initialViewType_, answer->initialViewChanged);
  if (answer->asDefaultDoc != state) {
    const bool oneMember = selected.size() == 1 && selected.front()->GetAttach();
    // Going from 2 to 3 makes the selected member the default document, and from 3 to 2 clears it.
    // Without exactly one selected member a changed setting also clears it.
    if ((answer->asDefaultDoc & 1) && oneMember) {
      const std::string& key = selected.front()->GetAttach()->GetKey();
      UpdateDefaultDoc(key.data(), int32_t(key.size()));
    } else {
      UpdateDefaultDoc(nullptr, 0);
    }
  }
  // Taken before ReloadNavSetting, which may change the split type this depends on.
  const bool wasDedicated = std::as_const(*this).IsDedicatedNavigation();
  // The lower bound is tested first, since a negative index would turn into a huge size_t. An
  // index outside the list leaves the sort key unset.
  const bool sortInList =
      answer->sortByFieldIndex >= 0 && size_t(answer->sortByFieldIndex) < answer->fields.size();
  std::optional<std::string> sortKey;
  if (sortInList)
    sortKey = answer->fields[size_t(answer->sortByFieldIndex)].strKey;
  UpdateSchema(answer->fields, sortKey, answer->sortAscending);
  // Comes after the schema is written and reloaded, so that the navigator rebuilds from the new
  // fields.
  ReloadNavSetting(answer->initialViewChanged, false);
  // Only the tree is sorted here: UpdateSchema has already been given the key, so write is false.
  if (sortKey)
    SetSort(*sortKey, answer->sortAscending, false);
  // On leaving the full-height layout the content pane becomes visible again, and with neither a
  // document nor a member view in it the cover page is shown.
  if (answer->initialViewChanged && wasDedicated && !std::as_const(*this).IsDedicatedNavigation() &&
      !docViewController_ && !previewView_)
    ShowCoverPage();
}

bool YSDocPortfolioViewController::UpdateSort(const std::string& key, bool ascending)
{
  // The leading :: is needed, as the member of the same name hides the free function here.
  return mDoc_ && ::UpdateSort(mDoc_->getPDDoc(), mPackageInfo_, key.c_str(), ascending);
}

bool YSDocPortfolioViewController::UpdateInitialView(int32_t viewType, bool changed)
{
  return mDoc_ && ::UpdateInitialView(mDoc_->getPDDoc(), viewType, changed);
}

bool YSDocPortfolioViewController::UpdateDefaultDoc(const char* key, int32_t length)
{
  return mDoc_ && ::UpdateDefaultDoc(mDoc_->getPDDoc(), mPackageInfo_, key, length);
}

bool YSDocPortfolioViewController::UpdateSchema(const std::vector<SCollectionField>& fields,
                                                const std::optional<std::string>& sortKey,
                                                bool ascending)
{
  if (!mDoc_)
    return false;
  // A missing sort key is passed as null, which differs from an empty key.
  const bool written = ::UpdateSchema(mDoc_->getPDDoc(), mPackageInfo_, fields,
                                      sortKey ? sortKey->c_str() : nullptr, ascending);
  // Reloaded whatever the result, so mPackageInfo_ is read anew even after a write that reported
  // failure.
  reloadPackageInfo();
  return written;
}
