// A browser's tool bar row: the tool bar at the left and a file bar after
// it, ending as far from the right edge as the tool bar is wide, so that a
// name centred in the file bar is centred in the row.
#pragma once

#include <QPointer>
#include <QWidget>

class FileBarView;

class FileBarViewContainer : public QWidget {
  Q_OBJECT

public:
  explicit FileBarViewContainer(QWidget* parent = nullptr);

  QWidget* toolbar() const { return toolbar_; }
  void setToolbar(QWidget* view) { toolbar_ = view; }
  FileBarView* filebar() const { return filebar_; }
  void setFilebar(FileBarView* view) { filebar_ = view; }

  void layoutParts();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QPointer<QWidget> toolbar_;
  QPointer<FileBarView> filebar_;
};
