// The format column of a document pane: a scroll view of the theme's
// format width, scrolling the pane's stack of format panels vertically
// only.
#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;
class YSFormatClipView;

class YSFormatViewController : public QObject {
  Q_OBJECT

public:
  explicit YSFormatViewController(QObject* parent = nullptr);
  // Deletes the scroll view when it has no parent to do so.
  ~YSFormatViewController() override;

  // The scroll view, built on first access.
  QScrollArea* view();
  YSFormatClipView* clipView() const { return clipView_; }
  // Makes view the scrolled content unless it already is; the previous
  // content is handed back to its owner, not deleted.
  void setFormatView(QWidget* view);
  QWidget* formatView() const;

private:
  void loadView();

  QPointer<QScrollArea> scrollView_;
  YSFormatClipView* clipView_ = nullptr;
};
