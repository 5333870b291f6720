// The frame tool bar's zoom item: a zoom-out button, an editable list of fit
// modes and percentages, and a zoom-in button over one zoom type and value.
// Every change the user makes is announced by action(); the frame tool bar
// writes the page view's zoom back and fits the list to the layout mode.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QToolButton;

class YSZoomComboBox : public KeyboardNavigationComboBox {
  Q_OBJECT

public:
  explicit YSZoomComboBox(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

class YSZoomControl : public QWidget {
  Q_OBJECT

public:
  static constexpr int kFullListSize = 18;
  static constexpr std::array<double, 15> kZoomRatio{6400, 3200, 1600, 800, 400,  200,  150, 125,
                                                     100,  75,   50,   25,  12.5, 8.33, 6.25};

  explicit YSZoomControl(const QRect& rect, QWidget* parent = nullptr);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // The text and the step buttons from zoomValue.
  void validate();
  // Fits the list to a page layout mode.
  void updatePopupList(int mode);

  double zoomValue = 100;
  int32_t zoomType = 0;

  // The entry that shown index selects: a zoom type, or a percentage.
  struct Entry {
    std::optional<int32_t> type;
    double value = 0;
  };
  Entry entryForShownIndex(int index) const;

  YSZoomComboBox* comboZoom() const { return combo_; }
  QToolButton* zoomInButton() const { return zoomIn_; }
  QToolButton* zoomOutButton() const { return zoomOut_; }

  // The user confirmed the typed text, chose a list entry, or stepped.
  void comboBoxAction();
  void comboBoxSelectionDidChange(int index);
  void zoomin();
  void zoomout();

signals:
  // The user changed the zoom type or value.
  void action(YSZoomControl* control);

private:
  void setZoomValue(double value);
  void send();
  void step(bool in);
  QString entryText(int entry) const;
  // The current zoom as shown: "150%", or empty while disabled.
  QString zoomText() const;
  void writeZoomText();

  YSZoomComboBox* combo_ = nullptr;
  QToolButton* zoomOut_ = nullptr;
  QToolButton* zoomIn_ = nullptr;
  bool enabled_ = true;
};

// The Zoom item's width for a UI language such as "fr-CA".
int getZoomControlWidth(const QString& language);
// The same for the user's first UI language.
int getZoomControlWidth();
