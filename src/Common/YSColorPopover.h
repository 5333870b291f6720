// The palette pop-up of a colour button: the palette and a button that
// opens the colour panel. It closes when the user clicks elsewhere.
#pragma once

#include <QPointer>
#include <QWidget>

class YSColorButton;
class YSColorPopoverViewController;

class YSColorPopover : public QWidget {
  Q_OBJECT

public:
  explicit YSColorPopover(YSColorButton* colorButton);
  ~YSColorPopover() override;

  YSColorButton* colorButton() const { return colorButton_; }
  YSColorPopoverViewController* contentViewController() const { return content_; }
  // Shows the pop-up below the button's bounds.
  void showRelativeToButton();

private:
  QPointer<YSColorButton> colorButton_;
  YSColorPopoverViewController* content_ = nullptr;
};
