// The metadata outline: one line per namespace group, property and value,
// each pointing back at the note it shows so that it can be deleted.
#include "xmp/YAdditionalData.h"

YXmpTreeItemPtr YAdditionalData::generateTree()
{
  // Null means there is no packet to show; a ready packet whose notes are all empty gives a root
  // without lines.
  if (!isDocReady_)
    return nullptr;
  auto root = std::make_shared<YXmpTreeItem>();
  for (const YXmpNoteDataPtr& note : datas_) {
    if (note->isValueEmpty())
      continue;
    YXmpTreeItemPtr item = root->addChildWithTitle(note->title());
    item->data = note;
    insertTreeItemWithParent(item, note);
  }
  return root;
}

bool YAdditionalData::insertTreeItemWithParent(const YXmpTreeItemPtr& parent,
                                               const YXmpNoteDataPtr& data)
{
  if (data->subItems().empty() || data->isValueEmpty())
    return false;
  for (const YXmpNoteDataPtr& child : data->subItems()) {
    // Attribute-form properties and xml:lang are kept but never shown.
    if (child->isValueEmpty() || child->isAttributeNode())
      continue;
    YXmpTreeItemPtr item = parent->addChildWithTitle(child->title());
    item->data = child;
    // An array type of -1 marks a note that is not an array; others get numbered lines.
    if (child->arrayType() != -1) {
      if (!insertArrayToTreeWithParent(item, child))
        break;
      continue;
    }
    // With no child or several, the general walk adds what there is below. A single child is tried
    // in shorter forms first: joined into the property's own line, then as one text line beneath
    // it, and only then by the general walk.
    if (child->subItems().size() != 1) {
      insertTreeItemWithParent(item, child);
      continue;
    }
    const QString formatted = child->formattedTitle();
    if (!formatted.isEmpty()) {
      item->title = formatted;
      continue;
    }
    const QString text = child->childString();
    if (!text.isEmpty())
      item->addChildWithTitle(text);
    else
      insertTreeItemWithParent(item, child);
  }
  return true;
}

bool YAdditionalData::insertArrayToTreeWithParent(const YXmpTreeItemPtr& parent,
                                                  const YXmpNoteDataPtr& data)
{
  QStringList texts;
  std::vector<YXmpNoteDataPtr> items;
  data->getLiItems(texts, items);
  if (texts.isEmpty())
    return true;
  const std::vector<YXmpNoteDataPtr>& containers = data->subItems();
  // A lone text in an rdf:Alt is listed through its alternatives, without numbers. These are plain
  // strings, so every line points at the container they came from.
  if (texts.size() == 1 && !containers.empty() &&
      containers.front()->key().compare(QLatin1String("rdf:alt"), Qt::CaseInsensitive) == 0) {
    const YXmpNoteDataPtr& alt = containers.front();
    for (const QString& line : alt->altChildren())
      parent->addChildWithTitle(line)->data = alt;
    return true;
  }
  if (containers.empty())
    return true;
  std::vector<YXmpTreeItemPtr> lines;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QString& text = texts[i];
    // Numbers count from 1, and an empty text leaves out the colon: a followed by an empty text
    // gives [1]:a and [2].
    lines.push_back(
        parent->addChildWithTitle(text.isEmpty() ? QStringLiteral("[%1]").arg(i + 1)
                                                 : QStringLiteral("[%1]:%2").arg(i + 1).arg(text)));
  }
  // Items of the first container are matched to the lines by position. An attribute note ends the
  // matching, and lines not reached keep no note.
  size_t position = 0;
  for (const YXmpNoteDataPtr& item : containers.front()->subItems()) {
    if (item->isAttributeNode() || position >= lines.size())
      break;
    lines[position++]->data = item;
  }
  // The second list from getLiItems is matched by index, and the content of each item goes below
  // its line. Both bounds are needed in case the lists differ in length.
  for (size_t q = 0; q < items.size() && q < lines.size(); ++q)
    insertTreeItemWithParent(lines[q], items[q]);
  return true;
}
