// Undo and redo of files added to a portfolio and of members and folders
// deleted from it. A history owns its lists and every handle in them; the
// undo record owns the history.
#pragma once

#include "History/DVUndoHandler.h"
#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"

#include <folvane/types.h>

#include <cstdint>
#include <vector>

class CPackageHistory {
public:
  static constexpr int32_t kAdd = 0;
  static constexpr int32_t kEdit = 1;
  static constexpr int32_t kDelete = 2;

  CPackageHistory(DDDoc doc, std::vector<CAttachItem*>* attachList, int32_t operation,
                  uint16_t flag);
  virtual ~CPackageHistory();
  CPackageHistory(const CPackageHistory&) = delete;
  CPackageHistory& operator=(const CPackageHistory&) = delete;

  virtual void UndoAdd();
  virtual void RedoAdd();
  virtual void UndoEdit() {}
  virtual void RedoEdit() {}
  virtual void UndoDelete();
  virtual void RedoDelete();

  int32_t GetOperation() const { return operation_; }
  DDDoc GetDocument() const { return doc_; }
  uint16_t GetFlag() const { return flag_; }

protected:
  // Members back into the name tree (or onto their pages), or out again.
  // The tab is not told: each step refreshes it once, when all is done.
  void PutBackMembers();
  void RemoveMembers();

  std::vector<CAttachItem*>* attachList_;
  int32_t operation_;
  DDDoc doc_;
  uint16_t flag_;
};

class CPackageHistoryEx : public CPackageHistory {
public:
  CPackageHistoryEx(DDDoc doc, std::vector<CAttachItem*>* attachList,
                    std::vector<CFolderItem*>* folderList, int32_t operation);
  ~CPackageHistoryEx() override;

  void UndoAdd() override;
  void RedoAdd() override;
  void UndoDelete() override;
  void RedoDelete() override;

private:
  void UnlinkFolders();
  void RelinkFolders();

  std::vector<CFolderItem*>* folderList_;
};

extern _t_DVUndoHandler gPackageUndoHandler;

void InitializePackageHistory();

// The tab's rebuild after an undo or redo; the portfolio tab installs it.
using PackageListRefreshProc = void (*)(DVDoc doc);
void SetPackageListRefreshProc(PackageListRefreshProc proc);
void YuRefreshPackageList(DVDoc doc);

// A dictionary's /ID, or -1.
int32_t GetObjID(DabObj dict);
// The folder with the ID in the tree under folder (its later siblings
// included); the null object when absent. Cycles end the walk.
DabObj FindObjByID(DabObj folder, int32_t id);
// /Collection /Folders, completed when create is set; null object on error.
DabObj GetFoldersObjFromDoc(DDDoc doc, bool create);
// Links the folder back as the last child of its parent.
bool UndoDeleteFolder(DabObj root, const CFolderItem* folder);
