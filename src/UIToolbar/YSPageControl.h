// A page control that shows page/count in one editable field between a
// previous and a next button; whoever places it supplies the buttons and
// the field.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "UIToolbar/YSPageStepControl.h"

#include <QPointer>

class YSPageTextField : public KeyboardNavigationTextField {
  Q_OBJECT

public:
  using KeyboardNavigationTextField::KeyboardNavigationTextField;
};

class YSPageControl : public YSPageStepControl {
  Q_OBJECT

public:
  using YSPageStepControl::YSPageStepControl;

  // The buttons step the page; the field's end of editing goes to the page.
  void setParts(QAbstractButton* prev, QAbstractButton* next, YSPageTextField* field);
  YSPageTextField* editPage() const { return editPage_; }
  void controlTextDidEndEditing();

protected:
  void validateTexts(bool inRange) override;
  QList<QWidget*> controls() const override;

private:
  QPointer<YSPageTextField> editPage_;
};
