// A frame window made for one test, with the frame's outside procedures
// replaced by counters.
#pragma once

#include "FrameFakes.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSFrameViewController.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace frame_test {

// Builds a frame with its window and client before each test and tears them down while the fake
// documents and registry still exist. Members are destroyed only after TearDown, in reverse order,
// so docs goes before the log its documents write to.
class FrameTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Installed before the frame is made, so calls during creation count too. Tests compare with a
    // value read beforehand, not with zero.
    YSFrameHooks::validateToolBar.install([this](YSFrameController*) { ++validations; });
    frame = YSFrameController::create();
    window = frame->window();
    client = frame->frameViewController()->clientViewController();
  }

  void TearDown() override
  {
    // Null when the test has already destroyed the window, and deleting null does nothing.
    delete window.data();
    // Runs pending deleteLater calls now, before the documents they may refer to are destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What the frame tests install, taken away again.
    YSFrameHooks::validateToolBar.take();
    YSFrameHooks::canPrintDocument.take();
    YSFrameHooks::printDocument.take();
    YSFrameHooks::showDocumentProperties.take();
  }

  // The reference survives later calls, because docs holds pointers and growing it does not move
  // the documents.
  FakeDoc& makeDoc(const QString& name, const QString& path = QString())
  {
    docs.push_back(std::make_unique<FakeDoc>(name, &log, path));
    docs.back()->client = client;
    return *docs.back();
  }

  QStringList titles() const
  {
    QStringList list;
    for (YSTabButton* button : client->tabBar()->tabButtons())
      list.append(button->label()->text());
    return list;
  }

  QStringList log;
  int validations = 0;
  FakeRegistry registry;
  std::vector<std::unique_ptr<FakeDoc>> docs;
  YSFrameController* frame = nullptr;
  QPointer<QWidget> window;
  YSClientViewController* client = nullptr;
};

} // namespace frame_test
