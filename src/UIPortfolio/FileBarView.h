// A file bar: the open member's name centred between a previous and a next
// button. Parts not set are found among the children at the first layout
// with a size.
#pragma once

#include <QPointer>
#include <QWidget>

class FileBarView : public QWidget {
  Q_OBJECT

public:
  // Width of the name when there is room for it.
  static constexpr int kNameWidth = 218;

  explicit FileBarView(QWidget* parent = nullptr);

  QWidget* btnPrev() const { return btnPrev_; }
  void setBtnPrev(QWidget* view) { btnPrev_ = view; }
  QWidget* curFile() const { return curFile_; }
  void setCurFile(QWidget* view) { curFile_ = view; }
  QWidget* btnNext() const { return btnNext_; }
  void setBtnNext(QWidget* view) { btnNext_ = view; }

  // Places the three parts for the current size.
  void layoutParts();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void findParts();

  QPointer<QWidget> btnPrev_;
  QPointer<QWidget> curFile_;
  QPointer<QWidget> btnNext_;
};
