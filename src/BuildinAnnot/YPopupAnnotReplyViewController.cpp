/*
 * Shows one reply as a card inside a note window and keeps its number and reply count current. The
 * widget paints the card and turns mouse input into an edit or the page view's context menu, while
 * the controller builds the contents and answers changes. onCreateWithParent has to come first, as
 * it sets the link to the note and builds the view; onCloseWithParent undoes both. In between,
 * added and removed pop-ups lead to a new count or number, and the button selects the reply in the
 * "Comments" panel.
 */
#include "BuildinAnnot/YPopupAnnotReplyViewController.h"

#include "BuildinAnnot/YPopupAnnotView.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/EngineFrame.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVSelectionDoc.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

YPopupAnnotReplyView::YPopupAnnotReplyView(QWidget* parent) : QWidget(parent)
{
  setMouseTracking(true);
}

// Scales red, green and blue by 0.82 and keeps the alpha: white at 255 becomes about 209. White
// also stands in when the controller is gone.
QColor YPopupAnnotReplyView::borderColor() const
{
  const QColor color = controller_ ? controller_->annotColor() : QColor(Qt::white);
  return QColor::fromRgbF(color.redF() * 0.82f, color.greenF() * 0.82f, color.blueF() * 0.82f,
                          color.alphaF());
}

void YPopupAnnotReplyView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QColor color = controller_ ? controller_->annotColor() : QColor(Qt::white);
  const QRectF bounds = rect();
  painter.fillRect(bounds, color);
  // Paints the border by overlap: a darker rectangle one pixel short of the right and bottom
  // edges, then the note colour moved by one pixel both ways. In a 100 by 50 card this leaves a
  // dark line in row 0 and column 0, so only the top and left show a border.
  const QRectF inner(bounds.x(), bounds.y(), bounds.width() - 1.0, bounds.height() - 1.0);
  painter.fillRect(inner, borderColor());
  painter.fillRect(inner.translated(1.0, 1.0), color);
}

void YPopupAnnotReplyView::showRightMenu(QPoint point)
{
  if (!controller_ || !controller_->pageView() || !parentWidget())
    return;
  QWidget* host = window();
  YPopupAnnotViewController* root = controller_->rootPopupController();
  QWidget* note = root ? root->view() : nullptr;
  if (!note || !note->parentWidget() || !host)
    return;
  // Goes from this view up to the window, down to the note's parent, and then adds the view
  // origin. With the card at (10, 40) in the window, the parent at (0, 20) and an origin of (100,
  // 200), a click at (5, 5) becomes (15, 45), (15, 25) and finally (115, 225).
  const QPointF viewPoint = QPointF(note->parentWidget()->mapFrom(host, mapTo(host, point))) +
                            YPopupMgr::viewOrigin(controller_->pageView());
  YuPopupRightClick(controller_->pageView(), controller_->popupAnnot(), viewPoint);
}

void YPopupAnnotReplyView::mousePressEvent(QMouseEvent* event)
{
  if (!controller_) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Qt reports the Control key as Meta on macOS, so this is the Control-click that stands for a
  // right click there. It is tested before the plain left click, which would start an edit.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier)) {
    showRightMenu(event->position().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton)
    controller_->beginEditContent();
}

void YPopupAnnotReplyView::contextMenuEvent(QContextMenuEvent* event)
{
  showRightMenu(event->pos());
  // Accepting keeps the event from going on to the parent widget, which could answer the same
  // click again.
  event->accept();
}

YPopupAnnotReplyViewController::YPopupAnnotReplyViewController(DDAnnot popup, DVPageView pageView)
    : YPopupAnnotBaseViewController(popup, pageView)
{}

void YPopupAnnotReplyViewController::loadView()
{
  auto* root = new YPopupAnnotReplyView;
  root->setObjectName(QStringLiteral("replySection"));
  root->setController(this);
  view_ = root;
  stackView_ = root;
  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  stackLayout_ = column;
  // Has to run before the layout lines below, which use the title bar, separator label and text
  // view it makes.
  makeHeader(root);
  titleSepLabel_->hide();
  column->addWidget(titleBar_);
  column->insertWidget(1, contentEdit_);
  contentEdit_->setContentsMargins(2, 0, 2, 0);

  bottomBar_ = new QWidget(root);
  bottomBar_->setObjectName(QStringLiteral("bottomBar"));
  auto* row = new QHBoxLayout(bottomBar_);
  row->setContentsMargins(2, 0, 2, 2);
  row->addStretch(1);
  repliesBtn_ = new QPushButton(bottomBar_);
  repliesBtn_->setObjectName(QStringLiteral("repliesButton"));
  repliesBtn_->setFlat(true);
  // A click on the button leaves the keyboard focus where it is, so it does not end an edit in
  // progress.
  repliesBtn_->setFocusPolicy(Qt::NoFocus);
  QFont font = repliesBtn_->font();
  font.setUnderline(true);
  repliesBtn_->setFont(font);
  connect(repliesBtn_, &QPushButton::clicked, this,
          &YPopupAnnotReplyViewController::repliesButtonAction);
  row->addWidget(repliesBtn_);
  column->addWidget(bottomBar_);

  viewDidLoad();
  // Counts the replies now, which also decides whether the bottom bar shows at first. It needs the
  // bar and button made above.
  updateNumReplies(-1);
}

