/*
 * Collects a document's attachments and serves them to a Qt view as a sortable five-column table.
 * LoadAttachments gathers name-tree entries and then file-attachment annotations page by page;
 * setAttachments takes such a list, sorts it and resets the model. Clicking a column changes the
 * sort state and sorts again, whereas append and removeRowAt change single rows and leave the
 * order alone. Cell text is computed from the item whenever the view asks for it.
 */
#include "BuildinPanel/Attachment/YSAttachmentModel.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "CommandUI/YSImageNamed.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QIcon>
#include <QMimeDatabase>

#include <algorithm>

namespace {

// Both arrays are indexed by column and must keep the same order. compareBy matches these exact
// identifiers, so a renamed one would stop sorting.
const char* const kIdentifiers[] = {"Name", "Description", "Modified", "Location", "Size"};
const char* const kTitleKeys[] = {
    "attachment_column_title_name", "attachment_column_title_description",
    "attachment_column_title_modified", "attachment_column_title_location",
    "attachment_column_title_size"};

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// clientData is the list that LoadAttachments passes to the enumeration; it has to outlive that
// call.
DUBool collectEmbedded(DabObj key, DabObj value, void* clientData)
{
  CallInEngineFrame([&] {
    int32_t length = 0;
    const char* bytes = DabStringValue(key, &length);
    static_cast<QList<YSAttachItem>*>(clientData)->append(YSAttachItem(value, bytes, length));
  });
  return 1;
}

// The icon of the real extension, not of what the name seems to end in.
QIcon iconFor(const QString& name)
{
  static const QIcon fallback(QPixmap::fromImage(YSImageNamed("panel_attachments_32")));
  // The made-up name "x." plus the extension is matched by extension only, so no file has to exist
  // on disk.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(
      QStringLiteral("x.") + AttachExtension(name), QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull())
    icon = QIcon::fromTheme(type.genericIconName());
  return icon.isNull() ? fallback : icon;
}

// Negative, zero or positive, as a case-blind text or signed order.
int compareBy(const QString& column, const YSAttachItem& a, const YSAttachItem& b)
{
  if (column == QLatin1String("Name"))
    // In the order of the names as they show.
    return AttachDisplayName(a.name()).compare(AttachDisplayName(b.name()), Qt::CaseInsensitive);
  if (column == QLatin1String("Description"))
    return a.description().compare(b.description(), Qt::CaseInsensitive);
  if (column == QLatin1String("Modified"))
    return a.modified().compare(b.modified(), Qt::CaseInsensitive);
  // Name-tree entries have page -1 and so come before page 0 when ascending. Comparing twice gives
  // -1, 0 or 1 without a subtraction that could overflow.
  if (column == QLatin1String("Location"))
    return (a.pageOfAnnot() > b.pageOfAnnot()) - (a.pageOfAnnot() < b.pageOfAnnot());
  if (column == QLatin1String("Size"))
    return (a.size() > b.size()) - (a.size() < b.size());
  // An unknown column makes all items equal, which leaves their order unchanged under the stable
  // sort.
  return 0;
}

} // namespace

YSAttachmentModel::YSAttachmentModel(QObject* parent) : QAbstractTableModel(parent) {}

QList<YSAttachItem> YSAttachmentModel::LoadAttachments(DDDoc doc)
{
  QList<YSAttachItem> items;
  if (!doc)
    return items;
  CallInEngineFrame([&] {
    DDNameTree tree = GetEFNameTree(doc, 0);
    if (DDNameTreeIsValid(tree))
      DDNameTreeEnum(tree, &collectEmbedded, &items);
  });
  CallInEngineFrame([&] {
    const int32_t pages = DDDocGetNumPages(doc);
    const DUAtom fileAttachment = atom("FileAttachment");
    for (int32_t i = 0; i < pages; ++i) {
      DabObj page = DDDocGetPageObjByNum(doc, i);
      // Each page has its own lambda, so the returns inside skip just that page and the loop
      // carries on.
      CallInEngineFrame([&] {
        DabObj type = DabDictGet(page, atom("Type"));
        if (DabObjGetType(type) != DAB_T_NAME || DabNameValue(type) != atom("Page"))
          return;
        DabObj annots = DabDictGet(page, atom("Annots"));
        if (DabObjGetType(annots) != DAB_T_ARRAY)
          return;
        const int32_t pageNum = DDPageNumFromDabObj(page);
        const int32_t count = DabArrayLength(annots);
        for (int32_t index = 0; index < count; ++index) {
          // index is the position in the page's whole Annots array, counting annotations of other
          // kinds: an attachment after two links gets index 2.
          DabObj annot = DabArrayGet(annots, index);
          if (DDAnnotGetSubtype(DDAnnotFromDabObj(annot)) == fileAttachment)
            items.append(YSAttachItem(annot, pageNum, index));
        }
      });
    }
  });
  return items;
}

