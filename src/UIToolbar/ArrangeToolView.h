// The bar of 14 buttons that centre, align, distribute and size the objects
// of the authoring selection, shown at the foot of a document pane's format
// column. While it is on screen a 0.2 s timer keeps its buttons' enabled
// state current; the work is the authoring procedures'.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>

class YSTimer;

// A button whose image is set by name.
class ArrangeToolButton : public QToolButton {
  Q_OBJECT

public:
  using QToolButton::QToolButton;
  void setImageName(const char* name);
};

class ArrangeToolView : public QWidget {
  Q_OBJECT

public:
  static constexpr int kButtonCount = 14;

  explicit ArrangeToolView(QWidget* parent = nullptr);
  ~ArrangeToolView() override;

  // In the order of the table; each button's object name is its field name
  // ("btnCenterVert", "btnAlignLeft", ...).
  ArrangeToolButton* button(int index) const;
  ArrangeToolButton* buttonNamed(const char* name) const;

  void startTimer();
  void killTimer();
  bool isTimerRunning() const { return timer_ != nullptr; }
  // One tick: each button's enabled state from its enable procedure.
  void updateTimerMethod();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  std::array<ArrangeToolButton*, kButtonCount> buttons_{};
  std::unique_ptr<YSTimer> timer_;
};
