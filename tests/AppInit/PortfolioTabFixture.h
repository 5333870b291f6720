// Portfolios written for the tab tests and opened in the started program's
// frame, with small helpers to reach their members.
#pragma once

#include "AppDelegate.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Package/PackageData.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QAbstractItemView>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace portfolio_tab {

using tessarin::test::PortfolioFixture;

// The bytes of a fresh PDF of that many pages, written in dir.
inline std::string pdfBytes(const QTemporaryDir& dir, const char* name, int pages)
{
  const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
  tessarin::test::makePdf(path, pages);
  return tessarin::test::readFileBytes(path);
}

// A one-page portfolio; edit adds what a test needs.
inline void writePortfolio(const std::string& path,
                           const std::function<void(PortfolioFixture&)>& edit)
{
  tessarin::test::makePdf(path, 1);
  DDDoc doc = tessarin::test::openDoc(path);
  ASSERT_NE(doc, nullptr);
  PortfolioFixture fx(doc);
  fx.root(2);
  edit(fx);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

inline void setName(PortfolioFixture& fx, const char* key, const char* name)
{
  DabDictPut(fx.collection(), DUAtomFromString(key),
             DabNewName(fx.dab(), false, DUAtomFromString(name)));
}

inline YSDocPortfolioViewController* tabOf(YSDoc* doc)
{
  return PortfolioTabs::shared().tabOf(doc);
}

struct Opened {
  std::string path;
  YSDoc* doc = nullptr;
  YSDocPortfolioViewController* tab = nullptr;
};

// Writes p.pdf in files and opens it in the frame.
inline Opened openPortfolio(const QTemporaryDir& files,
                            const std::function<void(PortfolioFixture&)>& edit)
{
  Opened out;
  out.path = files.filePath(QStringLiteral("p.pdf")).toStdString();
  writePortfolio(out.path, edit);
  out.doc = started_app::openDocument(out.path);
  out.tab = out.doc ? tabOf(out.doc) : nullptr;
  return out;
}

// A member or folder anywhere in the tab's tree, by name.
// The names a navigator's grid or list shows, in order.
inline QStringList listedNames(const QAbstractItemView* view)
{
  QStringList out;
  for (int i = 0; i < view->model()->rowCount(); ++i)
    out.append(view->model()->index(i, 0).data().toString());
  return out;
}

inline PackageNode::Ptr member(YSDocPortfolioViewController* tab, const QString& name)
{
  return tab->getPackageData()->RootNode()->FindChildByName(name, true);
}

// The pages of a PDF held in bytes, read back through the engine.
inline int pagesOf(const QByteArray& bytes, const QTemporaryDir& dir)
{
  const std::string path = dir.filePath(QStringLiteral("readback.pdf")).toStdString();
  tessarin::test::writeFileBytes(path, bytes.toStdString());
  DDDoc doc = tessarin::test::openDoc(path);
  const int pages = doc ? DDDocGetNumPages(doc) : -1;
  if (doc)
    DDDocClose(doc);
  return pages;
}

// The started program with a shown frame; body gets the alerts, a folder
// for the test's files and the frame.
template <class Body> void runWithFrame(Body body)
{
  started_app::run([&] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSFrameController* frame = started_app::showFrame(delegate);
    body(alerts, files, frame);
  });
}

} // namespace portfolio_tab
