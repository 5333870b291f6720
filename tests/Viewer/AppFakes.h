// Fakes of the document registry and the frames for the application
// object's tests.
#pragma once

#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVFrame.h"

#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace viewer_test {

// Documents are plain addresses: each fake document is one of these.
inline DVDoc FakeDoc(int n)
{
  // The addresses of a static array are distinct, non-null and the same on each call, so they can
  // serve as handles and map keys. The index must be 0 to 31, and the handles must not be used as
  // real documents, since there is only a char behind them.
  static char docs[32];
  return reinterpret_cast<DVDoc>(&docs[n]);
}

class FakeFrame final : public DVFrame {
public:
  QWidget* window() const override { return window_.get(); }
  DVDoc currentDocument() const override { return current; }
  int32_t numDocs() const override { return static_cast<int32_t>(tabs.size()); }
  int32_t numTabs() const override { return static_cast<int32_t>(tabs.size()); }
  // A tab out of range throws std::out_of_range; a negative one turns into a huge index and throws
  // too.
  DVDoc documentAt(int32_t tab) const override { return tabs.at(static_cast<size_t>(tab)); }
  bool isDoingFullScreen() const override { return fullScreen; }
  void togglePDFFullScreen() override
  {
    ++toggles;
    fullScreen = !fullScreen;
  }
  // Counted even when the frame is not in full screen, so a test can tell a needless call from
  // none.
  void syncExitFullScreen() override
  {
    ++exits;
    fullScreen = false;
  }
  void closeCurrentTab() override { ++closedTabs; }

  std::vector<DVDoc> tabs;
  DVDoc current = nullptr;
  bool fullScreen = false;
  int toggles = 0, exits = 0, closedTabs = 0;

private:
  // A real widget, so a QApplication must exist before a frame is created.
  std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
};

class FakeFrameList final : public DVFrameList {
public:
  // Installing returns the list that was there before, and the destructor puts it back. Nested
  // fakes must therefore be destroyed in reverse order, or a destroyed one could be installed
  // again.
  FakeFrameList() : previous_(DVInstallFrameList(this)) {}
  ~FakeFrameList() override { DVInstallFrameList(previous_); }
  DVFrame* activeFrame() const override { return active; }
  std::vector<DVFrame*> frames() const override { return list; }

  DVFrame* active = nullptr;
  std::vector<DVFrame*> list;

private:
  DVFrameList* previous_;
};

// Installs itself for its lifetime in the same way as the frame list. The current document, the
// list and the maps are independent, so a test has to keep them consistent itself.
class FakeRegistry final : public DVDocumentRegistry {
public:
  FakeRegistry() : previous_(DVInstallDocumentRegistry(this)) {}
  ~FakeRegistry() override { DVInstallDocumentRegistry(previous_); }
  DVDoc currentDocument() const override { return current; }
  int32_t numDocs() const override { return static_cast<int32_t>(docs.size()); }
  DVDoc documentAt(int32_t index) const override { return docs.at(static_cast<size_t>(index)); }
  QString filePath(DVDoc doc) const override
  {
    // Looked up with find because the method is const and operator[] would add an entry. An
    // unknown document gives a null string.
    auto it = paths.find(doc);
    return it == paths.end() ? QString() : it->second;
  }
  DVDoc packageDocOf(DVDoc doc) const override
  {
    auto it = packages.find(doc);
    return it == packages.end() ? nullptr : it->second;
  }
  DVDoc hostingPackageOf(DVDoc doc) const override
  {
    auto it = hosts.find(doc);
    return it == hosts.end() ? nullptr : it->second;
  }

  DVDoc current = nullptr;
  std::vector<DVDoc> docs;
  std::map<DVDoc, QString> paths;
  std::map<DVDoc, DVDoc> packages; // portfolio tab -> its package document
  std::map<DVDoc, DVDoc> hosts;    // member -> portfolio tab

private:
  DVDocumentRegistry* previous_;
};

} // namespace viewer_test
