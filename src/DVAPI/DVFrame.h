// What the viewer layer asks of frame windows (a window with its tool bar
// and document tabs) and of the list of frames. The window frame
// implements both and installs the list at start-up.
#pragma once

#include <folvane/notify.h>

#include <cstdint>
#include <vector>

class QWidget;

class DVFrame {
public:
  virtual ~DVFrame() = default;
  virtual QWidget* window() const = 0;
  virtual DVDoc currentDocument() const = 0;
  virtual int32_t numDocs() const = 0;
  // Tabs of the client view in order; 0 when there is no client view.
  virtual int32_t numTabs() const = 0;
  // Null for a tab without a document.
  virtual DVDoc documentAt(int32_t tab) const = 0;
  // The document full-screen mode.
  virtual bool isDoingFullScreen() const = 0;
  virtual void togglePDFFullScreen() = 0;
  virtual void syncExitFullScreen() = 0;
  virtual void closeCurrentTab() = 0;
};

class DVFrameList {
public:
  virtual ~DVFrameList() = default;
  virtual DVFrame* activeFrame() const = 0;
  // Every frame in the order of the application's window list.
  virtual std::vector<DVFrame*> frames() const = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVFrameList* DVInstallFrameList(DVFrameList* list);
DVFrameList* DVCurrentFrameList();

// Null when there is no frame list or no active frame.
DVFrame* DVActiveFrame();
// The frame whose window is window, or null.
DVFrame* DVFrameForWindow(const QWidget* window);
