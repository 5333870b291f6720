// One tab of a YTabHeaderControl: its button shows the name, disabled and
// in the strong colour while selected, with the marker shown under it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class YButtonCellWithColor;
class YTabHeaderControl;

class YTabItemController : public QWidget {
  Q_OBJECT
public:
  YTabItemController(YTabHeaderControl* tabHeaderControl, const QString& name,
                     QWidget* parent = nullptr);

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  const QString& name() const { return name_; }
  YTabHeaderControl* tabHeaderControl() const { return tabHeaderControl_; }
  YButtonCellWithColor* tabButton() const { return tabButton_; }
  QWidget* tabSelectedHintView() const { return tabSelectedHintView_; }

  void tabButtonClicked();
  void onSelectionChanged();

private:
  bool selected_ = false;
  YButtonCellWithColor* tabButton_;
  QWidget* tabSelectedHintView_;
  QString name_;
  QPointer<YTabHeaderControl> tabHeaderControl_;
};
