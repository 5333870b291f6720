/*
 * Paints one tab, reports clicks to a delegate and starts the tab's drag. It stores neither
 * document nor index: doc() looks up the button's place in its bar and asks the bar's host, so it
 * needs a button that the bar has taken in. Selection and hover are two flags that decide the fill
 * and whether the close button shows. While selected, the tab also writes the window title and the
 * lock state when its title or selection changes.
 */
#include "UITabbar/YSTabButton.h"

#include "Common/LifetimeLog.h"
#include "Common/LocalizedString.h"
#include "Document/YSFrameDocument.h"
#include "UITabbar/YSCloseButton.h"
#include "UITabbar/YSSecureButton.h"
#include "UITabbar/YSTabBar.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSElidedLabel.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The product's name on this platform.
const char kFallbackAppTitle[] = "Vestrail Tessarin for Linux";
// Label insets and the gap before the close button.
constexpr int kLeading = 10;
constexpr int kTrailing = 6;
constexpr int kGap = 5;
constexpr int kCloseSide = 16;

// Fills each "%@" of format in turn with the next argument.
QString fillFormat(QString format, const QStringList& args)
{
  // from moves past each inserted argument, so a "%@" inside a title is not taken for a
  // placeholder: "%@ (%@)" with "a%@" and "X" gives "a%@ (X)". Arguments left over are dropped.
  qsizetype from = 0;
  for (const QString& arg : args) {
    const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
    if (at < 0)
      break;
    format.replace(at, 2, arg);
    from = at + arg.size();
  }
  return format;
}

} // namespace

YSTabButton::YSTabButton(const QSizeF& size, QWidget* parent)
    : ViewWithFocusRing(parent), base_(qRound(size.width()), qRound(size.height()))
{
  setFixedHeight(base_.height());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
  // Reached with Tab; a click leaves the keys with the pages it shows.
  setFocusPolicy(Qt::TabFocus);

  auto* stack = new QWidget;
  auto* layout = new QHBoxLayout(stack);
  layout->setContentsMargins(kLeading, 0, kTrailing, 0);
  layout->setSpacing(kGap);
  label_ = new YSElidedLabel(QStringLiteral(" "), Qt::ElideMiddle);
  close_ = new YSCloseButton(QSizeF(kCloseSide, kCloseSide));
  connect(close_, &QAbstractButton::clicked, this, [this] { close(); });
  layout->addWidget(label_, 1);
  layout->addWidget(close_);
  addOnlySubView(stack);
  applySelectedLook();
  validateCloseButton();
}

YSTabButton::~YSTabButton()
{
  qCDebug(lcLifetime, "YSTabButton is being deallocated");
}

QSize YSTabButton::sizeHint() const
{
  // As wide as the title needs, between the base width and twice that.
  const int need = kLeading + label_->fontMetrics().horizontalAdvance(label_->text()) + kGap +
                   kCloseSide + kTrailing;
  // With a base width of 100, a text 40 wide needs 10 + 40 + 5 + 16 + 6 = 77 and gets 100; one 250
  // wide needs 287 and gets 200. The close button's room is counted even while it is hidden, so
  // hovering does not change the width.
  return QSize(qBound(base_.width(), need, 2 * base_.width()), base_.height());
}

QSize YSTabButton::minimumSizeHint() const
{
  // Equal to the size hint, so that too many tabs overflow the strip and scroll instead of being
  // squeezed.
  return sizeHint();
}

void YSTabButton::applySelectedLook()
{
  // The unselected colour is read from the application, as the label's own palette may still hold
  // the black set here.
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, _bSelected
                                             ? QColor(Qt::black)
                                             : QApplication::palette().color(QPalette::WindowText));
  label_->setPalette(palette);
}

void YSTabButton::setIsSelected(bool selected)
{
  if (selected == _bSelected)
    return;
  _bSelected = selected;
  applySelectedLook();
  update();
  validateFrameTitle();
  validateCloseButton();
}

QString YSTabButton::title() const
{
  return label_ ? label_->text() : QString();
}

void YSTabButton::setTitle(const QString& title)
{
  // Only a null title is replaced; an empty one is shown as it is. The text is set first because
  // sizeHint() and validateFrameTitle() read it back from the label.
  label_->setText(title.isNull() ? QStringLiteral(" ") : title);
  setToolTip(title);
  updateGeometry();
  validateFrameTitle();
}

YSFrameDocument* YSTabButton::doc() const
{
  YSTabBar* bar = tabBar();
  YSTabBarHost* client = bar ? bar->host() : nullptr;
  if (!client)
    return nullptr;
  // The list holds non-const pointers, so the cast serves the search alone. The index is looked up
  // on each call because tabs can move.
  const qsizetype index = bar->tabButtons().indexOf(const_cast<YSTabButton*>(this));
  return index < 0 ? nullptr : client->documentAt(static_cast<int>(index));
}

void YSTabButton::updateTitle()
{
  YSFrameDocument* document = doc();
  if (!document)
    return;
  // Not null here, since doc() has just found the document through this host.
  YSTabBarHost* client = tabBar()->host();
  const QString text = document->getTabTitle(client->getDocViewController(document));
  if (text.isNull())
    setTitle(QString());
  else if (text != title())
    setTitle(text);
}

void YSTabButton::select()
{
  if (tabDelegate_)
    tabDelegate_->tabSelect(this);
}

void YSTabButton::close()
{
  if (tabDelegate_)
    tabDelegate_->tabClose(this);
}

