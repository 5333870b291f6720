/*
 * Builds a portfolio on disk, opens it in a tab and gives the tests short ways to act on it and
 * look at the result. open() must come first, since the other helpers that touch the tab or
 * document rely on what it creates. Names are read from the tab's tree, while contents, keys and
 * the initial document are read from the engine document, so a test can check that both agree.
 * TearDown() releases everything and may run more than once.
 */
#include "PortfolioEditEnv.h"

#include "Common/StringConv.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "PDF/DUOwned.h"
#include "Package/PackageData.h"
#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessarin::test {

void PortfolioEditTest::open(const std::function<void(PortfolioFixture&)>& edit)
{
  ASSERT_TRUE(dir_.isValid());
  InitializePackageHistory();
  const std::string file = dir_.filePath(QStringLiteral("p.pdf")).toStdString();
  makePdf(file, 1);
  DDDoc made = openDoc(file);
  ASSERT_NE(made, nullptr);
  {
    // The fixture lives in a block of its own so that it is gone before the document is saved and
    // closed.
    PortfolioFixture fx(made);
    fx.root(10);
    if (edit)
      edit(fx);
  }
  // Saving and opening again makes the tab load what is in the file, not objects left in memory by
  // the fixture.
  DDDocSave(made, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(made);
  doc_ = new YSDoc;
  doc_->setPdDoc(openDoc(file));
  doc_->setFilePath(QString::fromStdString(file));
  tab_ = YSDocPortfolioViewController::createWithDocument(doc_);
  tab_->view();
}

void PortfolioEditTest::TearDown()
{
  // The tab was created over the document, so it goes first.
  delete tab_;
  tab_ = nullptr;
  // The document closes its engine document.
  delete doc_;
  doc_ = nullptr;
}

QString PortfolioEditTest::file(const QString& relative, const std::string& content)
{
  const QString at = dir_.filePath(relative);
  QDir().mkpath(QFileInfo(at).absolutePath());
  QFile out(at);
  // An expectation and not an assertion, because an assertion cannot return from a function that
  // has a result. An existing file is emptied and rewritten.
  EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << at.toStdString();
  out.write(content.data(), qint64(content.size()));
  return at;
}

QString PortfolioEditTest::folder(const QString& relative)
{
  const QString at = dir_.filePath(relative);
  QDir().mkpath(at);
  return at;
}

void PortfolioEditTest::addFiles(const QStringList& paths, const PackageNode::Ptr& target)
{
  // Two lists side by side: owned keeps the path names alive until the call is over, and raw is
  // the plain array the tab takes.
  std::vector<DUOwnedPath> owned;
  std::vector<DUPathName> raw;
  for (const QString& p : paths) {
    owned.emplace_back(ASPathNameFromString(p));
    raw.push_back(owned.back().get());
  }
  tab_->AddAttachments(raw.data(), uint16_t(raw.size()), target);
}

PackageNode::Ptr PortfolioEditTest::node(const QString& name) const
{
  return tab_->getPackageData()->RootNode()->FindChildByName(name, true);
}

QStringList PortfolioEditTest::names(const PackageNode::Ptr& folder) const
{
  QStringList out;
  for (const PackageNode::Ptr& child : folder->GetChildren())
    out << child->GetName() + (child->GetAttach() ? QString() : QStringLiteral("/"));
  // Sorting by character code puts capitals first, so "F/" comes before "a.txt" in the expected
  // lists.
  std::sort(out.begin(), out.end());
  return out;
}

std::string PortfolioEditTest::content(const std::string& key) const
{
  const DabObj spec = Wrapper_GetFSObjFromPDDoc(doc_->pdDoc(), key.data(), int32_t(key.size()));
  // A missing key gives an empty string, the same as an empty member; use hasKey() to tell them
  // apart.
  if (DabObjGetType(spec) != DAB_T_DICT)
    return {};
  const DabObj stream = DabDictGet(DabDictGet(spec, DUAtomFromString("EF")), DUAtomFromString("F"));
  std::string bytes;
  DUStm stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
  char chunk[4096];
  // Reads chunks of up to 4096 bytes until a read returns nothing, so the content may have any
  // length and may contain zero bytes.
  for (size_t got; (got = DUStmRead(chunk, 1, sizeof chunk, stm)) > 0;)
    bytes.append(chunk, got);
  DUStmClose(stm);
  return bytes;
}

bool PortfolioEditTest::hasKey(const std::string& key) const
{
  return DabObjGetType(Wrapper_GetFSObjFromPDDoc(doc_->pdDoc(), key.data(), int32_t(key.size()))) ==
         DAB_T_DICT;
}

std::string PortfolioEditTest::initialDoc() const
{
  const DabObj d = DabDictGet(
      DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc_->pdDoc())), DUAtomFromString("Collection")),
      DUAtomFromString("D"));
  // No entry, or one that is not a string, reads as "" and means there is no initial document.
  if (DabObjGetType(d) != DAB_T_STRING)
    return {};
  int32_t length = 0;
  const char* bytes = DabStringValue(d, &length);
  return std::string(bytes, size_t(length));
}

} // namespace tessarin::test
