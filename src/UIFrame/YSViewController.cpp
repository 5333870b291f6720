/*
 * Builds a view on demand and deletes it with the controller, unless the view was already
 * destroyed elsewhere.
 */
#include "UIFrame/YSViewController.h"

#include <QWidget>

YSViewController::YSViewController(QObject* parent) : QObject(parent) {}

YSViewController::~YSViewController()
{
  delete view_.data();
}

QWidget* YSViewController::view()
{
  if (!view_)
    view_ = loadView();
  return view_.data();
}

bool YSViewController::performKeyEquivalent(QKeyEvent*)
{
  return false;
}
