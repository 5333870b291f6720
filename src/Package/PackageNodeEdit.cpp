// The node's writes to the portfolio document and to its members' files.
#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "Document/YSDoc.h"
#include "Package/PackageFiles.h"
#include "Package/PackageInfo.h"
#include "Package/PackageKeys.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageNode.h"
#include "Package/PackageObj.h"
#include "Package/PackageUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace {

// Builds a PDF text string in UTF-16: the bytes FE FF, then two bytes per code unit, high byte
// first. "<3>" becomes FE FF 00 3C 00 33 00 3E. Such a key contains zero bytes, so it has to be
// passed on with its length.
std::string utf16Key(const QString& text)
{
  std::string key = "\xFE\xFF";
  for (const QChar c : text) {
    key += char(c.unicode() >> 8);
    key += char(c.unicode() & 0xFF);
  }
  return key;
}

// The key bytes read as a PDF text string.
QString keyText(DabDoc doc, const std::string& key)
{
  const DabObj string = DabNewString(doc, false, key.data(), int32_t(key.size()));
  return QString::fromStdString(GetCosStringValue(string));
}

// A name a member file may be renamed to: one plain path component.
bool isSafeFileName(const QString& name)
{
  // A name that sanitising would change is refused, not corrected, so the file gets exactly the
  // requested name or keeps its old one.
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         YuSanitisedFileName(name) == name;
}

struct OpenedSearch {
  DabObj fileSpec;
  YSDoc* doc = nullptr;
};

DUBool findOpened(DVDoc handle, void* clientData)
{
  auto* search = static_cast<OpenedSearch*>(clientData);
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  // Stops at the first document whose stored specification is the member's, by returning 0.
  if (doc && DabObjEqual(YuGetDocFSObj(doc), search->fileSpec)) {
    search->doc = doc;
    return 0;
  }
  return 1;
}

// The open document made from the member and the index of the step of its
// attachment path that names the member; null and -1 when there is none.
std::pair<YSDoc*, int> openedStep(const CAttachItem* item)
{
  // The dictionary test matters for the search: documents not opened from a member hold the null
  // object, and a null specification could match one of them.
  if (!item || !package::IsDict(item->GetFilespecCosObject()))
    return {nullptr, -1};
  OpenedSearch search{item->GetFilespecCosObject()};
  DVAppEnumDocs(&findOpened, &search);
  if (!search.doc)
    return {nullptr, -1};
  const YSAttachTarget& target = search.doc->getAttachTarget();
  for (size_t i = 0; i < target.posAry.size(); ++i) {
    const YSAttachPosInfo& step = target.posAry[i];
    // A member without a page number is known by its key, one from an annotation by page and
    // annotation index. The key is built with its size because the zero bytes in a UTF-16 key
    // would end it early.
    const bool match =
        item->GetPageNum() < 0
            ? std::string(step.key.constData(), size_t(step.key.size())) == item->GetKey()
            : step.pageNum == item->GetPageNum() && step.annotIndex == item->GetAnnotIndex();
    if (match)
      return {search.doc, int(i)};
  }
  return {search.doc, -1};
}

} // namespace

// Decodes the key as UTF-16 when it starts with FE FF, ignoring an odd last byte, and as Latin-1
// otherwise. "<12>a.pdf" gives 12 and "<-1>a.pdf" gives -1. "a<12>" gives none, as the prefix has
// to come first, and so does a number too large for an int.
std::optional<int32_t> PackageNode::FolderIDOfKey(const std::string& key)
{
  QString text;
  if (key.size() >= 2 && key[0] == '\xFE' && key[1] == '\xFF') {
    for (size_t i = 2; i + 1 < key.size(); i += 2)
      text += QChar(char16_t((uint8_t(key[i]) << 8) | uint8_t(key[i + 1])));
  } else {
    text = QString::fromLatin1(key.data(), qsizetype(key.size()));
  }
  static const QRegularExpression prefix(QStringLiteral("^<(-?\\d+)>"));
  const QRegularExpressionMatch match = prefix.match(text);
  bool ok = false;
  const int32_t id = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
  return ok ? std::optional<int32_t>(id) : std::nullopt;
}

