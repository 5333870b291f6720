// Closing a window of the started program that holds two documents: the
// question names what each button closes, and "Close Current Tab" keeps the
// window with the other document.
#include "AppDelegate.h"
#include "Dialog/YSAlertSink.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "StartedApp.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

TEST(FrameCloseEndToEnd, TheQuestionNamesItsButtonsAndCloseCurrentTabKeepsTheWindow)
{
  started_app::run([] {
    // Alerts go through this sink as dialogs, which is what lets the runner below answer the
    // question. It is taken out again at the end of the run.
    DVInstallAlertSink(&YSAlertSink::shared());
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 1000, 700);
    QTemporaryDir files;
    for (const char* name : {"one.pdf", "two.pdf"}) {
      const std::string path = files.filePath(QLatin1String(name)).toStdString();
      tessarin::test::makePdf(path, 1);
      ASSERT_NE(started_app::openDocument(path), nullptr) << name;
    }
    ASSERT_EQ(frame->numDocs(), 2);

    // Filled by reference while the question is open, so it is declared before the runner that
    // holds the step.
    QStringList captions;
    viewer_test::ScriptedModalRunner runner;
    runner.steps.push_back(
        {QStringLiteral("YSAlertDlg"), [&](QDialog& dialog) {
           QAbstractButton* closeTab = nullptr;
           for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
             // The search returns children at any depth, hidden ones too. What is left after this
             // are the buttons with a caption that the user can press; a check box is passed over
             // as checkable.
             if (!button->isVisible() || button->text().isEmpty() || button->isCheckable())
               continue;
             captions << button->text();
             if (button->text() == QStringLiteral("Close Current Tab"))
               closeTab = button;
           }
           started_app::keepGrab(&dialog, "frame_close_question.png");
           // The click ends the question, so it waits until all captions are collected and the
           // picture is taken.
           if (closeTab)
             QTest::mouseClick(closeTab, Qt::LeftButton);
         }});
    // The question runs inside this call, so the step above has done its work by the time it
    // returns.
    frame->window()->close();
    started_app::settle();
    EXPECT_EQ(runner.ran, 1) << "the question came up";
    // The buttons come in the order of the object tree, so they are sorted to compare without
    // regard to layout: "Close All" precedes "Close Current Tab" because A sorts before C.
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Cancel"), QStringLiteral("Close All"),
                                     QStringLiteral("Close Current Tab")}));
    EXPECT_TRUE(frame->window()->isVisible()) << "the window stays";
    EXPECT_EQ(frame->numDocs(), 1) << "only the current tab went";
    DVInstallAlertSink(nullptr);
  });
}
