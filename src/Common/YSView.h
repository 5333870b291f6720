// A view that fills itself with its background colour, when it has one.
#pragma once

#include "Common/YSNamedColor.h"

#include <QWidget>

#include <optional>

class YSView : public QWidget {
  Q_OBJECT

public:
  explicit YSView(QWidget* parent = nullptr);
  explicit YSView(const YSNamedColor& backgroundColor, QWidget* parent = nullptr);
  ~YSView() override;

  const std::optional<YSNamedColor>& backgroundColor() const { return backgroundColor_; }
  // Does not repaint by itself.
  void setBackgroundColor(const std::optional<YSNamedColor>& color) { backgroundColor_ = color; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<YSNamedColor> backgroundColor_;
};
