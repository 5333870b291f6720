// The path bar: one link button per folder from the root to the current
// folder. When the path does not fit, the deepest names shorten first, the
// first that can keep more takes the room left, and when even the shortest
// titles do not fit every button shrinks in proportion.
#pragma once

#include <QWidget>

#include <vector>

class LinkButton;
class PackageData;
class PortfolioCmdDelegate;

// The widths of buttons with those full and shortest widths in a bar that
// wide, each followed by a gap of interval.
std::vector<float> FolderPathWidths(float width, const std::vector<float>& full,
                                    const std::vector<float>& shortest, float interval);

class FolderPathView : public QWidget {
  Q_OBJECT

public:
  static constexpr float kInterval = 1.0f;
  static constexpr int kFontPoints = 14;

  explicit FolderPathView(QWidget* parent = nullptr);

  void initialize(PortfolioCmdDelegate* delegate);
  // Rebuilds the buttons from the model's current folder.
  void updateView();
  // Places and titles the shown buttons for the bar's width.
  void layoutButtons();
  // The button's title for that width.
  static void updateDispText(LinkButton* button, float width);
  static QSizeF getTextSize(const QFont& font, const QString& text);

  float btnMinNeed() const { return btnMinNeed_; }
  float btnTotalNeed() const { return btnTotalNeed_; }
  QList<LinkButton*> buttons() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnClickNode(LinkButton* button);
  void updateButtonWidth(LinkButton* button, float width);

  PortfolioCmdDelegate* mDelegate_ = nullptr;
  PackageData* mData_ = nullptr;
  float btnMinNeed_ = 0;
  float btnTotalNeed_ = 0;
};
