/*
 * Forms display titles and joined texts from a tree of metadata notes, and reads or rewrites the
 * entries of its array properties. A property holds a container note (Alt, Seq or Bag), the
 * container holds rdf:li items, and an item holds attributes and text nodes; the array methods
 * start at the property and walk down these levels. arrayType() steers both getLiItems and
 * setLiItems. A title is cached once formed, so a later setKey or setValue leaves it as it was.
 */
#include "xmp/YXmpNoteData.h"

#include "xmp/YXmpSchemas.h"

namespace {

const QString kAlt = QStringLiteral("rdf:Alt");
const QString kSeq = QStringLiteral("rdf:Seq");
const QString kBag = QStringLiteral("rdf:Bag");
const QString kLi = QStringLiteral("rdf:li");
const QString kRdf = QStringLiteral("rdf");
const QString kLang = QStringLiteral("xml:lang");
const QString kDefaultLang = QStringLiteral("x-default");

QString containerName(int64_t arrayType)
{
  switch (arrayType) {
  case 0:
    return QStringLiteral("alt container");
  case 1:
    return QStringLiteral("seq container");
  case 2:
    return QStringLiteral("bag container");
  default:
    return QString();
  }
}

QString containerNameForKey(const QString& key)
{
  if (key == kAlt)
    return containerName(0);
  if (key == kSeq)
    return containerName(1);
  if (key == kBag)
    return containerName(2);
  return QString();
}

// Bare line feeds become CR LF unless the text already holds a CR LF pair.
QString normalisedLineBreaks(const QString& text)
{
  // Replacing line feeds in text that has pairs would double their carriage returns, so a mixed
  // "a\r\nb\nc" also stays as it is; "a\nb" becomes "a\r\nb".
  if (text.contains(QLatin1String("\r\n")))
    return text;
  QString out = text;
  out.replace(u'\n', QLatin1String("\r\n"));
  return out;
}

// Starts with the children of node, so node's own text is not collected. A child's attributes come
// before the texts below it: two alternatives give [en], A, [fr], B. Equal attribute values are
// listed once over the whole walk, equal texts as often as they occur.
void collectChildString(const YXmpNoteData& node, QStringList& collected)
{
  for (const YXmpNoteDataPtr& child : node.subItems()) {
    for (const YXmpNoteDataPtr& grandChild : child->subItems())
      if (grandChild->isAttributeNode()) {
        const QString text = QStringLiteral("[%1]").arg(grandChild->value());
        if (!collected.contains(text))
          collected.append(text);
      }
    if (child->textNode())
      collected.append(child->value());
    collectChildString(*child, collected);
  }
}

} // namespace

YXmpNoteDataPtr YXmpNoteData::make(int64_t type, const QString& key, const QString& value,
                                   const QString& kind)
{
  auto note = std::make_shared<YXmpNoteData>();
  note->type_ = type;
  note->key_ = key;
  note->value_ = value;
  note->kind_ = kind;
  return note;
}

YXmpNoteDataPtr YXmpNoteData::makeTextNode(const QString& text)
{
  // A text node carries its text as both key and value; setValueEmpty and setLiItems keep the two
  // in step.
  YXmpNoteDataPtr note = make(1, text, text, QString());
  note->textNode_ = true;
  return note;
}

QString YXmpNoteData::title()
{
  if (!title_.isNull())
    return title_;
  if (type_ == 0) {
    if (defalutURIIndex_ >= 0 && defalutURIIndex_ < YXmpSchemas::kNamespaceCount) {
      const YXmpNamespaceRow& row = YXmpSchemas::namespaceRow(static_cast<int>(defalutURIIndex_));
      title_ =
          QStringLiteral("%1 (%2, %3)")
              .arg(QLatin1String(row.title), QLatin1String(row.prefix), QLatin1String(row.uri));
    } else {
      title_ = value_;
    }
  } else if (arrayType() >= 0) {
    title_ = QStringLiteral("%1 (%2)").arg(key_, containerName(arrayType()));
  } else if (!subItems_.empty() || !value_.isEmpty()) {
    title_ = QStringLiteral("%1 : %2").arg(key_, value_);
  } else {
    title_ = key_;
  }
  // A null key or value would leave the title looking unformed, so it is made empty but not null.
  if (title_.isNull())
    title_ = QStringLiteral("");
  return title_;
}

QString YXmpNoteData::formattedTitle() const
{
  if (subItems_.size() == 1 && subItems_.front()->textNode())
    return QStringLiteral("%1:%2").arg(key_, subItems_.front()->value());
  return QStringLiteral("");
}

QString YXmpNoteData::childString() const
{
  // The walk begins below each direct child, so a property whose only child is a text node gives
  // an empty string, while one with an Alt gives "[x-default]:Title".
  QStringList collected;
  for (const YXmpNoteDataPtr& child : subItems_)
    collectChildString(*child, collected);
  return collected.join(u':');
}

QStringList YXmpNoteData::altChildren() const
{
  QStringList lines;
  for (const YXmpNoteDataPtr& item : subItems_) {
    QString line = QStringLiteral("");
    for (const YXmpNoteDataPtr& child : item->subItems_) {
      // An attribute restarts the line, so text placed before it is dropped; an item without
      // attributes gives ":text".
      if (child->isAttributeNode())
        line = QStringLiteral("[%1]").arg(child->value_);
      else
        line += u':' + child->value_;
    }
    lines.append(line);
  }
  return lines;
}

