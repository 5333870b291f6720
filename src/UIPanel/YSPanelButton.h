// A toggle button of the panel bar: filled in the bar's button colours, its
// image inset from the edges.
#pragma once

#include <QAbstractButton>

class YSPanelButton : public QAbstractButton {
  Q_OBJECT

public:
  YSPanelButton(const QSizeF& size, QWidget* parent = nullptr);
  ~YSPanelButton() override;

  bool isMouseIn() const { return bMouseIn; }
  void setImage(const QImage& image);
  bool hasImage() const { return !image_.isNull(); }
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return size_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QSize size_;
  QImage image_;
  bool bMouseIn = false;
};
