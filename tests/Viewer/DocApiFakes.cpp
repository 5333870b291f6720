/*
 * Opens documents through the engine and hands out handles to fake document objects, while taking
 * the place of the installed registry and model for its lifetime. Opening only creates an owned
 * document; it can be found by index, path or engine document after addWithDoc has put it in the
 * registry. Closing takes it out of the registry again but keeps the object, so handles stay
 * usable until the model is destroyed.
 */
#include "DocApiFakes.h"

#include "Common/StringConv.h"

#include <folvane/dd.h>

#include <algorithm>

namespace viewer_test {

FakeDocModel::FakeDocModel()
    : previousRegistry_(DVInstallDocumentRegistry(this)), previousModel_(DVInstallDocModel(this))
{}

FakeDocModel::~FakeDocModel()
{
  // The previous registry and model go back in before the engine documents are closed, so lookups
  // made during closing do not reach this object.
  DVInstallDocumentRegistry(previousRegistry_);
  DVInstallDocModel(previousModel_);
  for (auto& doc : owned_) {
    if (doc->pd)
      DDDocClose(doc->pd);
  }
}

DVDoc FakeDocModel::make(const QString& path, DDDoc pd)
{
  // Each document is allocated on its own because the handle is made from its address, which must
  // not move when the vector grows. A pd passed in is closed by the destructor, so the caller must
  // not close it as well.
  owned_.push_back(std::make_unique<FakeDocument>());
  owned_.back()->path = path;
  owned_.back()->pd = pd;
  return DVDocFromImpl(owned_.back().get());
}

DVDoc FakeDocModel::documentAt(int32_t index) const
{
  return index >= 0 && index < numDocs() ? registry[size_t(index)] : nullptr;
}

QString FakeDocModel::filePath(DVDoc doc) const
{
  return DVDocToImpl(doc)->filePath();
}

DVDoc FakeDocModel::hostingPackageOf(DVDoc doc) const
{
  auto it = hosts.find(doc);
  return it == hosts.end() ? nullptr : it->second;
}

DVDoc FakeDocModel::activateDocumentWithPath(const QString& path, bool addRecent)
{
  for (DVDoc doc : registry) {
    if (DVDocToImpl(doc)->filePath() == path) {
      recentAdds += addRecent ? 1 : 0;
      DVDocToImpl(doc)->show();
      return doc;
    }
  }
  return nullptr;
}

DVDoc FakeDocModel::activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecent)
{
  for (DVDoc doc : registry) {
    if (DVDocToImpl(doc)->pdDoc() == pdDoc) {
      // A document without a file path is activated but not counted as a recent one.
      recentAdds += addRecent && !DVDocToImpl(doc)->filePath().isEmpty() ? 1 : 0;
      DVDocToImpl(doc)->show();
      return doc;
    }
  }
  return nullptr;
}

DVDoc FakeDocModel::openFromFile(DUPathName path, DUFileSys fileSys, DUText, _t_DVDocOpenParams*,
                                 const char*, DDAuthProcEx, void*)
{
  // Counted before the attempt, so failed opens are included.
  ++fileOpens;
  DDDoc pd = nullptr;
  try {
    pd = DDDocOpenEx(path, fileSys, nullptr, nullptr, 1);
  } catch (...) {
    // An exception from the engine ends here; the caller sees only a null handle, and no document
    // is created.
    return nullptr;
  }
  return make(NSStringFromASPath(fileSys, path), pd);
}

DVDoc FakeDocModel::openFromPDDoc(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams*, const char*)
{
  ++pdDocOpens;
  DVDoc doc = make(NSStringFromPDDoc(pdDoc), pdDoc);
  if (tempTitle)
    this->doc(doc).titleText = NSStringFromASText(tempTitle);
  return doc;
}

void FakeDocModel::addWithDoc(DVDoc doc)
{
  // Adding a document twice keeps its first position and a single entry.
  if (std::find(registry.begin(), registry.end(), doc) == registry.end())
    registry.push_back(doc);
}

bool FakeDocModel::closeWithDocument(DVDoc doc, bool)
{
  if (refuseClose)
    return false;
  registry.erase(std::remove(registry.begin(), registry.end(), doc), registry.end());
  return true;
}

} // namespace viewer_test
