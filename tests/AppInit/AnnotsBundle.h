// The started program with the annotation services bundle in its plug-ins
// folder: a document shown at 100 % in a frame of its own, points of its
// pages in the page view's viewport, clicks on them, and a sink that
// counts alerts.
#pragma once

#include "StartedApp.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace annots_test {

// Every alert is counted and answered with its first button.
struct Notes final : DVAlertSink {
  Notes() : previous(DVInstallAlertSink(this)) {}
  ~Notes() override { DVInstallAlertSink(previous); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    messages << request.message;
    return 1;
  }
  DVAlertSink* previous;
  QStringList messages;
};

inline void settle()
{
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
}

// Start-up loads the plug-ins of the build, where the bundle lies.
class BundleTest : public testing::Test {
protected:
  void SetUp() override { AppSetPluginsFolder(QStringLiteral(ANNOTS_PLUGINS_DIR)); }
  void TearDown() override { AppSetPluginsFolder(QString()); }
};

struct Shown {
  YSDoc* doc = nullptr;
  DVPageView view = nullptr;
  QAbstractScrollArea* area = nullptr;
};

// Opens the file and shows its first page at 100 % with the mouse in the
// view.
inline void show(Shown& s, const std::string& file)
{
  s.doc = started_app::openDocument(file);
  ASSERT_NE(s.doc, nullptr);
  QWidget* window = s.doc->frameWindow();
  ASSERT_NE(window, nullptr);
  window->resize(900, 900);
  window->show();
  QApplication::setActiveWindow(window);
  s.view = DVDocGetPageView(s.doc->dvDoc());
  s.area = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(s.view));
  ASSERT_NE(s.area, nullptr);
  DVPageViewZoomTo(s.view, 0, FloatToDUFixed(1.0));
  DVPageViewGoTo(s.view, 0);
  settle();
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), s.area->mapToGlobal(QPointF(1, 1)));
  QCoreApplication::sendEvent(s.area, &enter);
}

// The annotation at index of the page's list.
inline DDAnnot annotAt(DDDoc doc, int32_t page, int32_t index)
{
  DDPage p = DDDocAcquirePage(doc, page);
  const DDAnnot annot = DDPageGetAnnot(p, index);
  DDPageRelease(p);
  return annot;
}

// The annotation's Contents as text; empty when it is no string.
inline QString contentsText(DDAnnot annot)
{
  const DabObj value = DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("Contents"));
  return DabObjGetType(value) == DAB_T_STRING ? NSStringFromCosString(value) : QString();
}

// A point of a page in the viewport, through the page's own rotation.
inline QPoint onViewport(const Shown& s, int32_t page, double x, double y)
{
  const int32_t previous = DVPageViewSetPageNum(s.view, page);
  const _t_DUFixedPoint point{FloatToDUFixed(float(x)), FloatToDUFixed(float(y))};
  float vx = 0, vy = 0;
  DVPageViewPointToView(s.view, &point, &vx, &vy);
  DVPageViewSetPageNum(s.view, previous);
  const QPointF screen = DVPageViewToImpl(s.view)->viewPointToScreen(QPointF(vx, vy));
  return s.area->viewport()->mapFromGlobal(screen.toPoint());
}

inline void goTo(Shown& s, int32_t page)
{
  DVPageViewGoTo(s.view, page);
  settle();
}

// A press and a release at one point; the release comes from a timer, as
// the press may track the mouse until then.
inline void click(Shown& s, QPoint at)
{
  QWidget* viewport = s.area->viewport();
  QTimer::singleShot(0, viewport, [viewport, at] {
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  });
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
  settle();
}

inline void clickOnPage(Shown& s, int32_t page, double x, double y)
{
  click(s, onViewport(s, page, x, y));
}

} // namespace annots_test