int64_t YXmpNoteData::arrayType() const
{
  if (subItems_.empty())
    return -1;
  const QString& key = subItems_.front()->key_;
  if (key == kAlt)
    return 0;
  if (key == kSeq)
    return 1;
  if (key == kBag)
    return 2;
  return -1;
}

bool YXmpNoteData::isValueArrayType() const
{
  if (subItems_.size() != 1)
    return false;
  const QString& key = subItems_.front()->key_;
  return key == kSeq || key == kBag || key == kAlt;
}

bool YXmpNoteData::isValueEmpty() const
{
  // A namespace group's own value does not count, nor do attributes below: an item with just
  // xml:lang and an empty text is empty.
  if (!value_.isEmpty() && type_ != 0)
    return false;
  for (const YXmpNoteDataPtr& child : subItems_)
    if (!child->isAttributeNode() && !child->isValueEmpty())
      return false;
  return true;
}

void YXmpNoteData::setValueEmpty()
{
  if (textNode_)
    key_.clear();
  value_.clear();
  // Attributes keep their values, so an alternative stays tagged with its language.
  for (const YXmpNoteDataPtr& child : subItems_)
    if (!child->isAttributeNode())
      child->setValueEmpty();
}

void YXmpNoteData::parseArray(QStringList& texts, std::vector<YXmpNoteDataPtr>& items) const
{
  for (const YXmpNoteDataPtr& item : subItems_) {
    if (item->isAttributeNode())
      continue;
    for (const YXmpNoteDataPtr& child : item->subItems_) {
      if (child->isAttributeNode())
        continue;
      texts.append(normalisedLineBreaks(child->value_));
      // With a packet node the item is handed out once and its other children are skipped. Without
      // one the scan goes on to the next child, so texts and items can differ in length.
      if (child->xmpNode_) {
        items.push_back(item);
        break;
      }
    }
  }
}

void YXmpNoteData::parseAltArray(QStringList& texts) const
{
  for (const YXmpNoteDataPtr& item : subItems_) {
    for (const YXmpNoteDataPtr& child : item->subItems_) {
      // x-default is passed over to reach the text behind it; another attribute ends the item, so
      // an alternative that opens with the tag "fr" adds nothing.
      if (child->isAttributeNode()) {
        if (child->key_ == kLang && child->value_ == kDefaultLang)
          continue;
        break;
      }
      texts.append(normalisedLineBreaks(child->value_));
    }
  }
}

void YXmpNoteData::getLiItems(QStringList& texts, std::vector<YXmpNoteDataPtr>& items) const
{
  switch (arrayType()) {
  case 1:
  case 2:
    for (const YXmpNoteDataPtr& container : subItems_)
      container->parseArray(texts, items);
    break;
  case 0:
    for (const YXmpNoteDataPtr& container : subItems_)
      container->parseAltArray(texts);
    break;
  default:
    break;
  }
}

void YXmpNoteData::setLiItems(const QString& text)
{
  QStringList pieces;
  if (arrayType() == 0) {
    pieces.append(text);
  } else {
    pieces = text.split(u';');
    // The split leaves an empty piece after a closing ";": "a;b;" gives "a", "b" and "", and the
    // last one goes. An empty text still gives one empty piece.
    if (text.endsWith(u';'))
      pieces.removeLast();
  }
  if (subItems_.empty())
    return;
  const YXmpNoteDataPtr& container = subItems_.front();
  if (container->key_ == kSeq || container->key_ == kBag) {
    // The old items go with their attributes and packet nodes; getLiItems then returns the new
    // texts but no items.
    container->subItems_.clear();
    for (const QString& piece : pieces) {
      YXmpNoteDataPtr item = make(1, kLi, QString(), container->kind_);
      item->subItems_.push_back(makeTextNode(piece));
      container->subItems_.push_back(item);
    }
    return;
  }
  for (const QString& piece : pieces) {
    bool found = false;
    for (const YXmpNoteDataPtr& item : container->subItems_) {
      if (item->isAttributeNode())
        continue;
      for (const YXmpNoteDataPtr& child : item->subItems_) {
        if (child->isAttributeNode()) {
          if (child->key_ == kLang && child->value_ == kDefaultLang)
            continue;
          break;
        }
        child->type_ = 1;
        child->textNode_ = true;
        child->key_ = piece;
        child->value_ = piece;
        found = true;
      }
      if (!found)
        item->subItems_.push_back(makeTextNode(piece));
    }
  }
}

void YXmpNoteData::standardizeToArrayWithValue(const QString& text, const QString& containerKey)
{
  if (isValueArrayType())
    return;
  if (subItems_.empty()) {
    if (containerKey.isEmpty())
      return;
    title_ = QStringLiteral("%1 (%2)").arg(key_, containerNameForKey(containerKey));
    subItems_.push_back(make(1, containerKey, QString(), kRdf));
  }
  // Taken after the push above, which may move the vector's storage. A first child that was
  // already there, such as a text node, becomes the container itself, and its old text is cleared.
  const YXmpNoteDataPtr& container = subItems_.front();
  container->key_ = containerKey;
  container->kind_ = kRdf;
  container->value_.clear();
  container->textNode_ = false;
  YXmpNoteDataPtr item = make(1, kLi, QString(), kRdf);
  // The language goes in ahead of the text, since altChildren would drop a text placed before it.
  if (containerKey == kAlt)
    item->subItems_.push_back(make(2, kLang, kDefaultLang, kRdf));
  item->subItems_.push_back(makeTextNode(text));
  container->subItems_.push_back(item);
}
