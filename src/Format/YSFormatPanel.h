// One format panel of a document: the panel a format handler made for one
// format type, shown by one document view controller. The record owns the
// panel while it lives.
#pragma once

#include <QPointer>

#include <cstdint>

class QObject;
class QWidget;
class YSViewController;

class YSFormatPanel {
public:
  static constexpr uint32_t kNoType = 0xFFFFFFFFu;

  YSFormatPanel() = default;
  YSFormatPanel(uint32_t type, QWidget* view, QObject* controller,
                YSViewController* docViewController);
  // Deletes the controller and the view when they are still alive.
  ~YSFormatPanel();
  YSFormatPanel(const YSFormatPanel&) = delete;
  YSFormatPanel& operator=(const YSFormatPanel&) = delete;

  uint32_t type = kNoType;
  QPointer<QWidget> view;
  // Null when the handler made a bare view.
  QPointer<QObject> controller;
  // Not owned; the document drops the records of a controller that
  // closes.
  YSViewController* docViewController = nullptr;
};
