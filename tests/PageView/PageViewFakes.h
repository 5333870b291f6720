// Fakes around a page view: a document of given page sizes, the keyboard
// and mouse state, the active tool, the document selection, and recording
// procedure registry and annotation handlers that log into one event list.
#pragma once

#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDocHost.h"
#include "Document/YSPageViewDoc.h"
#include "LayoutFakes.h"
#include "PageView/YSAnnotHandlerHook.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewProcs.h"
#include "Viewer/DocApiFakes.h"

#include <folvane/dd.h>

#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarin::test {

// Every recorded call, in order: "procs click 1", "tool click", ...
extern std::vector<std::string> gEvents;

// A page-view document over an engine document; the viewer layer reads
// the engine document through its viewer document.
class EngineViewDoc : public YSPageViewDoc {
public:
  explicit EngineViewDoc(DDDoc doc) : doc_(doc) { viewerDoc_.pd = doc; }
  DVDoc dvDoc() const override { return DVDocFromImpl(&viewerDoc_); }
  DDDoc pdDoc() const override { return doc_; }

private:
  DDDoc doc_;
  mutable viewer_test::FakeDocument viewerDoc_;
};

// An engine document with its own word finder and caret flag.
class TextDoc : public EngineViewDoc {
public:
  explicit TextDoc(DDDoc doc)
      : EngineViewDoc(doc), finder_(DDDocCreateWordFinderUCS(doc, 0, 4, nullptr))
  {}
  ~TextDoc() override { DDWordFinderDestroy(finder_); }
  DDWordFinder wordFinder() override { return finder_; }
  bool isCaretShown() const override { return caretShown; }
  void showCaret(bool show) override { caretShown = show; }
  bool caretShown = false;

private:
  DDWordFinder finder_;
};

class FakeDoc : public YSPageViewDoc {
public:
  explicit FakeDoc(std::vector<FakePage> pages) : pages_(std::move(pages)) {}
  DVDoc dvDoc() const override;
  DDDoc pdDoc() const override { return nullptr; }
  std::unique_ptr<YSPageSource> makePageSource() override;
  bool lockViewHistory(bool on) override;
  void onActivateView(YSPageView* view) override { activeView = view; }

  YSPageView* activeView = nullptr;
  bool historyLocked = false;

private:
  std::vector<FakePage> pages_;
  // Without an engine document.
  mutable viewer_test::FakeDocument viewerDoc_;
};

class FakeInput : public DVInputState {
public:
  FakeInput() { DVSetInputState(this); }
  ~FakeInput() override { DVSetInputState(nullptr); }
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  Qt::MouseButtons buttons = Qt::NoButton;
};

// Keeps one active tool for every document; records clears of the
// selection.
class FakeDocHosts : public DVToolDocHost, public DVSelectionDocHost {
public:
  FakeDocHosts();
  ~FakeDocHosts() override;
  DDDoc pdDoc(DVDoc) const override { return nullptr; }
  _t_DVTool* activeTool(DVDoc) const override { return tool; }
  _t_DVTool* lastActiveTool(DVDoc) const override { return tool; }
  void setActiveTool(DVDoc, _t_DVTool* t) override { tool = t; }
  void setLastActiveTool(DVDoc, _t_DVTool*) override {}

  DUAtom selectionType(DVDoc) const override { return DUAtom(-1); }
  void* selectionData(DVDoc) const override { return nullptr; }
  void* selection(DVDoc) const override { return nullptr; }
  DUBool setSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool addToSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool removeFromSelection(DVDoc, DUAtom, void*, DUBool) override { return 0; }
  DUBool clearSelection(DVDoc, DUBool) override;
  DUBool deleteSelection(DVDoc) override { return 0; }
  void copySelection(DVDoc) override {}
  void enumSelection(DVDoc, void*, void*) override {}
  void doSelectionProperties(DVDoc) override {}
  void showSelection(DVDoc) override {}
  void enumPageRanges(DVDoc, void*, void*) override {}

  _t_DVTool* tool = nullptr;

private:
  DVToolDocHost* previousTools_;
  DVSelectionDocHost* previousSelection_;
};

// A tool of the given type whose click, right click and cursor procedures
// log and answer `answer`.
_t_DVTool makeRecordingTool(const char* type);
extern bool gToolAnswers;
extern bool gToolRaises;

class RecordingProcs : public YSPageViewProcs {
public:
  RecordingProcs() { previous_ = YSInstallPageViewProcs(this); }
  ~RecordingProcs() override { YSInstallPageViewProcs(previous_); }
  bool doClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo) override;
  bool doRightClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo) override;
  bool doAdjustCursor(DVPageView view, int32_t x, int32_t y) override;
  void doAddContextMenu(DUAtom menuType, void* menu, void* menuData) override;
  void* newMenu(const char* name) override;
  void* getPageMenu(DVDoc doc) override;
  void releaseMenu(void* menu) override;

  bool answer = false;
  int lastX = 0, lastY = 0, lastFlags = 0, lastClickNo = 0;
  int64_t logicalPageSeen = -1;

private:
  YSPageViewProcs* previous_;
  int menuToken_ = 0;
};

class RecordingAnnots : public YSAnnotHandlerHook {
public:
  RecordingAnnots() { previous_ = YSInstallAnnotHandlerHook(this); }
  ~RecordingAnnots() override { YSInstallAnnotHandlerHook(previous_); }
  bool doClick(DVPageView, int32_t, int32_t, int32_t, int32_t) override;
  bool doRightClick(DVPageView, int32_t, int32_t, int32_t, int32_t) override;
  bool adjustCursor(DVPageView, int32_t, int32_t, DDAnnot* annot) override;
  bool isValid(DDAnnot annot) override { return annot.a != 0; }
  void cursorExit(DDAnnot, DVPageView) override { gEvents.push_back("annot exit"); }
  void cursorEnter(DDAnnot, DVPageView) override { gEvents.push_back("annot enter"); }

  bool answer = false;
  bool raises = false;

private:
  YSAnnotHandlerHook* previous_;
};

// A page view at a chosen backing scale, with its drawing pass open to
// tests.
class ScaledView : public YSPageView {
public:
  using YSPageView::drawRect;
  using YSPageView::YSPageView;
  double scaleFactor() const override { return scale; }
  double scale = 1.0;
};

// A page view over a fake document, sized and shown.
struct ViewHarness {
  explicit ViewHarness(std::vector<FakePage> pages, int width = 800, int height = 600);
  ~ViewHarness();
  // Lays out in a mode and zoom type (and fixed zoom).
  void layOut(int16_t mode, int32_t zoomType, double zoom = 1.0);
  YSPageLayout& layout() { return *view->getPageLayout(); }
  // Viewport point of a view point.
  QPointF at(QPointF viewPoint) const { return viewPoint - view->clientRect().topLeft(); }
  // The centre of a page, as a viewport point.
  QPointF pageCentre(int64_t page);

  void press(QPointF pos, Qt::MouseButton button = Qt::LeftButton, uint64_t time = 1000);
  void doubleClick(QPointF pos, Qt::MouseButton button = Qt::LeftButton, uint64_t time = 1100);
  void release(QPointF pos, Qt::MouseButton button = Qt::LeftButton, uint64_t time = 1050);
  void move(QPointF pos, Qt::MouseButtons buttons);
  void wheel(int angleY, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  FakePrefs prefs;
  FakeDoc doc;
  std::unique_ptr<QWidget> host;
  YSPageView* view = nullptr;
};

} // namespace tessarin::test