void YPopupAnnotReplyViewController::onCreateWithParent(YPopupAnnotViewController* parent)
{
  parent_ = parent;
  loadView();
  if (QWidget* stack = parent->stackView()) {
    view_->setParent(stack);
    if (auto* layout = qobject_cast<QVBoxLayout*>(stack->layout())) {
      layout->addWidget(view_);
    }
    view_->setContentsMargins(3, 0, 6, 0);
    // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
    view_->show();
  }
  // The number comes from the note's list of replies and goes into a label, so both parent_ and
  // the loaded view are needed by now.
  updateSubjextLabel();
}

void YPopupAnnotReplyViewController::onCloseWithParent(YPopupAnnotViewController*)
{
  if (view_) {
    if (QWidget* stack = view_->parentWidget()) {
      if (QLayout* layout = stack->layout())
        layout->removeWidget(view_);
    }
    view_->hide();
    // Without a parent the view is no longer deleted along with the note's stack.
    view_->setParent(nullptr);
  }
  parent_ = nullptr;
}

// Being linked to a note is not enough: the note must also name this very controller for the
// annotation, so one that has been replaced counts as no longer valid.
bool YPopupAnnotReplyViewController::checkValid() const
{
  return parent_ && parent_->getReplyControllerByAnnot(annot_) == this;
}

void YPopupAnnotReplyViewController::close()
{
  // The text is saved when its edit ends, and by the note window on close.
  if (parent_)
    parent_->closeReplyWithController(this);
}

// The count is stored even before the view is loaded. Zero hides the whole bar, 1 takes the
// singular text, and 4 takes the other format with "4" filled in.
void YPopupAnnotReplyViewController::updateNumReplies(int32_t count)
{
  if (count < 0) {
    count = 0;
    CallInEngineFrame([&] { count = YuGetNumReplyAnnots(annot_, 1); });
  }
  numReplies_ = count;
  if (!bottomBar_)
    return;
  bottomBar_->setVisible(count != 0);
  if (count != 0)
    repliesBtn_->setText(
        YSLocalizedFormat(count == 1 ? "IDS_POPUP_REPLY_FORMAT_1" : "IDS_POPUP_REPLY_FORMAT_N",
                          {QString::number(count)}));
}

void YPopupAnnotReplyViewController::updateSubjextLabel()
{
  // Indexes start at 0 and the shown numbers at 1, so index 2 reads as 3. A reply that is not in
  // the note's list gives -1 and keeps its present label.
  const int index = parent_ ? parent_->indexOfReply(this) : -1;
  if (index < 0 || !subjectLabel_)
    return;
  subjectLabel_->setText(
      YSLocalizedFormat("ids_popup_reply_n_format", {QString::number(index + 1)}));
}

void YPopupAnnotReplyViewController::updateCtrlColors()
{
  // The base class goes first because the button then copies the title label's text colour.
  YPopupAnnotBaseViewController::updateCtrlColors();
  if (!repliesBtn_ || !titleLabel_)
    return;
  QPalette palette = repliesBtn_->palette();
  palette.setColor(QPalette::ButtonText, titleLabel_->palette().color(QPalette::WindowText));
  repliesBtn_->setPalette(palette);
  if (view_)
    view_->update();
}

// Recounts when the new pop-up's annotation is a reply to this one, rather than adding one to the
// stored count.
void YPopupAnnotReplyViewController::onDidAddPopupAnnot(DDAnnot popup)
{
  bool mine = false;
  CallInEngineFrame([&] {
    const DDAnnot parent = YuGetPopupParent(popup, 0);
    mine = DDAnnotIsValid(parent) && YuIsReplyOfAnnot(annot_, parent, 1);
  });
  if (mine)
    updateNumReplies(-1);
}

// A removed reply to this annotation changes the count here, while a removed reply to the note can
// shift this card's own number: when the first of three goes, the second becomes 1.
void YPopupAnnotReplyViewController::onDidRemovePopupAnnot(DDAnnot popup)
{
  bool mine = false;
  bool sibling = false;
  CallInEngineFrame([&] {
    const DDAnnot parent = YuGetPopupParent(popup, 0);
    if (!DDAnnotIsValid(parent))
      return;
    mine = YuIsReplyOfAnnot(annot_, parent, 1);
    sibling = !mine && parent_ && YuIsReplyOfAnnot(parent_->annot(), parent, 0);
  });
  if (mine)
    QMetaObject::invokeMethod(
        this, [this] { updateNumReplies(-1); }, Qt::QueuedConnection);
  else if (sibling)
    QMetaObject::invokeMethod(
        this, [this] { updateSubjextLabel(); }, Qt::QueuedConnection);
}

// pageView() is null once the page view is gone, and selectReplyAnnot then returns at once.
void YPopupAnnotReplyViewController::repliesButtonAction()
{
  selectReplyAnnot(annot_, pageView());
}

void selectReplyAnnot(DDAnnot annot, DVPageView pageView)
{
  if (!pageView)
    return;
  const DVDoc doc = DVPageViewToImpl(pageView)->doc();
  if (!doc)
    return;
  // The panel is brought up before the selection is set, and it opens even when no selection can
  // be made from the annotation.
  DVDocShowNavigationPanel(doc, DUAtomFromString("Comments"), 1);
  const int32_t page = DVPageViewGetVisibleAnnotPage(pageView, annot);
  DVAuthSelect selection = DVAuthSelectCreateFromAnnot(doc, annot, page);
  if (selection)
    DVDocSetSelection(doc, DUAtomFromString("Authoring"), selection, 1);
}
