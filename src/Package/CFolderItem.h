// One folder dictionary of a portfolio's folder tree, with its ID and its
// parent's dictionary. Refers to engine objects without owning them.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <string>

class CFolderItem {
public:
  CFolderItem(DabObj folder, int32_t id, DabObj parent) : folder_(folder), id_(id), parent_(parent)
  {}

  DabObj GetFolderObj() const { return folder_; }
  void SetFolderObj(DabObj folder) { folder_ = folder; }
  int32_t GetID() const { return id_; }
  DabObj GetParentObj() const { return parent_; }

  std::string GetName() const;
  std::string GetDescription() const;
  bool SetName(const char* text, DabDoc doc);
  bool SetDescription(const char* text, DabDoc doc);
  double GetCreationDate() const;
  double GetModDate() const;
  std::string GetCreationDateString() const;
  std::string GetModDateString() const;
  std::string GetTags() const;

private:
  DabObj folder_;
  int32_t id_;
  DabObj parent_;
};
