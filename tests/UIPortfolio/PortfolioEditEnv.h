// A portfolio file opened in its tab over a model document, with scripted
// alerts and a folder for the files the tests add and save.
#pragma once

#include "DVAPI/DVAlertSink.h"
#include "Document/YSDoc.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tessarin::test {

// Answers alerts from a queue (0 when it runs dry) and hands back the
// queued check box states.
class ScriptedReplaceAlerts final : public DVAlertSink {
public:
  ScriptedReplaceAlerts() : previous_(DVInstallAlertSink(this)) {}
  ~ScriptedReplaceAlerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    if (!ticks.empty()) {
      request.checkBoxChecked = ticks.front();
      ticks.pop_front();
    }
    shown.push_back(request);
    if (answers.empty())
      return 0;
    const int16_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<int16_t> answers;
  std::deque<bool> ticks;
  std::vector<DVAlertRequest> shown;

private:
  DVAlertSink* previous_;
};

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
  ScriptedReplaceAlerts alerts_;
};

} // namespace tessarin::test
