// An open engine document seen as a viewer document, for the benchmarks
// that drive viewer-layer code without the document model: it answers its
// engine document, an undo list when asked for one and, when given one, a
// word finder; nothing else.
#pragma once

#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <QString>

#include <memory>

class BenchDoc final : public DVDocImpl {
public:
  explicit BenchDoc(DDDoc doc = nullptr, bool withUndo = false)
      : doc_(doc), undos_(withUndo ? std::make_unique<YSDocUndoList>() : nullptr)
  {}
  void setPdDoc(DDDoc doc) { doc_ = doc; }
  void setWordFinder(DDWordFinder finder) { finder_ = finder; }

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
  DDWordFinder wordFinder() override { return finder_; }
  YSDocUndoList* undoList() override { return undos_.get(); }

private:
  DDDoc doc_;
  DDWordFinder finder_ = nullptr;
  std::unique_ptr<YSDocUndoList> undos_;
};

// A registry of the one document *doc points at, so that viewer-layer code
// that looks documents up finds it.
class BenchOneDocRegistry final : public DVDocumentRegistry {
public:
  explicit BenchOneDocRegistry(const std::unique_ptr<BenchDoc>* doc) : doc_(doc) {}
  DVDoc currentDocument() const override { return DVDocFromImpl(doc_->get()); }
  int32_t numDocs() const override { return 1; }
  DVDoc documentAt(int32_t index) const override
  {
    return index == 0 ? DVDocFromImpl(doc_->get()) : nullptr;
  }
  QString filePath(DVDoc) const override { return {}; }
  DVDoc packageDocOf(DVDoc) const override { return nullptr; }
  DVDoc hostingPackageOf(DVDoc) const override { return nullptr; }

private:
  const std::unique_ptr<BenchDoc>* doc_;
};
