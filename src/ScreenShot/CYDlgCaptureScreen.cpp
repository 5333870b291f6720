/*
 * Hosts the capture view in a frameless top-level window and forwards calls to it. The view's
 * closeRequested closes the panel, which sends willClose and is then deleted by Qt. Calls that
 * arrive before view_ is set do nothing, or return false or an empty string.
 */
#include "ScreenShot/CYDlgCaptureScreen.h"

#include "ScreenShot/CYDlgCaptureScreenView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

CYDlgCaptureScreen::CYDlgCaptureScreen(const QImage& picture, void* doc, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  // The panel deletes itself once closed, so a pointer kept to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (screen) {
    setScreen(screen);
    setGeometry(screen->geometry());
  }
  auto* view = new CYDlgCaptureScreenView(picture, doc, this);
  view->setGeometry(rect());
  view_ = view;
  connect(view, &CYDlgCaptureScreenView::closeRequested, this, &QWidget::close);
}

CYDlgCaptureScreen::~CYDlgCaptureScreen() = default;

CYDlgCaptureScreen* CYDlgCaptureScreen::of(const QWidget* widget)
{
  // The top-level window of the widget is looked up, and the cast gives null when that window is
  // of another type.
  return widget ? qobject_cast<CYDlgCaptureScreen*>(widget->window()) : nullptr;
}

void CYDlgCaptureScreen::resizeEvent(QResizeEvent* event)
{
  if (view_)
    view_->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void CYDlgCaptureScreen::closeEvent(QCloseEvent* event)
{
  // The flag keeps a repeated close from sending the signal twice.
  if (!closing_) {
    closing_ = true;
    emit willClose();
  }
  QWidget::closeEvent(event);
}

QString CYDlgCaptureScreen::tempScreenFilePath() const
{
  return view_ ? view_->tempScreenFilePath() : QString();
}

void CYDlgCaptureScreen::moveToolbar()
{
  if (view_)
    view_->moveToolbar();
}

void CYDlgCaptureScreen::setTagMode(int32_t mode)
{
  if (view_)
    view_->setTagMode(mode);
}

void CYDlgCaptureScreen::refreshEdit()
{
  if (view_)
    view_->refreshEdit();
}

void CYDlgCaptureScreen::undo()
{
  if (view_)
    view_->undo();
}

bool CYDlgCaptureScreen::saveSelectBmp()
{
  return view_ && view_->saveSelectBmp();
}

bool CYDlgCaptureScreen::copySelectBmp()
{
  return view_ && view_->copySelectBmp();
}

bool CYDlgCaptureScreen::saveCaptureAsFile()
{
  return view_ && view_->saveCaptureAsFile();
}

void CYDlgCaptureScreen::setSelectFull()
{
  if (view_)
    view_->setSelectFull();
}
