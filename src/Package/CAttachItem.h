// One portfolio member: a name-tree entry (file specification and key) or a
// file-attachment annotation on a page, or undo data only. Refers to engine
// objects without owning them.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>

class CAttachItem {
public:
  // An annotation: its /FS is the file specification.
  CAttachItem(DabObj annot, int32_t pageNum, int32_t index);
  // A name-tree entry; the key may hold zero bytes.
  CAttachItem(DabObj fileSpec, const char* key, int32_t length);
  // Carries data handed back when an annotation member was deleted.
  explicit CAttachItem(void* outsideData);
  virtual ~CAttachItem() = default;

  DabObj GetFilespecCosObject() const { return fileSpec_; }
  DabObj GetAnnotObject() const { return annot_; }
  int32_t GetPageNum() const { return pageNum_; }
  int32_t GetAnnotIndex() const { return index_; }
  const std::string& GetKey() const { return key_; }
  void SetKey(const std::string& key) { key_ = key; }
  void* GetOutsideData() const { return outsideData_; }
  bool IsAnnot() const;

  std::string GetFilename() const;
  std::string GetDescription() const;
  void SetDescription(const char* text, DabDoc doc);
  static void SetDescription(DDAnnot annot, const char* text, DabDoc doc);
  double GetCreationDate() const;
  double GetLastModified() const;
  std::string GetCreationDateString() const;
  std::string GetLastModifiedString() const;
  int64_t GetFileSize() const;
  int64_t GetCompressedSize() const;
  void UpdateData();
  std::string GetSubType() const;
  std::string GetTags() const;
  std::string GetLocation() const;

private:
  DabObj fileSpec_;
  DabObj annot_;
  int32_t pageNum_ = -1;
  int32_t index_ = -1;
  std::string key_;
  void* outsideData_ = nullptr;
};
