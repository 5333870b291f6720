// One note of the XMP metadata tree: a namespace group (type 0), an element
// or text node (type 1, also -1) or an attribute (type 2).
#pragma once

#include "xmp/YXmpNode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class YXmpNoteData;
using YXmpNoteDataPtr = std::shared_ptr<YXmpNoteData>;

class YXmpNoteData {
public:
  // Formed on first request and kept until set.
  QString title();
  void setTitle(const QString& title) { title_ = title; }
  // "key:value" when the only child is a text node, else "".
  QString formattedTitle() const;
  QString childString() const;
  // Asked of an Alt container: one "[lang]:text" line per alternative.
  QStringList altChildren() const;

  // 0 Alt, 1 Seq, 2 Bag by the first child's key; -1 otherwise.
  int64_t arrayType() const;
  bool isValueArrayType() const;
  bool isAttributeNode() const { return type_ == 2; }
  bool isValueEmpty() const;
  void setValueEmpty();

  // The item texts of an array property, and the items read from a packet.
  void getLiItems(QStringList& texts, std::vector<YXmpNoteDataPtr>& items) const;
  // Seq and Bag take the pieces between ";"; an Alt's default-language
  // alternative takes the whole text.
  void setLiItems(const QString& text);
  void standardizeToArrayWithValue(const QString& text, const QString& containerKey);
  void parseArray(QStringList& texts, std::vector<YXmpNoteDataPtr>& items) const;
  void parseAltArray(QStringList& texts) const;

  int64_t defalutURIIndex() const { return defalutURIIndex_; }
  void setDefalutURIIndex(int64_t index) { defalutURIIndex_ = index; }
  bool textNode() const { return textNode_; }
  void setTextNode(bool textNode) { textNode_ = textNode; }
  bool deleteEnabled() const { return deleteEnabled_; }
  void setDeleteEnabled(bool enabled) { deleteEnabled_ = enabled; }
  int64_t type() const { return type_; }
  void setType(int64_t type) { type_ = type; }
  const QString& kind() const { return kind_; }
  void setKind(const QString& kind) { kind_ = kind; }
  const QString& key() const { return key_; }
  void setKey(const QString& key) { key_ = key; }
  const QString& value() const { return value_; }
  void setValue(const QString& value) { value_ = value; }
  const YXmpNodePtr& xmpNode() const { return xmpNode_; }
  void setXmpNode(const YXmpNodePtr& node) { xmpNode_ = node; }
  std::vector<YXmpNoteDataPtr>& subItems() { return subItems_; }
  const std::vector<YXmpNoteDataPtr>& subItems() const { return subItems_; }

  // A note with the given shape (helpers for the builders).
  static YXmpNoteDataPtr make(int64_t type, const QString& key, const QString& value,
                              const QString& kind);
  static YXmpNoteDataPtr makeTextNode(const QString& text);

private:
  QString title_; // null until formed
  int64_t defalutURIIndex_ = -1;
  bool textNode_ = false;
  bool deleteEnabled_ = true;
  int64_t type_ = -1;
  QString kind_;
  QString key_;
  QString value_;
  YXmpNodePtr xmpNode_;
  std::vector<YXmpNoteDataPtr> subItems_;
};
