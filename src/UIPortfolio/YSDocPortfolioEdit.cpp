// Renaming and describing members and folders from the portfolio tab.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "Package/PackageData.h"
#include "Package/PackageNameCheck.h"
#include "UIPortfolio/PortfolioViews.h"

#include <QFileInfo>

namespace {

// Changes the name or description of a node in the document and then tells the views. A rename
// passes its checks in order, from a clash with a sibling through the allowed characters to the
// question about a new extension, and nothing is written until all have passed. Folders skip the
// extension question. The notify argument controls only the messages to the navigator and the
// member view.
QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

void note(const QString& message)
{
  DVAlertNote(message.toUtf8().constData());
}

} // namespace

bool YSDocPortfolioViewController::EditNodeName(const PackageNode::Ptr& node,
                                                const QString& newName, bool notify)
{
  // An unchanged name also returns false, so false does not always mean that an alert was shown.
  if (!node || !mDoc_ || newName.isEmpty() || newName == node->GetName())
    return false;
  // The search includes the node's type, so a file and a folder may share a name. A node without a
  // parent has no siblings to clash with.
  if (const PackageNode::Ptr parent = node->GetParent())
    if (parent->FindChildByNameAndType(newName, node->IsFolder(), false)) {
      note(text("IDS_PORTFOLIO_EXIST_SAME_FILE").replace(QStringLiteral("%@"), newName));
      return false;
    }
  const std::string utf8 = newName.toStdString();
  // These names become file and folder names on disk when members are
  // saved out.
  if (!IsAllowedNodeName(utf8)) {
    note(text("IDS_FILEDIALOG_ERR_FILE_NAME"));
    return false;
  }
  const DDDoc doc = mDoc_->getPDDoc();
  if (node->IsFolder()) {
    if (!node->SetName(utf8, doc))
      return false;
    if (notify && nav_)
      nav_->OnNodePropertyChanged(node.get());
    return true;
  }
  // Must be worked out before SetName, which replaces the old name. The comparison minds case:
  // "a.txt" to "a.pdf" asks, and so does "a.PDF" to "a.pdf".
  const bool extensionChanged = QFileInfo(newName).suffix() != QFileInfo(node->GetName()).suffix();
  if (extensionChanged) {
    const QByteArray question = text("IDS_PORTFOLIO_CHANGE_FILE_EXT").toUtf8();
    const QByteArray yes = text("generic_yes").toUtf8();
    const QByteArray no = text("generic_no").toUtf8();
    if (DVAlert(4, question.constData(), yes.constData(), no.constData(), nullptr, 0) == 2)
      return false;
  }
  if (!node->SetName(utf8, doc))
    return false;
  if (extensionChanged) {
    // Shown again according to its new type.
    ShowFolder(nullptr);
    OpenAttachment(node, false);
  }
  if (notify && nav_)
    nav_->OnNodePropertyChanged(node.get());
  // The member view shows the name too.
  if (auto* member = dynamic_cast<PackageDataNotify*>(previewView_.data()); notify && member)
    member->OnNodePropertyChanged(node.get());
  return true;
}

bool YSDocPortfolioViewController::EditNodeDescription(const PackageNode::Ptr& node,
                                                       const QString& description, bool notify)
{
  if (!node || !mDoc_)
    return false;
  // An empty description is accepted, unlike an empty name.
  node->SetDescription(description.toStdString(), mDoc_->getPDDoc());
  if (notify && nav_)
    nav_->OnAttachInfoChanged(node.get(), "Description");
  return true;
}
