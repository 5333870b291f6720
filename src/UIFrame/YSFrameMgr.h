// The frame windows: every live frame in most-recently-active order (Qt
// keeps no window order), and the list of frames this object made itself.
// It serves the viewer layer's frame list.
#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class DVFrameList;
class QKeyEvent;
class QObject;
class QWidget;
class YSFrameController;

class YSFrameMgr {
public:
  // Made on the first call, which installs the viewer's frame list.
  static YSFrameMgr& shared();
  // The chords the frame takes from any focus before menus and views.
  static bool isFrameChord(const QKeyEvent& key, const QWidget* focus);
  ~YSFrameMgr();

  // An empty frame (only its start tab) when one exists, else a new one;
  // null when none can be made.
  YSFrameController* createFrame();
  // The last frame of the window order, else of the own list.
  YSFrameController* lastFrame() const;
  bool hasMiniaturizedFrame() const;
  // Removes every occurrence; null and unknown controllers are ignored.
  void removeFrame(YSFrameController* controller);
  QList<YSFrameController*> frames() const;
  void setFrames(const QList<YSFrameController*>& frames);

  // Every live frame, most recently active first.
  QList<YSFrameController*> windows() const;
  // The frame of the active window, else the most recently active one.
  YSFrameController* activeFrame() const;
  void registerWindow(YSFrameController* controller);
  void unregisterWindow(YSFrameController* controller);
  // Moves the frame to the front of the window order.
  void frameActivated(YSFrameController* controller);

private:
  YSFrameMgr();

  QList<QPointer<YSFrameController>> frames_;
  QList<QPointer<YSFrameController>> windows_;
  std::unique_ptr<DVFrameList> viewerList_;
  QObject* keyFilter_ = nullptr;
};
