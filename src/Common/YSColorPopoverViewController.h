// The content of the palette pop-up: the palette over a "More colours"
// button.
#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class YSColorPaletteView;
class YSColorPopover;

class YSColorPopoverViewController : public QWidget {
  Q_OBJECT

public:
  explicit YSColorPopoverViewController(YSColorPopover* popover);
  ~YSColorPopoverViewController() override;

  YSColorPopover* popover() const { return popover_; }
  YSColorPaletteView* paletteView() const { return palette_; }
  QPushButton* moreColorsButton() const { return more_; }
  // Opens the colour panel for the pop-up's button and closes the pop-up.
  void moreColor();

private:
  QPointer<YSColorPopover> popover_;
  YSColorPaletteView* palette_ = nullptr;
  QPushButton* more_ = nullptr;
};
