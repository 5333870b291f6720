// A portfolio file opened in its tab over a model document, with scripted
// alerts and a folder for the files the tests add and save. The engine runs
// once per process (the portfolio model suite's set-up).
#pragma once

#include "Document/YSDoc.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarin::test {

class PortfolioEditTest : public testing::Test {
protected:
  // The portfolio p.pdf (one page, a root folder) with what edit adds,
  // opened in a tab.
  void open(const std::function<void(PortfolioFixture&)>& edit = {});
  void TearDown() override;

  // A file of the test's own folder, made with content; folders on the way
  // are made too.
  QString file(const QString& relative, const std::string& content = "x");
  QString folder(const QString& relative);
  QString path(const QString& relative) const { return dir_.filePath(relative); }

  // Drops the paths on the tab as the file manager does.
  void addFiles(const QStringList& paths, const PackageNode::Ptr& target = nullptr);
  PackageNode::Ptr node(const QString& name) const;
  // The names of folder's children (folders with a trailing "/"), sorted.
  QStringList names(const PackageNode::Ptr& folder) const;
  // The decoded content of the member under the key.
  std::string content(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  std::string initialDoc() const;
  YSDocUndoList* undos() const { return doc_->undoList(); }

  QTemporaryDir dir_;
  YSDoc* doc_ = nullptr;
  YSDocPortfolioViewController* tab_ = nullptr;
  viewer_test::ScriptedAlerts alerts_;
};

} // namespace tessarin::test
