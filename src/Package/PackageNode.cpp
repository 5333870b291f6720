/*
 * Answers what the navigator asks of its tree: lookups among children, display texts, collection
 * field values, icons and order. Which handle a node holds decides the answer, with the root as
 * the case that has neither. Schema values pass through valueOf, which picks the dictionary to
 * read and runs inside CallInEngineFrame. Sort turns these getters into one key function and
 * applies it through sortLevel to this node and the folders below. Nodes must be owned by shared
 * pointers, since parent links and search results are made from the node itself.
 */
#include "Package/PackageNode.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "DVAPI/DVImageResources.h"
#include "Package/PackageInfo.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageTime.h"

#include <folvane/dab.h>
#include <folvane/du.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>

namespace {

QString text(const std::string& utf8)
{
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

bool subtypeIs(const SCollectionField* field, const char* subtype)
{
  return field->asSubtype == DUAtomFromString(subtype);
}

// A text field's value: a subitem's prefix, one blank and data, or the
// string itself.
QString textValue(DabObj value)
{
  // A subitem keeps its prefix in /P and its data in /D: "EUR" and "12" give "EUR 12". Without a
  // string in /P the result is "12" alone, with no leading blank.
  if (package::IsDict(value)) {
    const DabObj prefix = DabDictGet(value, DUAtomFromString("P"));
    QString out;
    if (DabObjGetType(prefix) == DAB_T_STRING)
      out = text(GetCosStringValue(prefix)) + QLatin1Char(' ');
    return out + text(package::TextOf(DabDictGet(value, DUAtomFromString("D"))));
  }
  return text(package::TextOf(value));
}

QIcon iconOf(const char* name)
{
  const QImage image = LoadImage(name, "png");
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

// One sort key: missing values order before every present one.
struct PackageNode::SortKey {
  // A key fills at most one of number and text and leaves the other at its default, so a single
  // comparison serves both kinds of field.
  bool present = true;
  double number = 0;
  QString text;

  // A strict order, as std::stable_sort requires: of two equal keys, or two missing ones, neither
  // is before the other. Text compares by UTF-16 code units, so "Zebra" comes before "apple".
  bool before(const SortKey& other) const
  {
    if (present != other.present)
      return !present;
    if (number != other.number)
      return number < other.number;
    return text < other.text;
  }
};

int32_t PackageNode::GetFolderID() const
{
  if (folder_)
    return folder_->GetID();
  return attach_ ? -1 : 0;
}

PackageNode::Ptr PackageNode::GetChild(int index) const
{
  // An index out of range gives null, so a -1 from IndexOfChild can be passed on unchecked.
  return index >= 0 && index < GetNumChildren() ? children_[size_t(index)] : nullptr;
}

bool PackageNode::HasChild(const PackageNode* node) const
{
  return IndexOfChild(node) >= 0;
}

int PackageNode::IndexOfChild(const PackageNode* node) const
{
  for (size_t i = 0; node && i < children_.size(); ++i)
    if (children_[i].get() == node)
      return int(i);
  return -1;
}

// The child must not be null. It is not taken out of an earlier parent, nor is a second entry of
// the same child prevented, so a caller that moves a node has to remove it from its old folder
// itself.
void PackageNode::AddChild(const Ptr& child)
{
  child->parent_ = weak_from_this();
  children_.push_back(child);
}

void PackageNode::RemoveChild(const PackageNode* child)
{
  if (!child)
    return;
  // Only a link to this node is cleared: a child already added elsewhere keeps its new parent.
  // This has to happen before the erase, which may drop the last reference and destroy the child.
  if (child->parent_.lock().get() == this)
    const_cast<PackageNode*>(child)->parent_.reset();
  std::erase_if(children_, [&](const Ptr& c) { return c.get() == child; });
}

PackageNode::Ptr PackageNode::findFirst(bool recursive,
                                        const std::function<bool(const PackageNode&)>& match) const
{
  // Depth-first pre-order without recursion: the tree can be deep.
  std::vector<const PackageNode*> pending;
  // Pushed from last to first, so that the first child is popped first. With children A, holding
  // A1, and B, a recursive search visits A, A1, B and a flat one A, B.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    pending.push_back(it->get());
  while (!pending.empty()) {
    const PackageNode* node = pending.back();
    pending.pop_back();
    if (match(*node))
      return std::const_pointer_cast<PackageNode>(node->shared_from_this());
    if (recursive)
      for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
        pending.push_back(it->get());
  }
  return nullptr;
}

PackageNode::Ptr PackageNode::FindFolderByID(int32_t id, bool recursive) const
{
  return findFirst(recursive,
                   [&](const PackageNode& n) { return n.folder_ && n.folder_->GetID() == id; });
}

PackageNode::Ptr PackageNode::FindAttachByObj(DabObj fileSpec, bool recursive) const
{
  return findFirst(recursive, [&](const PackageNode& n) {
    return n.attach_ && DabObjEqual(n.attach_->GetFilespecCosObject(), fileSpec);
  });
}

PackageNode::Ptr PackageNode::FindChildByName(const QString& name, bool recursive) const
{
  return findFirst(recursive, [&](const PackageNode& n) { return n.GetName() == name; });
}

PackageNode::Ptr PackageNode::FindChildByNameAndType(const QString& name, bool isFolder,
                                                     bool recursive) const
{
  return findFirst(recursive, [&](const PackageNode& n) {
    // The kind is tested first, so names are read only from nodes of the wanted kind.
    return n.IsFolder() == isFolder && n.GetName() == name;
  });
}

PackageNode::Ptr PackageNode::GetNextFileOf(int index) const
{
  // An index of -1 starts at the first child, and the index of the last child finds nothing.
  for (int i = std::max(index + 1, 0); i < GetNumChildren(); ++i)
    if (!children_[size_t(i)]->IsFolder())
      return children_[size_t(i)];
  return nullptr;
}

PackageNode::Ptr PackageNode::GetPrevFileOf(int index) const
{
  // An index past the end is cut to the number of children, so the search starts at the last one;
  // 0 or less finds nothing.
  for (int i = std::min(index, GetNumChildren()) - 1; i >= 0; --i)
    if (!children_[size_t(i)]->IsFolder())
      return children_[size_t(i)];
  return nullptr;
}

QString PackageNode::GetName() const
{
  if (attach_)
    return text(attach_->GetFilename());
  if (folder_)
    return text(folder_->GetName());
  std::string name;
  LoadString(name, "portfolio_root_folder_name");
  return text(name);
}

QString PackageNode::GetDescription() const
{
  if (attach_)
    return text(attach_->GetDescription());
  return folder_ ? text(folder_->GetDescription()) : QString();
}

QString PackageNode::GetLastModifiedStr() const
{
  if (attach_)
    return text(attach_->GetLastModifiedString());
  return folder_ ? text(folder_->GetModDateString()) : QString();
}

QString PackageNode::GetCreatedStr() const
{
  if (attach_)
    return text(attach_->GetCreationDateString());
  return folder_ ? text(folder_->GetCreationDateString()) : QString();
}

QString PackageNode::GetSizeStr() const
{
  return attach_ ? FormatFileSize(attach_->GetFileSize()) : QString();
}

QString PackageNode::GetCompressedSizeStr() const
{
  return attach_ ? FormatFileSize(attach_->GetCompressedSize()) : QString();
}

int64_t PackageNode::GetSize() const
{
  return attach_ ? attach_->GetFileSize() : 0;
}

int64_t PackageNode::GetCompressedSize() const
{
  return attach_ ? attach_->GetCompressedSize() : 0;
}

double PackageNode::GetLastModified() const
{
  if (attach_)
    return attach_->GetLastModified();
  return folder_ ? folder_->GetModDate() : 0;
}

double PackageNode::GetCreated() const
{
  if (attach_)
    return attach_->GetCreationDate();
  return folder_ ? folder_->GetCreationDate() : 0;
}

QString PackageNode::FormatFileSize(int64_t bytes)
{
  // A unit is used only when the size is more than one of it: 1024 bytes show as "1024 B", 1536 as
  // "1.50 KB" and 1048576 still as "1024.00 KB".
  const float kb = float(bytes) / 1024.0f;
  const float mb = kb / 1024.0f;
  char buffer[32];
  if (mb > 1)
    std::snprintf(buffer, sizeof buffer, "%.2f MB", double(mb));
  else if (kb > 1)
    std::snprintf(buffer, sizeof buffer, "%.2f KB", double(kb));
  else
    std::snprintf(buffer, sizeof buffer, "%lld B", static_cast<long long>(bytes));
  return QString::fromLatin1(buffer);
}

// Must not be called for the root, which has no handle to read from; the callers test for that
// first. When /CI is a dictionary it alone is asked: a key missing there is not looked up in the
// folder or file specification itself.
DabObj PackageNode::valueOf(const SCollectionField* field) const
{
  const DabObj holder = folder_ ? folder_->GetFolderObj() : attach_->GetFilespecCosObject();
  DabObj ci = package::Lookup(holder, {package::kCI});
  if (!package::IsDict(ci))
    ci = holder;
  return package::IsDict(ci) ? DabDictGet(ci, field->asKey) : DabNewNull();
}

int32_t PackageNode::GetValueType(const SCollectionField* field) const
{
  return field ? field->nValueType : -1;
}

QString PackageNode::GetValueInString(const SCollectionField* field) const
{
  if (!field || IsRoot())
    return {};
  QString out;
  CallInEngineFrame([&] {
    const DabObj value = valueOf(field);
    // A missing value leaves the text empty, so it is not formatted as a date or number.
    if (DabObjGetType(value) == DAB_T_NULL)
      return;
    if (subtypeIs(field, "S")) {
      out = textValue(value);
    } else if (subtypeIs(field, "D")) {
      out = text(YuGetLocalFormatTime(value));
    } else if (subtypeIs(field, "N")) {
      char buffer[64];
      // Integers print without decimals and other numbers with two: 12 gives "12" and 12.5 gives
      // "12.50".
      if (DabObjGetType(value) == DAB_T_INTEGER)
        std::snprintf(buffer, sizeof buffer, "%d", DabIntegerValue(value));
      else
        std::snprintf(buffer, sizeof buffer, "%.2f", double(DUFixedToFloat(DabFixedValue(value))));
      out = QString::fromLatin1(buffer);
    }
  });
  return out;
}

std::optional<QString> PackageNode::GetStringValue(const SCollectionField* field) const
{
  // A folder gets no value rather than an empty text, and Sort relies on the difference to place
  // folders apart from members.
  if (!field || !attach_ || field->nValueType != 0)
    return std::nullopt;
  QString out;
  CallInEngineFrame([&] { out = textValue(valueOf(field)); });
  return out;
}

std::optional<double> PackageNode::GetNumberValue(const SCollectionField* field) const
{
  if (!field || IsRoot() || field->nValueType != 1)
    return std::nullopt;
  // Stays empty unless the entry is an integer or a fixed number, so a string in a number field
  // does not read as 0.
  std::optional<double> out;
  CallInEngineFrame([&] {
    const DabObj value = valueOf(field);
    if (DabObjGetType(value) == DAB_T_INTEGER)
      out = DabIntegerValue(value);
    else if (DabObjGetType(value) == DAB_T_FIXED)
      out = double(DUFixedToFloat(DabFixedValue(value)));
  });
  return out;
}

std::optional<double> PackageNode::GetDateValue(const SCollectionField* field) const
{
  if (!field || !attach_ || field->nValueType != 2)
    return std::nullopt;
  // Starts at 0, which stays the answer when no time is stored into it.
  double seconds = 0;
  CallInEngineFrame([&] { YuGetTime(valueOf(field), &seconds); });
  return seconds;
}

QString PackageNode::GetFieldValue(const SCollectionField* field) const
{
  if (!field)
    return {};
  // Keys the node can answer from its own handle take precedence over the collection item. A field
  // with the key "Size" shows the size of the member's file even if /CI holds an entry of that
  // name. SetFieldValue makes the same split when writing.
  const char* key = DUAtomGetString(field->asKey);
  const auto is = [&](const char* name) { return key && std::strcmp(key, name) == 0; };
  if (is("Name") || is("FileName"))
    return GetName();
  if (is("Description"))
    return GetDescription();
  if (is("CreationDate"))
    return GetCreatedStr();
  if (is("ModDate"))
    return GetLastModifiedStr();
  if (is("CompressedSize"))
    return GetCompressedSizeStr();
  if (is("Size"))
    return GetSizeStr();
  return GetValueInString(field);
}

QIcon PackageNode::GetTypeIcon() const
{
  if (IsRoot())
    return {};
  if (!attach_)
    return iconOf("portfoliofolder_48");
  // From here on the name alone decides, so the member needs no file on disk. The suffix is what
  // follows the last dot, in lower case, so "Report.PDF" counts as pdf.
  const QString name = GetName();
  if (QFileInfo(name).suffix().toLower() == QStringLiteral("pdf"))
    return iconOf("tessarin");
  // The desktop theme's icon for the type, else our generic file image.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull())
    icon = QIcon::fromTheme(type.genericIconName());
  return icon.isNull() ? iconOf("file_list_other") : icon;
}

QIcon PackageNode::GetThumbnail() const
{
  const QImage image = GetThumbnailRaw();
  // Both tests are needed: a stored null image marks a failed attempt and shows the type icon,
  // just like a slot that was never set.
  return hasSetThumbnail_ && !image.isNull() ? QIcon(QPixmap::fromImage(image)) : GetTypeIcon();
}

void PackageNode::SetThumbnail(const QImage& image)
{
  thumbnail_ = image;
  hasSetThumbnail_ = true;
}

void PackageNode::ClearThumbnail()
{
  if (!hasSetThumbnail_)
    return;
  // For a member, NeedPrepareThumbnail answers true again from here on, which allows a new attempt
  // even after a failed one.
  hasSetThumbnail_ = false;
  thumbnail_ = QImage();
}

void PackageNode::Sort(const std::string& key, bool ascending, const SPackageInfo& info)
{
  // The fixed names are tried before the schema, so a schema field with the identifier "Size" is
  // not reached. An unknown key, or a field of another value type, leaves keyOf empty and the
  // order as it is. The lambdas keep a pointer into info, which therefore has to stay unchanged
  // until the sort is done.
  const SCollectionField* field = nullptr;
  std::function<SortKey(const PackageNode&)> keyOf;
  if (key == "Name")
    keyOf = [](const PackageNode& n) { return SortKey{true, 0, n.GetName()}; };
  else if (key == "Description")
    keyOf = [](const PackageNode& n) { return SortKey{true, 0, n.GetDescription()}; };
  else if (key == "Modified")
    keyOf = [](const PackageNode& n) { return SortKey{true, n.GetLastModified(), {}}; };
  else if (key == "Size")
    keyOf = [](const PackageNode& n) { return SortKey{true, double(n.GetSize()), {}}; };
  else if (key == "Created")
    keyOf = [](const PackageNode& n) { return SortKey{true, n.GetCreated(), {}}; };
  else if (key == "Compressed size")
    keyOf = [](const PackageNode& n) { return SortKey{true, double(n.GetCompressedSize()), {}}; };
  else if ((field = info.GetFieldByIdentifier(key))) {
    if (field->nValueType == 2)
      keyOf = [field](const PackageNode& n) {
        // Folders have no date value and become missing keys; a member without a date has the
        // value 0 and sorts as 1970.
        const auto v = n.GetDateValue(field);
        return SortKey{v.has_value(), v.value_or(0), {}};
      };
    else if (field->nValueType == 1)
      keyOf = [field](const PackageNode& n) {
        return SortKey{true, n.GetNumberValue(field).value_or(-1), {}};
      };
    else if (field->nValueType == 0)
      keyOf = [field](const PackageNode& n) {
        const auto v = n.GetStringValue(field);
        return SortKey{v.has_value(), 0, v.value_or(QString())};
      };
  }
  sortLevel(keyOf, ascending);
  // Deep trees are sorted without recursion, folders in their new order.
  std::vector<PackageNode*> pending{this};
  while (!pending.empty()) {
    PackageNode* node = pending.back();
    pending.pop_back();
    // This node was ordered before the loop; only the folders below remain.
    if (node != this)
      node->sortLevel(keyOf, ascending);
    // Runs after the node's own sort, so the folders are pushed from the new order.
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
      if ((*it)->IsFolder())
        pending.push_back(it->get());
  }
}

void PackageNode::sortLevel(const std::function<SortKey(const PackageNode&)>& keyOf, bool ascending)
{
  // Without a usable field this level keeps its order.
  if (!keyOf)
    return;
  // Each value is read once; the engine is not asked per comparison.
  std::vector<SortKey> keys;
  keys.reserve(children_.size());
  // The key at position i belongs to the child at position i, which the comparison below depends
  // on.
  for (const Ptr& child : children_)
    keys.push_back(keyOf(*child));
  std::vector<size_t> order(children_.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Positions are sorted instead of nodes, so the keys keep matching by index. Descending order
  // swaps the arguments rather than reversing the result: equal nodes keep their relative order
  // both ways, and missing keys come last. Sizes 5, 2, 5 give the positions 1, 0, 2 ascending and
  // 0, 2, 1 descending.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ascending ? keys[a].before(keys[b]) : keys[b].before(keys[a]);
  });
  // Built separately because order refers to the old positions, which must stay intact until the
  // last child is copied.
  std::vector<Ptr> sorted;
  sorted.reserve(children_.size());
  for (size_t i : order)
    sorted.push_back(children_[i]);
  children_.swap(sorted);
}
