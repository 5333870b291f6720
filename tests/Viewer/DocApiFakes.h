// Fakes of the document object and the document model for the document
// API's tests: documents open through the engine, and the registry is a
// plain list in opening order.
#pragma once

#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocModel.h"
#include "DVAPI/DVDocumentRegistry.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewer_test {

// Stands in for a document whose state is plain public fields: a test sets what the getters answer
// and reads the counters to see which actions were called. Actions have no effect on files.
class FakeDocument final : public DVDocImpl {
public:
  DDDoc pdDoc() const override { return pd; }
  QString filePath() const override { return path; }
  // Follows path until setFromPath stores a text that is not empty.
  QString savePath() const override { return savePathText.isEmpty() ? path : savePathText; }
  QString title() const override { return titleText; }
  QString attachContainerPath() const override { return container; }
  void show() override { ++shows; }
  QWidget* frameWindow() const override { return window; }
  bool canSave() const override { return saveable; }
  bool isModified() const override { return modified; }
  // The modified flag stays as it was even on success, so a test that needs it cleared must do so
  // itself.
  bool save() override
  {
    ++saves;
    return saveSucceeds;
  }
  void saveAsWithCloud() override { ++saveAsSheets; }
  int16_t saveAs(bool withFilters, const char* filterID, bool useDefaults, bool openFile) override
  {
    // The filter is copied into a string because the record outlives the call; a null filter is
    // recorded as an empty one.
    saveAsCalls.push_back({withFilters, filterID ? filterID : "", useDefaults, openFile});
    return 1;
  }
  int32_t saveToFile(const _t_DDDocSaveParams*) override { return 1; }
  int32_t saveToFileSilent(const _t_DDDocSaveParams*) override { return 1; }
  void saveToCloud(const QString&, const QString&, void*, bool) override { ++cloudSaves; }
  void setReadOnly(bool flag) override { readOnly = flag; }
  bool isReadOnly() const override { return readOnly; }
  void setTemp(bool flag) override { temp = flag; }
  bool isTemp() const override { return temp; }
  void setFromPath(const QString& from) override { savePathText = from; }
  // Both outcomes can return null, when another is not set. Only the cancelled one writes to
  // cancel, so the caller must set the flag to 0 beforehand to tell them apart.
  DVDoc openAnotherFile(DUPathName, bool, DUFileSys, DUBool* cancel) override
  {
    if (cancelAnotherFile) {
      if (cancel)
        *cancel = 1;
      return nullptr;
    }
    return another;
  }
  YSDocUndoList* undoList() override { return undos; }
  bool isShowLineWeights() const override { return lineWeights; }
  void setShowLineWeights(bool show) override { lineWeights = show; }

  struct SaveAsCall {
    bool withFilters;
    std::string filterID;
    bool useDefaults;
    bool openFile;
  };

  // Not closed by this object; the model that made the document does that.
  DDDoc pd = nullptr;
  QString path, savePathText, titleText, container;
  QWidget* window = nullptr;
  // Saving is off by default, so a test has to set saveable before code that asks canSave will go
  // on.
  bool saveable = false, modified = false, saveSucceeds = true, readOnly = false, temp = false;
  bool cancelAnotherFile = false, lineWeights = true;
  DVDoc another = nullptr;
  YSDocUndoList* undos = nullptr;
  int shows = 0, saves = 0, saveAsSheets = 0, cloudSaves = 0;
  std::vector<SaveAsCall> saveAsCalls;
};

// Installs itself as the document registry and the document model.
class FakeDocModel final : public DVDocumentRegistry, public DVDocModel {
public:
  FakeDocModel();
  ~FakeDocModel() override;

  // A document of the model, not in the registry.
  DVDoc make(const QString& path = QString(), DDDoc pd = nullptr);
  // The cast is unchecked, so the handle must come from make or one of the open methods of this
  // model.
  FakeDocument& doc(DVDoc handle) { return *static_cast<FakeDocument*>(DVDocToImpl(handle)); }

  // The document added last counts as current. Activating an earlier one calls its show but does
  // not reorder the list, so the current document stays the same.
  DVDoc currentDocument() const override { return registry.empty() ? nullptr : registry.back(); }
  int32_t numDocs() const override { return int32_t(registry.size()); }
  DVDoc documentAt(int32_t index) const override;
  QString filePath(DVDoc doc) const override;
  // No document here has a package document; only the way from a member to its portfolio is
  // modelled, through hosts.
  DVDoc packageDocOf(DVDoc) const override { return nullptr; }
  DVDoc hostingPackageOf(DVDoc doc) const override;

  DVDoc activateDocumentWithPath(const QString& path, bool addRecent) override;
  DVDoc activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecent) override;
  DVDoc openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                     _t_DVDocOpenParams* params, const char* paramString, DDAuthProcEx authProc,
                     void* authClientData) override;
  DVDoc openFromPDDoc(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params,
                      const char* paramString) override;
  void addWithDoc(DVDoc doc) override;
  bool closeWithDocument(DVDoc doc, bool noSave) override;

  // Holds only what addWithDoc or a test put in, and does not own it. Documents from make or the
  // open methods are missing until then.
  std::vector<DVDoc> registry;
  std::map<DVDoc, DVDoc> hosts; // member -> portfolio document
  int fileOpens = 0, pdDocOpens = 0, recentAdds = 0;
  // Makes closeWithDocument answer false and leave the registry untouched, as when a close is
  // called off.
  bool refuseClose = false;

private:
  // Keeps documents alive after they leave the registry. It is declared before the two pointers
  // below, so it already exists when their initialisers install this object.
  std::vector<std::unique_ptr<FakeDocument>> owned_;
  // Borrowed, like the model below: both must outlive this object, because the destructor installs
  // them again.
  DVDocumentRegistry* previousRegistry_;
  DVDocModel* previousModel_;
};

} // namespace viewer_test
