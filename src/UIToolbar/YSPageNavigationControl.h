// The frame tool bar's page item: previous button, page field, page-count
// label, next button. The frame tool bar writes the texts; typed text goes
// to the page-string signal while one is connected, which resolves page
// labels.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "UIToolbar/YSPageStepControl.h"

#include <QLabel>

class QToolButton;

// A field whose text sits vertically centred, without a focus ring.
class YSVerticalCenteredTextField : public KeyboardNavigationTextField {
  Q_OBJECT

public:
  explicit YSVerticalCenteredTextField(QWidget* parent = nullptr);
};

// A label whose text greys while it is disabled.
class YSPageLabelTextField : public QLabel {
  Q_OBJECT

public:
  explicit YSPageLabelTextField(QWidget* parent = nullptr);
  void setEnabled(bool enabled);
};

class YSPageNavigationControl : public YSPageStepControl {
  Q_OBJECT

public:
  explicit YSPageNavigationControl(int height, QWidget* parent = nullptr);

  YSVerticalCenteredTextField* editPage() const { return editPage_; }
  YSPageLabelTextField* labelPage() const { return labelPage_; }
  // Whether the user is editing the page field.
  bool currentEditor() const;
  // The page field was confirmed.
  void gotoPageAction();

signals:
  // Sent when the page field is confirmed, in place of parsing its text,
  // while connected.
  void actionGoToPageString(YSPageStepControl* control);

protected:
  void validateTexts(bool inRange) override;
  QList<QWidget*> controls() const override;

private:
  YSVerticalCenteredTextField* editPage_ = nullptr;
  YSPageLabelTextField* labelPage_ = nullptr;
};
