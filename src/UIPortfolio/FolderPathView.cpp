/*
 * Shows the current folder's path as a row of link buttons. updateView() asks the delegate's
 * package data for the path, gives each button its node, its long and short titles and their
 * measured sizes, then calls layoutButtons(). That step, which also runs alone on a resize, works
 * only from the stored sizes: FolderPathWidths() shares out the width and updateDispText() picks a
 * title to match. A changed folder or name therefore shows only after updateView().
 */
#include "UIPortfolio/FolderPathView.h"

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/LinkButton.h"

#include <QFontMetricsF>

#include <cmath>

// Both lists must have the same length. Widths come back without the gaps, and an empty list gives
// an empty result.
std::vector<float> FolderPathWidths(float width, const std::vector<float>& full,
                                    const std::vector<float>& shortest, float interval)
{
  const size_t n = full.size();
  std::vector<float> widths = full;
  float fullNeed = 0;
  float minNeed = 0;
  for (size_t i = 0; i < n; ++i) {
    fullNeed += full[i];
    minNeed += shortest[i];
  }
  const float gaps = float(n) * interval;
  if (width > fullNeed + gaps)
    return widths;
  if (width > minNeed + gaps) {
    // cum[k]: buttons 0..k at full width, each with its gap.
    std::vector<float> cum(n, 0.f);
    float running = 0;
    for (size_t i = 0; i < n; ++i) {
      running += full[i] + interval;
      cum[i] = running;
    }
    float shortened = 0;
    // Works back from the deepest button and stops before button 0, which keeps its full width
    // here. For width 100, gap 1, full widths 30, 40, 50 and shortest 10, 12, 14, cum is 31, 72,
    // 123. The last button has 100 - 72 - 14 - 1 = 13 to spare and gets 27, and the others stay
    // full. The list is not empty at this point, so n - 1 cannot wrap.
    for (size_t j = n - 1; j >= 1; --j) {
      if (cum[j] + shortened <= width)
        break;
      const float rest = width - cum[j - 1] - shortest[j] - interval - shortened;
      if (rest >= 0) {
        widths[j] = std::trunc(shortest[j] + rest);
        break;
      }
      // Even the shortest title leaves too little room, so this button takes it and the one before
      // is tried next.
      widths[j] = std::trunc(shortest[j]);
      shortened += widths[j];
    }
    return widths;
  }
  // Shortest widths 10 and 10 with gaps of 1 need 22, so a bar of 11 halves them to 5 each.
  const float scale = width / (minNeed + gaps);
  for (size_t i = 0; i < n; ++i)
    widths[i] = shortest[i] * scale;
  return widths;
}

FolderPathView::FolderPathView(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("FolderPathView"));
}

void FolderPathView::initialize(PortfolioCmdDelegate* delegate)
{
  mDelegate_ = delegate;
  mData_ = delegate ? delegate->getPackageData() : nullptr;
  btnMinNeed_ = 0;
  btnTotalNeed_ = 0;
}

QSizeF FolderPathView::getTextSize(const QFont& font, const QString& text)
{
  if (text.isNull())
    return QSizeF(0, 0);
  return QFontMetricsF(font)
      .boundingRect(QRectF(0, 0, 9999, 9999), Qt::TextSingleLine, text)
      .size();
}