// Below 1024 bytes two decimals are shown, so 512 gives "0.50 KB". From 1024 on the integer
// division drops the remainder, so 1536 gives "1 KB".
QString YSAttachmentModel::SizeText(int32_t size)
{
  if (size > 1023)
    return QString::asprintf("%d KB", size / 1024);
  return QString::asprintf("%.2f KB", double(float(size) / 1024.0f));
}

QString YSAttachmentModel::ColumnIdentifier(int column)
{
  return column >= 0 && column < kColumnCount ? QString::fromLatin1(kIdentifiers[column])
                                              : QString();
}

void YSAttachmentModel::setAttachments(QList<YSAttachItem> items)
{
  beginResetModel();
  items_ = std::move(items);
  // Sorting between the begin and end calls lets views see the new list and its order as one
  // reset.
  sortAttachments();
  endResetModel();
}

// The pointer leads into items_ and is good only until the list is next changed or sorted. Rows
// outside the list give null.
const YSAttachItem* YSAttachmentModel::item(int row) const
{
  return row >= 0 && row < items_.size() ? &items_[row] : nullptr;
}

void YSAttachmentModel::append(const QList<YSAttachItem>& items)
{
  if (items.isEmpty())
    return;
  // The last row is inclusive: adding 2 items to 3 announces rows 3 to 4. The new rows stay at the
  // end until the next sort.
  beginInsertRows({}, int(items_.size()), int(items_.size() + items.size() - 1));
  items_.append(items);
  endInsertRows();
}

void YSAttachmentModel::removeRowAt(int row)
{
  if (row < 0 || row >= items_.size())
    return;
  beginRemoveRows({}, row, row);
  items_.removeAt(row);
  endRemoveRows();
}

// Repaints the whole row after its item changed, without moving it to a new sorted place.
void YSAttachmentModel::refreshRow(int row)
{
  if (row >= 0 && row < items_.size())
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void YSAttachmentModel::clickColumn(int column)
{
  const QString identifier = ColumnIdentifier(column);
  // A second click on the same column flips the direction; another column keeps the current one.
  // An out-of-range column gives an empty identifier, with which sortAttachments does nothing.
  if (identifier == sortColumn_)
    sortAscending_ = !sortAscending_;
  else
    sortColumn_ = identifier;
  beginResetModel();
  sortAttachments();
  endResetModel();
}

// Sends no model signals itself, so callers must wrap it in a model reset.
void YSAttachmentModel::sortAttachments()
{
  if (items_.isEmpty() || sortColumn_.isEmpty())
    return;
  const QString column = sortColumn_;
  const bool ascending = sortAscending_;
  std::stable_sort(items_.begin(), items_.end(), [&](const YSAttachItem& a, const YSAttachItem& b) {
    const int order = compareBy(column, a, b);
    // Both directions use a strict comparison, as std::stable_sort requires; equal items keep
    // their relative order even when descending.
    return ascending ? order < 0 : order > 0;
  });
}

int YSAttachmentModel::rowCount(const QModelIndex& parent) const
{
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : int(items_.size());
}

int YSAttachmentModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant YSAttachmentModel::data(const QModelIndex& index, int role) const
{
  // An invalid index has row -1, for which item() gives null, so this one check covers it.
  const YSAttachItem* entry = item(index.row());
  if (!entry)
    return {};
  if (role == Qt::DecorationRole && index.column() == kName)
    return iconFor(entry->name());
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
    return {};
  switch (index.column()) {
  case kName:
    return AttachDisplayName(entry->name());
  case kDescription:
    return entry->description();
  case kModified:
    return entry->modified();
  case kLocation:
    return entry->location();
  case kSize:
    return SizeText(entry->size());
  default:
    return {};
  }
}

QVariant YSAttachmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount)
    return {};
  return LocalizedString::Lookup(QString::fromLatin1(kTitleKeys[section]));
}
