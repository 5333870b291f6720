// A row of segments, each with an image or a label, a tool tip and a tag.
// Momentary segments only report clicks; select-one segments keep at most
// one selected, and the owner may leave none selected.
#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

class YSSegmentedControl : public QWidget {
  Q_OBJECT

public:
  enum Tracking { SelectOne = 0, Momentary = 2 };

  explicit YSSegmentedControl(Tracking tracking, QWidget* parent = nullptr);

  void addSegment(const QImage& image, const QString& label, int tag);
  int segmentCount() const { return static_cast<int>(segments_.size()); }
  QToolButton* segment(int index) const { return segments_.value(index); }
  int tagForSegment(int index) const;
  // The segment of that tag, or -1.
  int segmentForTag(int tag) const;
  void setToolTip(int index, const QString& tip);
  // Replaces the image only when its name differs.
  void setImage(int index, const QImage& image, const QString& name);
  QString imageName(int index) const;
  void setSegmentEnabled(int index, bool enabled);
  // -1 when none.
  int selectedSegment() const;
  void setSelected(int index, bool selected);

signals:
  // The segment that was clicked; select-one segments are selected first.
  void segmentClicked(int index);

private:
  Tracking tracking_;
  QList<QToolButton*> segments_;
};
