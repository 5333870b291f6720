// Links in the started program with the annotation services bundle loaded
// from its plug-ins folder: clicks follow explicit and named destinations,
// both lines of a two-line link and a link on a turned page, Back returns,
// web links ask the opener, a web address in the text opens where no link
// lies over it, bad targets give one note; the cursor and tooltip say where
// a link goes. Without the bundle a click does nothing.
#include "AnnotsBundle.h"

#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVTool.h"
#include "Fixtures.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

constexpr int32_t kCursorPointingHand = 1201;

// Page 0 holds the links; the named place is on page 1 (shown as page 2),
// the explicit one on page 2 (page 3); page 3 is turned a quarter.
std::string writeLinks(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  int page[4];
  for (int& p : page)
    p = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const std::string p1 = ref(page[1]);
  const std::string p2 = ref(page[2]);
  const std::string annots[] = {
      // explicit GoTo to page 3, top at 500
      "/Rect [50 700 200 730] /A << /S /GoTo /D [" + p2 + " /XYZ 100 500 0] >>",
      // named destination
      "/Rect [50 650 200 680] /Dest (chapter)",
      // two lines: the end of one line and the start of the next
      "/Rect [50 500 400 600] /Dest [" + p2 +
          " /Fit] /QuadPoints [300 590 400 590 300 570 400 570 50 530 150 530 50 510 150 510]",
      "/Rect [50 400 200 430] /A << /S /URI /URI (http://example.com/x) >>",
      "/Rect [50 300 200 330] /A << /S /GoTo /D [998 /Fit] >>",
      // hidden, and of no size
      "/Rect [300 400 400 430] /F 2 /Dest [" + p2 + " /Fit]",
      "/Rect [300 300 300 330] /Dest [" + p2 + " /Fit]",
      // over the text line
      "/Rect [55 195 250 235] /Dest [" + p2 + " /Fit]",
      "/Rect [400 650 500 680] /Dest 5",
      "/Rect [400 700 500 730] /Dest (nowhere)",
      "/Rect [400 400 500 430] /A << /S /Launch /F (other.pdf) >>",
      "/Rect [400 300 500 330] /A << /S /Launch /F (run.sh) >>",
      // over the start of a web address in the text
      "/Rect [55 110 120 140] /Dest [" + p2 + " /Fit]",
  };
  std::string refs;
  for (const std::string& body : annots)
    refs += ref(w.add("<< /Type /Annot /Subtype /Link /Border [0 0 0] " + body + " >>")) + " ";
  const int turned = w.add("<< /Type /Annot /Subtype /Link /Rect [100 600 200 650] /Dest [" + p1 +
                           " /XYZ 0 400 0] >>");
  const int text = w.addStream("", "BT /F1 24 Tf 60 205 Td (select me here) Tj ET "
                                   "BT /F1 14 Tf 60 120 Td (www.example.org/docs) Tj ET");
  const std::string font =
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  const std::string box = "/MediaBox [0 0 612 792] /Parent " + ref(pages);
  w.set(page[0], "<< /Type /Page " + box + " " + font + " /Contents " + ref(text) + " /Annots [" +
                     refs + "] >>");
  w.set(page[1], "<< /Type /Page " + box + " >>");
  w.set(page[2], "<< /Type /Page " + box + " >>");
  w.set(page[3], "<< /Type /Page " + box + " /Rotate 90 /Annots [" + ref(turned) + "] >>");
  w.set(pages, "<< /Type /Pages /Count 4 /Kids [" + ref(page[0]) + " " + p1 + " " + p2 + " " +
                   ref(page[3]) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) +
                     " /Names << /Dests << /Names [(chapter) [" + p1 + " /XYZ 0 400 0]] >> >> >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

class OpenedUrls : public QObject {
  Q_OBJECT
public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
  QStringList opened;
public slots:
  void open(const QUrl& url) { opened << url.toString(); }
};

struct Links : Shown {
  QTemporaryDir files;
};

void show(Links& s)
{
  show(s, writeLinks(s.files.filePath("links.pdf")));
}

int32_t currentPage(const Shown& s)
{
  return DVPageViewGetCurPageNo(s.view);
}

QString tooltipAt(Shown& s, QPoint at)
{
  QTest::mouseMove(s.area->viewport(), at);
  settle();
  return s.area->viewport()->toolTip();
}

bool handCursor()
{
  return DVSysGetCursor() == DVSysGetStandardCursor(kCursorPointingHand);
}

class LinkAnnotsEndToEnd : public BundleTest {};

TEST_F(LinkAnnotsEndToEnd, ClicksFollowEveryKindOfLinkAndBackReturns)
{
  started_app::run([] {
    Notes notes;
    OpenedUrls urls;
    Links s;
    show(s);
    ASSERT_FALSE(HasFailure());

    // Each case: where to click on which page, where it lands.
    const struct {
      const char* name;
      int32_t page;
      double x, y;
      int32_t lands;
    } follows[] = {
        {"explicit destination", 0, 100, 715, 2},  {"named destination", 0, 100, 665, 1},
        {"first line of two", 0, 350, 580, 2},     {"second line of two", 0, 100, 520, 2},
        {"link on a turned page", 3, 150, 625, 1},
    };
    for (const auto& c : follows) {
      goTo(s, c.page);
      clickOnPage(s, c.page, c.x, c.y);
      EXPECT_EQ(currentPage(s), c.lands) << c.name;
      DVPageViewGoBack(s.view);
      settle();
      EXPECT_EQ(currentPage(s), c.page) << c.name << ": Back returns";
    }
    EXPECT_TRUE(notes.messages.isEmpty()) << notes.messages.join(u'|').toStdString();

    // The explicit destination puts its top at the top of the view.
    goTo(s, 0);
    clickOnPage(s, 0, 100, 715);
    const QPoint top = onViewport(s, 2, 100, 500);
    EXPECT_NEAR(top.y(), 0, 30);

    // Between the two lines, and on hidden or empty links, nothing.
    const struct {
      const char* name;
      double x, y;
    } still[] = {{"between the lines", 220, 550},
                 {"hidden", 350, 415},
                 {"of no size", 300, 315},
                 {"beside the links", 560, 760}};
    for (const auto& c : still) {
      goTo(s, 0);
      clickOnPage(s, 0, c.x, c.y);
      EXPECT_EQ(currentPage(s), 0) << c.name;
    }
    EXPECT_TRUE(notes.messages.isEmpty());

    goTo(s, 0);
    clickOnPage(s, 0, 100, 415);
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://example.com/x")});
    EXPECT_EQ(currentPage(s), 0);

    // A web address in the text opens where no link annotation lies over
    // it; where one does, the annotation wins.
    urls.opened.clear();
    goTo(s, 0);
    clickOnPage(s, 0, 80, 125);
    EXPECT_EQ(currentPage(s), 2);
    EXPECT_TRUE(urls.opened.isEmpty());
    goTo(s, 0);
    clickOnPage(s, 0, 170, 125);
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://www.example.org/docs")});
    EXPECT_EQ(currentPage(s), 0);

    // Bad targets: one short note each, saying what is wrong, and the view
    // stays.
    const struct {
      const char* name;
      double x, y;
      const char* says;
    } bad[] = {{"page 999", 100, 315, "page 999"},
               {"malformed", 450, 665, "cannot be read"},
               {"unknown name", 450, 715, "\"nowhere\""},
               {"missing launch target", 450, 415, "other.pdf\" could not be opened"},
               {"program as launch target", 450, 315, "\"run.sh\" cannot be opened"}};
    tessarin::test::writeFileBytes(s.files.filePath("run.sh").toStdString(), "#!/bin/sh\n");
    for (const auto& c : bad) {
      notes.messages.clear();
      goTo(s, 0);
      clickOnPage(s, 0, c.x, c.y);
      EXPECT_EQ(currentPage(s), 0) << c.name;
      ASSERT_EQ(notes.messages.size(), 1) << c.name;
      EXPECT_TRUE(notes.messages[0].contains(QString::fromUtf8(c.says)))
          << notes.messages[0].toStdString();
    }
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(LinkAnnotsEndToEnd, PressHighlightsADragOffDoesNotFollowAndReturnFollowsTheFocus)
{
  started_app::run([] {
    Links s;
    show(s);
    ASSERT_FALSE(HasFailure());
    goTo(s, 0);
    QWidget* viewport = s.area->viewport();
    const QPoint on = onViewport(s, 0, 100, 715);
    const QPoint off = onViewport(s, 0, 560, 760);
    QColor pressed;
    QTimer::singleShot(0, viewport, [&] {
      // Inverted while the button is down: white paper shows black.
      pressed = viewport->grab().toImage().pixelColor(on);
      QTest::mouseMove(viewport, off);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, off);
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, on);
    settle();
    EXPECT_EQ(pressed, QColor(Qt::black));
    EXPECT_EQ(viewport->grab().toImage().pixelColor(on), QColor(Qt::white)) << "drawn no more";
    EXPECT_EQ(currentPage(s), 0) << "released off the link";

    const DDDoc pd = DVDocGetDDDoc(s.doc->dvDoc());
    DDPage page = DDDocAcquirePage(pd, 0);
    const DDAnnot named = DDPageGetAnnot(page, 1);
    DDPageRelease(page);
    s.area->setFocus();
    ASSERT_TRUE(DVPageViewSetFocusAnnot(s.view, named, nullptr));
    QTest::keyClick(s.area, Qt::Key_Return);
    settle();
    EXPECT_EQ(currentPage(s), 1);
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(LinkAnnotsEndToEnd, CursorAndTooltipSayWhereEachLinkGoes)
{
  started_app::run([] {
    Links s;
    show(s);
    ASSERT_FALSE(HasFailure());
    goTo(s, 0);
    const struct {
      const char* name;
      double x, y;
      const char* tooltip;
    } cases[] = {
        {"explicit", 100, 715, "Go to page 3"},    {"named", 100, 665, "Go to page 2"},
        {"web", 100, 415, "http://example.com/x"}, {"second line", 100, 520, "Go to page 3"},
        {"launch", 450, 415, "other.pdf"},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(tooltipAt(s, onViewport(s, 0, c.x, c.y)).toStdString(), c.tooltip) << c.name;
      EXPECT_TRUE(handCursor()) << c.name;
    }
    for (const auto& off : {std::pair{220.0, 550.0}, std::pair{560.0, 760.0}}) {
      EXPECT_TRUE(tooltipAt(s, onViewport(s, 0, off.first, off.second)).isEmpty());
      EXPECT_FALSE(handCursor());
    }
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(LinkAnnotsEndToEnd, WithTheSelectToolADragSelectsTextAndAClickFollows)
{
  started_app::run([] {
    Links s;
    show(s);
    ASSERT_FALSE(HasFailure());
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    goTo(s, 0);
    const QPoint from = onViewport(s, 0, 62, 210);
    const QPoint to = onViewport(s, 0, 200, 210);
    QWidget* viewport = s.area->viewport();
    QTimer::singleShot(0, viewport, [&] {
      QCursor::setPos(viewport->mapToGlobal(to));
      QTest::mouseMove(viewport, to);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    settle();
    EXPECT_EQ(currentPage(s), 0) << "a drag does not follow";
    EXPECT_NE(DVDocGetSelection(s.doc->dvDoc()), nullptr) << "a drag selects text";

    DVDocClearSelection(s.doc->dvDoc(), 1);
    click(s, from);
    EXPECT_EQ(currentPage(s), 2) << "a click follows";
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(LinkAnnotsEndToEnd, WithoutTheBundleAClickDoesNothingAndNothingFails)
{
  const QTemporaryDir none;
  const QString empty = none.path() + QStringLiteral("/plug_ins");
  QDir().mkpath(empty);
  AppSetPluginsFolder(empty);
  started_app::run([] {
    Notes notes;
    Links s;
    show(s);
    ASSERT_FALSE(HasFailure());
    goTo(s, 0);
    clickOnPage(s, 0, 100, 715);
    clickOnPage(s, 0, 100, 315);
    EXPECT_EQ(currentPage(s), 0);
    EXPECT_TRUE(notes.messages.isEmpty());
    EXPECT_EQ(DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Annot"), 1), nullptr);
    YSDocumentController::shared().closeAll();
  });
}

} // namespace

#include "link_annots_e2e_test.moc"