// Folder 3 and "a.pdf" give "<3>a.pdf", the form that FolderIDOfKey reads back.
std::string PackageNode::MakeAttachKey(int32_t folderID, const std::string& name)
{
  return utf16Key(
      QString::fromLatin1(package::kKeyFormat).arg(folderID).arg(QString::fromStdString(name)));
}

// The counter is padded to three digits, so 2 gives "<3>a.pdf_002"; larger counters simply take
// more digits.
std::string PackageNode::MakeAttachKey(int32_t folderID, const std::string& name, int counter)
{
  return utf16Key(QString::fromLatin1(package::kUniqueKeyFormat)
                      .arg(folderID)
                      .arg(QString::fromStdString(name))
                      .arg(counter, 3, 10, QLatin1Char('0')));
}

bool PackageNode::SetName(const std::string& name, DDDoc doc)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  if (folder_)
    return folder_->SetName(name.c_str(), dab);
  if (!attach_)
    return false;
  bool rekeyed = false;
  CallInEngineFrame([&] {
    const std::optional<int32_t> id = FolderIDOfKey(attach_->GetKey());
    const Ptr parent = GetParent();
    // The member stays in the folder its key names. A key without a folder prefix takes the
    // parent's ID, and a node without a parent counts as being in the root, 0.
    const int32_t folderID = id.value_or(parent ? parent->GetFolderID() : 0);
    // The key first: a failed re-key must not leave the names changed.
    rekeyed = UpdateKey(dab, attach_.get(), folderID, name.c_str());
    if (!rekeyed)
      return;
    const DabObj spec = attach_->GetFilespecCosObject();
    DabDictPut(spec, DUAtomFromString("UF"), CosStringFromTString(dab, name.c_str()));
    DabDictPut(spec, DUAtomFromString("F"),
               DabNewString(dab, false, name.data(), int32_t(name.size())));
  });
  if (!rekeyed)
    return false;
  // The member's open file follows the new name when that is one plain
  // component; otherwise it keeps its old name.
  const DabObj spec = attach_->GetFilespecCosObject();
  // The file on disk comes last and does not affect the result: QFile::rename does not overwrite
  // an existing file, and when it fails the member keeps its old file and pair.
  const QString path = QString::fromStdString(YuFindFileNameByObjEx(spec, nullptr));
  const QString newName = QString::fromStdString(name);
  if (!path.isEmpty() && isSafeFileName(newName)) {
    const QString moved = QFileInfo(path).absolutePath() + QLatin1Char('/') + newName;
    // The pair is renamed in place: releasing it first would delete the
    // file with its last use, and a new pair would lose the other uses.
    if (moved != path && QFile::rename(path, moved))
      YuRenameObjFilePair(spec, path, moved);
  }
  return true;
}

// Removes the old entry, finds a free key, stores the member under it and only then updates the
// item. The two flags record how far this got, so that a failure in between can be undone after
// the frame.
bool PackageNode::UpdateKey(DabDoc doc, CAttachItem* item, int32_t folderID, const char* name)
{
  if (!item)
    return false;
  bool done = false;
  bool removed = false;
  CallInEngineFrame([&] {
    const DabObj files =
        package::Lookup(DabDocGetRoot(doc), {package::kNames, package::kEmbeddedFiles});
    if (DabObjGetType(files) == DAB_T_NULL)
      return;
    const DDNameTree tree = DDNameTreeFromDabObj(files);
    QString newName = name ? QString::fromUtf8(name) : QString();
    // Without a name the member keeps the part of its key behind the prefix: moving "<3>a.pdf" to
    // folder 5 asks for "<5>a.pdf". A key without ">" is taken whole.
    if (!name) {
      const QString current = keyText(doc, item->GetKey());
      const qsizetype end = current.indexOf(QLatin1Char('>'));
      newName = end < 0 ? current : current.mid(end + 1);
    }
    const std::string oldKey = item->GetKey();
    const DabObj spec = item->GetFilespecCosObject();
    // The member's own old key is free for it; another member's key, with
    // its counted forms, is not.
    DDNameTreeRemove(tree, oldKey.data(), int32_t(oldKey.size()));
    removed = true;
    const std::string key = MakeMemberKey(tree, folderID, newName.toStdString());
    DDNameTreePut(tree, DabNewString(doc, false, key.data(), int32_t(key.size())), spec);
    // Has to come before SetKey: the step is found by comparing with the item's old key.
    // Afterwards nothing would match, and the open document's path would still name the old key.
    const auto [opened, step] = openedStep(item);
    if (opened && step >= 0) {
      YSAttachTarget target = opened->getAttachTarget();
      target.posAry[size_t(step)].key = QByteArray(key.data(), qsizetype(key.size()));
      opened->setAttachTarget(target);
    }
    // Set last, so that until the new entry is stored the item still holds the old key, which the
    // restore below reads.
    item->SetKey(key);
    done = true;
  });
  if (removed && !done) {
    // The member is not lost when the new key could not be stored.
    const std::string& oldKey = item->GetKey();
    // A second frame is used because the first one ended early. The tree is looked up again, as
    // its handle was local to that frame.
    CallInEngineFrame([&] {
      DDNameTreePut(DDNameTreeFromDabObj(package::Lookup(
                        DabDocGetRoot(doc), {package::kNames, package::kEmbeddedFiles})),
                    DabNewString(doc, false, oldKey.data(), int32_t(oldKey.size())),
                    item->GetFilespecCosObject());
    });
  }
  return done;
}