QList<LinkButton*> FolderPathView::buttons() const
{
  // Children come in the order they were created, which ties button i to path level i. Raising or
  // lowering a button would break that.
  return findChildren<LinkButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void FolderPathView::updateView()
{
  if (mDelegate_)
    mData_ = mDelegate_->getPackageData();
  std::vector<PackageNode::Ptr> path;
  const PackageNode::Ptr folder = mData_ ? mData_->GetCurrentFolder() : nullptr;
  if (folder)
    mData_->GetNodePath(folder, path, true);
  btnMinNeed_ = 0;
  btnTotalNeed_ = 0;
  // Buttons are reused by position and not deleted; those beyond the path's length are hidden
  // further down.
  QList<LinkButton*> existing = buttons();
  for (size_t i = 0; i < path.size(); ++i) {
    LinkButton* button = nullptr;
    if (int(i) < existing.size()) {
      button = existing[int(i)];
    } else {
      button = new LinkButton(this);
      button->initialize();
      button->setFlat(true);
      // Connected once, when the button is made. The handler reads the node at the click, so a
      // reused button opens its present folder.
      connect(button, &QPushButton::clicked, this, [this, button] { OnClickNode(button); });
      existing.push_back(button);
    }
    const PackageNode::Ptr& node = path[i];
    const QString name = node->GetName();
    const QString slash = i == 0 ? QString() : QStringLiteral("/");
    button->originalTitle = slash + name;
    // A folder "Reports" below the root becomes "/R...". An empty name gets a space, so that its
    // button still has some width.
    button->minTitle =
        name.isEmpty() ? slash + QStringLiteral(" ") : slash + name.left(1) + QStringLiteral("...");
    button->setToolTip(name);
    button->orginalSize = getTextSize(button->font(), button->originalTitle);
    button->minSize = getTextSize(button->font(), button->minTitle);
    btnMinNeed_ += float(button->minSize.width());
    btnTotalNeed_ += float(button->orginalSize.width());
    button->setNode(node);
    button->setDelegate(mDelegate_);
    // The current folder's own button is disabled, as it leads nowhere new.
    button->setEnabled(node != folder);
    button->setVisible(true);
  }
  for (int i = int(path.size()); i < existing.size(); ++i)
    existing[i]->setVisible(false);
  layoutButtons();
}

void FolderPathView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  layoutButtons();
}

void FolderPathView::layoutButtons()
{
  QList<LinkButton*> shown;
  for (LinkButton* button : buttons())
    if (!button->isHidden())
      shown.push_back(button);
  std::vector<float> full;
  std::vector<float> shortest;
  for (LinkButton* button : shown) {
    full.push_back(float(button->orginalSize.width()));
    shortest.push_back(float(button->minSize.width()));
  }
  const std::vector<float> widths = FolderPathWidths(float(width()), full, shortest, kInterval);
  const float half = float(height()) / 2;
  float x = 0;
  for (int i = 0; i < shown.size(); ++i) {
    LinkButton* button = shown[i];
    const float w = widths[size_t(i)];
    const float h = float(button->orginalSize.height());
    updateButtonWidth(button, w);
    button->setGeometry(int(x), int(half - h / 2), int(std::ceil(w)), int(std::ceil(h)));
    x += w + kInterval;
  }
}

void FolderPathView::updateButtonWidth(LinkButton* button, float width)
{
  if (float(this->width()) != width)
    updateDispText(button, width);
}

void FolderPathView::updateDispText(LinkButton* button, float width)
{
  // The half unit makes up for widths cut to whole numbers: a title of 50.3 still counts as
  // fitting in 50.
  if (button->orginalSize.width() <= width + 0.5) {
    button->setText(button->originalTitle);
    return;
  }
  if (width < button->minSize.width() + 0.5) {
    button->setText(button->minTitle);
    return;
  }
  const QString& title = button->originalTitle;
  // Drops one character at a time from the end and takes the first, so the longest, candidate that
  // fits.
  for (qsizetype k = title.size() - 1; k >= 1; --k) {
    const QString candidate = title.left(k) + QStringLiteral("...");
    if (getTextSize(button->font(), candidate).width() <= width) {
      button->setText(candidate);
      return;
    }
  }
  button->setText(button->minTitle);
}

void FolderPathView::OnClickNode(LinkButton* button)
{
  if (mDelegate_)
    mDelegate_->OpenAttachFile(button->node(), false, false);
  // Only places the present buttons again; it does not read the path anew.
  layoutButtons();
}
