// The comment tooltip: one yellow window for the whole application showing
// an annotation's author, review state, reply count and text under the
// mouse. A text longer than 32 lines at 600 points ends in a band with
// "...".
#pragma once

#include "DVAPI/YSCommentTooltip.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

class YTooltipView : public QWidget, public YSCommentTooltip {
  Q_OBJECT
public:
  // Makes the window and installs it as the comment tooltip; true always.
  static bool CreateToolTip();
  static void DestroyToolTip();
  // Null before CreateToolTip and after DestroyToolTip.
  static YTooltipView* sharedToolTip();
  static void ShowToolTip(const QString& author, const QString& text, const QString& status,
                          int32_t replyCount, QPoint pos);
  static void HideToolTip();
  // The size of the text laid out at the width, in at most 32 lines (33
  // with checkLimit).
  static QSizeF calculateTextSize(const QString& text, double maxWidth, bool checkLimit);

  void show(const QString& author, const QString& text, const QString& state, int32_t replyCount,
            QPoint pos) override;
  void hide() override;

  const QString& strTitle() const { return strTitle_; }
  const QString& strText() const { return strText_; }
  const QString& strStatus() const { return strStatus_; }
  const QString& strReplies() const { return strReplies_; }
  double limitHeight() const { return mLimitHeight_; }
  double textHeight() const { return mTextHeight_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  explicit YTooltipView();

  double mTitleHeight_ = 0;
  double mStatusHeight_ = 0;
  double mReplyHeight_ = 0;
  double mTextHeight_ = 0;
  double mLimitHeight_ = 0;
  QString strTitle_;
  QString strText_;
  QString strStatus_;
  QString strReplies_;
};
