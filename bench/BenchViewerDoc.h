// An open engine document seen as a viewer document, for benchmarks that
// drive the application's code without the document model: it has an undo
// list when asked for one, and nothing else is asked of it.
#pragma once

#include "DVAPI/DVDocImpl.h"
#include "History/YSDocUndoList.h"

#include <QString>

#include <memory>

namespace {

class BenchDoc final : public DVDocImpl {
public:
  explicit BenchDoc(DDDoc doc, bool withUndo = false)
      : doc_(doc), undos_(withUndo ? std::make_unique<YSDocUndoList>() : nullptr)
  {}
  DDDoc pdDoc() const override { return doc_; }
  QString filePath() const override { return {}; }
  QString savePath() const override { return {}; }
  QString title() const override { return {}; }
  QString attachContainerPath() const override { return {}; }
  void show() override {}
  QWidget* frameWindow() const override { return nullptr; }
  bool canSave() const override { return false; }
  bool isModified() const override { return false; }
  bool save() override { return false; }
  void saveAsWithCloud() override {}
  int16_t saveAs(bool, const char*, bool, bool) override { return 0; }
  int32_t saveToFile(const _t_DDDocSaveParams*) override { return 0; }
  int32_t saveToFileSilent(const _t_DDDocSaveParams*) override { return 0; }
  void saveToCloud(const QString&, const QString&, void*, bool) override {}
  void setReadOnly(bool) override {}
  bool isReadOnly() const override { return true; }
  void setTemp(bool) override {}
  bool isTemp() const override { return false; }
  void setFromPath(const QString&) override {}
  DVDoc openAnotherFile(DUPathName, bool, DUFileSys, DUBool*) override { return nullptr; }
  YSDocUndoList* undoList() override { return undos_.get(); }

private:
  DDDoc doc_;
  std::unique_ptr<YSDocUndoList> undos_;
};

} // namespace
