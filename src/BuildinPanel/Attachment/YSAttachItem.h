// One attachment of a document as the panel, commands and undo see it:
// a file-attachment annotation, a name-tree entry, or undo data only. It
// holds engine objects by value and must not outlive its document.
#pragma once

#include <folvane/types.h>

#include <QByteArray>
#include <QString>

#include <cstdint>

class YSAttachItem {
public:
  YSAttachItem();
  // An annotation: its FS entry is the file specification.
  YSAttachItem(DabObj annot, int32_t pageNum, int32_t index);
  // A name-tree entry under key (copied when length > 0).
  YSAttachItem(DabObj fileSpec, const char* key, int32_t length);
  // Undo data only; not owned.
  explicit YSAttachItem(void* undoData);

  QString name() const;
  QString description() const;
  // Writes Desc (name-tree entry) or Contents (annotation, with the
  // annotation change notifications).
  void SetDescription(const QString& text, DabDoc doc);
  QString modified() const;
  QString location() const;
  int32_t size() const;

  DabObj fileSpec() const { return objFS_; }
  DabObj annot() const { return objAnnot_; }
  int32_t pageOfAnnot() const { return pageNum_; }
  int32_t indexOfAnnot() const { return index_; }
  void* getUndoData() const { return data_; }

  const QByteArray& key() const { return key_; }
  void setKey(const QByteArray& key) { key_ = key; }
  void* data() const { return data_; }
  void setData(void* data) { data_ = data; }
  DabObj objFS() const { return objFS_; }
  void setObjFS(DabObj obj) { objFS_ = obj; }
  DabObj objAnnot() const { return objAnnot_; }
  void setObjAnnot(DabObj obj) { objAnnot_ = obj; }
  int32_t pageNum() const { return pageNum_; }
  void setPageNum(int32_t page) { pageNum_ = page; }
  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }

  bool isAnnot() const;

private:
  int32_t pageNum_ = -1;
  int32_t index_ = -1;
  QByteArray key_;
  void* data_ = nullptr;
  DabObj objFS_;
  DabObj objAnnot_;
};