void PackageNode::SetDescription(const std::string& text, DDDoc doc)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  // The annotation case has to be tested first, since such a member also has attach_ set. The root
  // has no description, so nothing is written for it.
  if (attach_ && attach_->IsAnnot())
    CAttachItem::SetDescription(DDAnnotFromDabObj(attach_->GetAnnotObject()), text.c_str(), dab);
  else if (attach_)
    attach_->SetDescription(text.c_str(), dab);
  else if (folder_)
    folder_->SetDescription(text.c_str(), dab);
}

void PackageNode::SetFieldValue(const SCollectionField& field, const std::string& value, DDDoc doc)
{
  // Matches the key names of GetFieldValue: what is shown from the node's handle is written there
  // too, and the rest goes to the collection item.
  const char* key = DUAtomGetString(field.asKey);
  const auto is = [&](const char* name) { return key && std::strcmp(key, name) == 0; };
  if (is("FileName") || is("Name"))
    SetName(value, doc);
  else if (is("Description"))
    SetDescription(value, doc);
  // Dates and sizes belong to the embedded file.
  else if (!is("CreationDate") && !is("ModDate") && !is("CompressedSize") && !is("Size"))
    SetValueInString(field, value, doc);
}

bool PackageNode::SetValueInString(const SCollectionField& field, const std::string& text,
                                   DDDoc doc)
{
  if (IsRoot())
    return false;
  // Only text, date and number fields hold collection-item values.
  const DUAtom subtype = field.asSubtype;
  // Other subtypes report success with nothing written; false is returned only for the root or
  // when the write itself reports it.
  if (subtype != DUAtomFromString("S") && subtype != DUAtomFromString("D") &&
      subtype != DUAtomFromString("N"))
    return true;
  const DabObj target = folder_ ? folder_->GetFolderObj() : attach_->GetFilespecCosObject();
  return SetSchemaItemString(target, field, text.c_str(), DDDocGetDabDoc(doc));
}

void PackageNode::DeleteTempFile()
{
  // Walks with an explicit stack, so deep trees do not exhaust the call stack. The walk starts
  // with this node, so calling it on a member releases that member's own file.
  std::vector<PackageNode*> pending{this};
  while (!pending.empty()) {
    PackageNode* node = pending.back();
    pending.pop_back();
    if (node->attach_) {
      const DabObj spec = node->attach_->GetFilespecCosObject();
      const std::string path = YuFindFileNameByObjEx(spec, nullptr);
      if (!path.empty())
        YuRemoveObjFilePairEx(spec, path.c_str());
    }
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
      pending.push_back(it->get());
  }
}

std::optional<YSAttachPosInfo> PackageNode::GetAttachPosInfo() const
{
  const auto [opened, step] = openedStep(attach_.get());
  // A document may be open from the member without a step that names it; that also gives no value,
  // as -1 cannot be used as an index.
  if (!opened || step < 0)
    return std::nullopt;
  return opened->getAttachTarget().posAry[size_t(step)];
}