void YSTabButton::validateCloseButton()
{
  // setCloseState() only stores its flag, so a change shows after the next call of this method.
  close_->setVisible(!_bHideClose && (_bSelected || _bMouseIn));
}

void YSTabButton::validateFrameTitle()
{
  YSTabBar* bar = tabBar();
  QWidget* frameWindow = bar && bar->host() ? bar->host()->titleWindow() : nullptr;
  // Only the selected tab may go on, or a background tab with a new title would overwrite the
  // window's title and lock.
  if (!frameWindow || !_bSelected)
    return;
  const QString name = QApplication::applicationDisplayName();
  const QString text = title();
  YSFrameDocument* document = doc();
  QString base = text;
  if (!text.isEmpty() && document && document->isCloudDrive())
    base = fillFormat(LocalizedString::Lookup(QStringLiteral("ids_opened_from_cloud_title_fmt")),
                      {text, document->cloudName()});
  // "Plan.pdf" with the display name "Viewer" gives "Plan.pdf - Viewer"; an empty title leaves
  // just the name.
  QString windowTitle;
  if (!text.isEmpty())
    windowTitle = base + QStringLiteral(" - ") +
                  (name.isEmpty() ? QString::fromLatin1(kFallbackAppTitle) : name);
  else
    windowTitle = name.isEmpty() ? QString::fromLatin1(kFallbackAppTitle) : name;
  frameWindow->setWindowTitle(windowTitle);
  // A tab without a document counts as not secured, which hides the lock.
  if (YSSecureButton* secure = bar->secureButton())
    secure->setIsSecured(document && document->isSecured());
}

QMimeData* YSTabButton::dragMimeData() const
{
  YSFrameDocument* document = doc();
  if (!document)
    return nullptr;
  // The caller takes ownership; mouseMoveEvent() hands it on to the QDrag.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kTabFileType), document->filePath().toUtf8());
  data->setData(QString::fromLatin1(kTabTitleType), title().toUtf8());
  return data;
}

QPixmap YSTabButton::dragPixmap()
{
  // isHidden() reads the button's own state, whether or not its parents are on screen, so it can
  // be put back exactly.
  const bool closeWasHidden = close_->isHidden();
  close_->hide();
  // Sized in device pixels to stay sharp: 100 x 26 at ratio 2 makes 200 x 52.
  QPixmap picture(size() * devicePixelRatioF());
  picture.setDevicePixelRatio(devicePixelRatioF());
  picture.fill(Qt::transparent);
  {
    // Grabbed while the close button is hidden. The inner scope ends the painter before the
    // picture is returned.
    QPixmap tab = grab();
    QPainter painter(&picture);
    painter.setOpacity(0.6);
    painter.drawPixmap(0, 0, tab);
  }
  close_->setHidden(closeWasHidden);
  return picture;
}

void YSTabButton::paintEvent(QPaintEvent*)
{
  const YSNamedColor& fill = _bSelected  ? YSColor::tabBtnSelectedColor()
                             : _bMouseIn ? YSColor::tabBtnHighlightColor()
                                         : YSColor::tabBtnColor();
  QPainter painter(this);
  painter.fillRect(rect(), fill.resolve(this));
}

void YSTabButton::mousePressEvent(QMouseEvent* event)
{
  lastMovePos_ = event->globalPosition();
  ViewWithFocusRing::mousePressEvent(event);
}

void YSTabButton::mouseMoveEvent(QMouseEvent* event)
{
  // Measured from the last press or move event, so a slow drag starts once a single step passes 2:
  // (3, 0) starts it, (2, 2) does not.
  const QPointF delta = event->globalPosition() - lastMovePos_;
  lastMovePos_ = event->globalPosition();
  if (!(event->buttons() & Qt::LeftButton))
    return;
  // A small twitch of a click is no drag.
  if (qAbs(delta.x()) <= 2 && qAbs(delta.y()) <= 2)
    return;
  QMimeData* data = dragMimeData();
  if (!data)
    return;
  // The drag takes over the data and picture, and Qt deletes the drag object itself.
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(dragPixmap());
  // Runs until the drop. The bar moves the tab meanwhile, so the result is not needed.
  drag->exec(Qt::MoveAction);
}

void YSTabButton::mouseReleaseEvent(QMouseEvent* event)
{
  // Returns with the event still accepted, so a middle click does not reach the bar.
  if (event->button() == Qt::MiddleButton) {
    close();
    return;
  }
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    select();
  // Passed on so that the bar sees right and Control clicks.
  event->ignore();
}

void YSTabButton::enterEvent(QEnterEvent* event)
{
  // Set first, as both the repaint and the close button check read it.
  _bMouseIn = true;
  update();
  validateCloseButton();
  ViewWithFocusRing::enterEvent(event);
}

void YSTabButton::leaveEvent(QEvent* event)
{
  _bMouseIn = false;
  update();
  validateCloseButton();
  ViewWithFocusRing::leaveEvent(event);
}

void YSTabButton::keyPressEvent(QKeyEvent* event)
{
  // Space selects whatever modifiers are held.
  if (event->key() == Qt::Key_Space) {
    select();
    return;
  }
  ViewWithFocusRing::keyPressEvent(event);
}

YSTabBar* YSTabButton::tabBar() const
{
  // Null once the bar is deleted, since tabBar_ is a QPointer.
  return tabBar_.data();
}

void YSTabButton::setTabBar(YSTabBar* bar)
{
  tabBar_ = bar;
}
