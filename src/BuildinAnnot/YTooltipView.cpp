/*
 * Keeps one shared tooltip window, sizes it to its text and paints it by hand. CreateToolTip makes
 * the window and installs it; ShowToolTip and HideToolTip forward to it and do nothing while there
 * is none. The member show builds the strings, measures them and sizes the window; paintEvent
 * later steps down through the same stored heights, so the spacing in both has to change together.
 * On Wayland the strings go to QToolTip instead and the window is not shown.
 */
#include "BuildinAnnot/YTooltipView.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Owned by this class: set by CreateToolTip, deleted and cleared by DestroyToolTip.
YTooltipView* gToolTip = nullptr;

constexpr double kTextWidth = 600;
constexpr int kMaxLines = 32;

QFont textFont()
{
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(12);
  return font;
}

QFont boldFont()
{
  QFont font = textFont();
  font.setBold(true);
  return font;
}

// Measured in the bold font because paintEvent draws the title, status and reply lines in it.
QSizeF lineSize(const QString& text)
{
  const QFontMetricsF metrics(boldFont());
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// Wayland places no top-level window where a client asks.
bool placesWindows()
{
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

YTooltipView::YTooltipView() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("commentTooltip"));
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 153));
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  resize(10, 10);
}

bool YTooltipView::CreateToolTip()
{
  if (gToolTip)
    return true;
  gToolTip = new YTooltipView;
  YSInstallCommentTooltip(gToolTip);
  return true;
}

void YTooltipView::DestroyToolTip()
{
  if (!gToolTip)
    return;
  // Another tooltip may have been installed since, so only our own is taken out, and before the
  // delete, so that no pointer to a deleted window stays installed.
  if (YSCurrentCommentTooltip() == gToolTip)
    YSInstallCommentTooltip(nullptr);
  delete gToolTip;
  gToolTip = nullptr;
}

YTooltipView* YTooltipView::sharedToolTip()
{
  return gToolTip;
}

void YTooltipView::ShowToolTip(const QString& author, const QString& text, const QString& status,
                               int32_t replyCount, QPoint pos)
{
  if (gToolTip)
    gToolTip->show(author, text, status, replyCount, pos);
}

void YTooltipView::HideToolTip()
{
  if (gToolTip)
    gToolTip->hide();
}

