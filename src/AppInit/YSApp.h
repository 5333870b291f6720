// Class accessors over the frame windows.
#pragma once

class QWidget;
class YSFrameController;

class YSApp {
public:
  // The key window when it is a frame, else the front-most frame; null
  // when there is none.
  static QWidget* activeFrame();
  static YSFrameController* activeFrameController();
  // Frames whose window is visible or minimised.
  static int frameCount();
};
