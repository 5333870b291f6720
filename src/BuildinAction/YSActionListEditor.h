// The common body of the pages that edit the action lists of selected
// objects: a pop-up of action types with Add, an outline of the actions,
// Up, Down, Edit and Delete, and a 0.2 s timer that fits the outline's
// column while the page is shown. Subclasses say what the buttons do.
#pragma once

#include <QStringList>
#include <QWidget>

#include <initializer_list>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class QLabel;
class QLayout;
class QTimer;
class QTreeView;
class YSActionOutlineModel;

class YSActionListEditor : public QWidget {
  Q_OBJECT

public:
  static constexpr int kTickMs = 200;

  // topRow, when given, goes above the type pop-up. The page's layout is a
  // QVBoxLayout that subclasses may add to.
  YSActionListEditor(const QString& objectName, QLayout* topRow, QWidget* parent);
  ~YSActionListEditor() override;

  virtual void addClicked() = 0;
  virtual void delClicked() = 0;
  virtual void editClicked() = 0;
  virtual void moveAction(bool up) = 0;
  virtual void updateButtonState() = 0;
  void upClicked() { moveAction(true); }
  void downClicked() { moveAction(false); }
  // Refits the column when rows came or went since the last tick.
  void updateTimerMethod();

  bool isEnabled() const { return enabled_; }
  const QStringList& types() const { return types_; }
  KeyboardNavigationComboBox* popupActions() const { return popupActions_; }
  QTreeView* outlineActions() const { return outlineActions_; }
  YSActionOutlineModel* model() const { return model_; }
  KeyboardNavigationButton* btnAdd() const { return btnAdd_; }
  KeyboardNavigationButton* btnDel() const { return btnDel_; }
  KeyboardNavigationButton* btnEdit() const { return btnEdit_; }
  KeyboardNavigationButton* btnUp() const { return btnUp_; }
  KeyboardNavigationButton* btnDown() const { return btnDown_; }
  QTimer* timer() const { return timer_; }

protected:
  // Every control of the page, and the extra ones of a subclass.
  void enableControls(bool enabled, std::initializer_list<QWidget*> extra = {});
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  bool enabled_ = false;
  bool bNeedUpdate = false;
  QLabel* labelSelAction_ = nullptr;
  QLabel* labelDoAction_ = nullptr;
  KeyboardNavigationComboBox* popupActions_ = nullptr;
  QTreeView* outlineActions_ = nullptr;
  YSActionOutlineModel* model_ = nullptr;
  KeyboardNavigationButton* btnAdd_ = nullptr;
  KeyboardNavigationButton* btnDel_ = nullptr;
  KeyboardNavigationButton* btnEdit_ = nullptr;
  KeyboardNavigationButton* btnUp_ = nullptr;
  KeyboardNavigationButton* btnDown_ = nullptr;
  QStringList types_;
  QTimer* timer_ = nullptr;
};