QSizeF YTooltipView::calculateTextSize(const QString& text, double maxWidth, bool checkLimit)
{
  if (text.isEmpty())
    return {0, 0};
  // One line more than is shown, so that comparing the two heights tells whether the text goes on
  // past the limit.
  const int maxLines = checkLimit ? kMaxLines + 1 : kMaxLines;
  double width = 0;
  double height = 0;
  int lines = 0;
  // Paragraph by paragraph, as the text system lays out line breaks.
  const QStringList paragraphs = QString(text)
                                     .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                     .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                     .split(QLatin1Char('\n'));
  for (const QString& paragraph : paragraphs) {
    if (lines >= maxLines)
      break;
    QTextLayout layout(paragraph, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The count runs on across paragraphs, and an empty paragraph still takes a line.
    while (lines < maxLines) {
      QTextLine line = layout.createLine();
      if (!line.isValid())
        break;
      line.setLineWidth(maxWidth);
      line.setPosition(QPointF(0, height));
      width = std::max(width, line.naturalTextWidth());
      height += line.height();
      ++lines;
    }
    layout.endLayout();
  }
  return {std::ceil(width), std::ceil(height)};
}

void YTooltipView::show(const QString& author, const QString& text, const QString& state,
                        int32_t replyCount, QPoint pos)
{
  // An author alone does not bring up the window; the strings and the window stay as they were.
  if (text.isEmpty() && state.isEmpty() && replyCount == 0)
    return;
  if (DVAppModalWindowIsOpen())
    return;
  double width = 10;
  double height = 0;
  double gap = 0;
  // The gap is 0 before the first line and 5 from then on: two lines of height 16 give 16 + 5 + 16
  // = 37. It is the room in which paintEvent draws the separator.
  auto addLine = [&](const QString& line, double* lineHeight) {
    const QSizeF size = lineSize(line);
    *lineHeight = size.height();
    width = std::max(width, size.width());
    height += gap + size.height();
    gap = 5;
  };
  mTitleHeight_ = mStatusHeight_ = mReplyHeight_ = 0;
  strTitle_.clear();
  strStatus_.clear();
  strReplies_.clear();
  strText_.clear();
  if (!author.isEmpty()) {
    strTitle_ = LocalizedString::Lookup(QStringLiteral("IDS_TIP_AUTHOR")) + author;
    addLine(strTitle_, &mTitleHeight_);
  }
  if (!state.isEmpty()) {
    strStatus_ = LocalizedString::Lookup(QStringLiteral("IDS_TIP_REVIEW_STATE")) + state;
    addLine(strStatus_, &mStatusHeight_);
  }
  if (replyCount >= 1) {
    strReplies_ = LocalizedString::Lookup(QStringLiteral("IDS_TIP_REPLY_COUNT")) +
                  QString::number(replyCount);
    addLine(strReplies_, &mReplyHeight_);
  }
  mLimitHeight_ = mTextHeight_ = 0;
  if (!text.isEmpty()) {
    strText_ = text;
    const QSizeF used = calculateTextSize(text, kTextWidth, false);
    const QSizeF limit = calculateTextSize(text, kTextWidth, true);
    mLimitHeight_ = limit.height() - used.height();
    mTextHeight_ = used.height() + 5;
    width = std::max(width, used.width());
    height += mLimitHeight_ + gap + mTextHeight_;
  }
  // The strings are already set here, so the accessors work on this path too; QToolTip gets the
  // whole text, without the line limit.
  if (!placesWindows()) {
    QStringList lines;
    for (const QString* part : {&strTitle_, &strStatus_, &strReplies_, &strText_}) {
      if (!part->isEmpty())
        lines.append(*part);
    }
    QToolTip::showText(pos + QPoint(2, 2), lines.join(QLatin1Char('\n')));
    return;
  }
  setGeometry(pos.x() + 2, pos.y() + 2, int(std::ceil(width + 4)), int(std::ceil(height)));
  QWidget::show();
  raise();
  // For a window already visible, showing it again does not repaint it with the new strings.
  update();
}

void YTooltipView::hide()
{
  if (!placesWindows())
    QToolTip::hideText();
  QWidget::hide();
}

void YTooltipView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 2));
  double y = 0;
  const QFont bold = boldFont();
  const QFontMetricsF boldMetrics(bold);
  auto drawLine = [&](const QString& line, double lineHeight) {
    if (line.isEmpty())
      return;
    painter.setFont(bold);
    painter.drawText(QPointF(2, y + boldMetrics.ascent()), line);
    y += lineHeight;
    painter.drawLine(QPointF(3, y + 2), QPointF(width() - 6, y + 2));
    y += 5;
  };
  drawLine(strTitle_, mTitleHeight_);
  drawLine(strStatus_, mStatusHeight_);
  drawLine(strReplies_, mReplyHeight_);
  if (!strText_.isEmpty()) {
    painter.setFont(textFont());
    // The rectangle is as high as the measured lines, so text below it is clipped.
    painter.drawText(QRectF(2, y, kTextWidth, mTextHeight_ - 5),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, strText_);
    y += mTextHeight_;
  }
  if (mLimitHeight_ > 0) {
    // y lies 5 past the text, the margin counted in mTextHeight_, so the band begins right below
    // the last line shown.
    const QRectF band(2, y - 5, width() - 2, mLimitHeight_);
    painter.fillRect(band, QColor(255, 255, 153));
    painter.setFont(bold);
    painter.drawText(QPointF(2, band.top() + boldMetrics.ascent()), QStringLiteral("..."));
  }
}
