// The select tool in a real page view over engine pages (words, lines,
// presses inside a selection, image clicks and drags, bands over text), and
// the image commands over the same pages: the hit test, Copy Image, Save
// Image As and Save All Images As.
#include "EngineViewHarness.h"
#include "OneDocument.h"
#include "PageViewFakes.h"
#include "ServedSelection.h"

#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/ImageRender.h"
#include "BuildinSelection/ImageSelServer.h"
#include "BuildinTool/BuildinTool.h"
#include "BuildinTool/ImageCommands.h"
#include "BuildinTool/SelectImage.h"
#include "Common/AlertSink.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/YSGlobalData.h"
#include "PageView/YSPageLayout.h"
#include "Viewer/FakeViewHost.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace tessarin::test;

namespace {

// Two lines of text at the top; a 4 x 4 image at (300, 300)-(400, 400); a
// form whose /Matrix doubles a 2 x 2 image to (110, 110)-(130, 130); an
// inline image at (400, 100)-(450, 150); and a 3000 x 3000 image at
// (300, 100)-(360, 160), first in the content.
const char* const kImagePage = "q 60 0 0 60 300 100 cm /Big Do Q\n"
                               "q 1 0 0 1 100 100 cm /Fm Do Q\n"
                               "q 100 0 0 100 300 300 cm /Im Do Q\n"
                               "q 50 0 0 50 400 100 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q\n"
                               "BT /F1 12 Tf 72 700 Td (Alpha beta gamma) Tj ET\n"
                               "BT /F1 12 Tf 72 680 Td (delta epsilon) Tj ET\n";

std::string imagePdf(const std::string& path)
{
  PdfWriter w;
  const int catalog = w.add("<< /Type /Catalog /Pages 2 0 R >>");
  w.add("<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/XObject << /Im 5 0 R /Fm 6 0 R /Big 8 0 R >> /Font << /F1 9 0 R >> >> >>");
  w.addStream("", kImagePage);
  w.addStream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8",
              std::string(48, '\x40'));
  w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 20 20] /Matrix [2 0 0 2 0 0] "
              "/Resources << /XObject << /In 7 0 R >> >>",
              "q 10 0 0 10 5 5 cm /In Do Q");
  w.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8",
              std::string(12, '\x90'));
  // qCompress puts a 4-byte length before the zlib stream.
  const QByteArray big = qCompress(QByteArray(3000 * 3000, '\x10')).mid(4);
  w.addStream("/Type /XObject /Subtype /Image /Width 3000 /Height 3000 /ColorSpace /DeviceGray "
              "/BitsPerComponent 8 /Filter /FlateDecode",
              big.toStdString());
  w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 11 0 R /Resources << "
        "/XObject << /Im 12 0 R >> >> >>");
  w.addStream("", "q 30 0 0 20 50 50 cm /Im Do Q");
  w.addStream("/Type /XObject /Subtype /Image /Width 3 /Height 5 /ColorSpace /DeviceRGB "
              "/BitsPerComponent 8",
              std::string(45, '\x20'));
  writeFileBytes(path, w.finish(catalog));
  return path;
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The text server stands in for the real one: it owns the engine text
// selection it is handed.
_t_DVDocSelectionServer textServer()
{
  _t_DVDocSelectionServer s{};
  s.size = sizeof s;
  s.GetType = [] { return atom("Text"); };
  s.LosingSelection = [](DVDoc, void* d, DUBool) {
    for (auto sel = static_cast<DDTextSelect>(d); sel;) {
      DDTextSelect next = DDTextSelectGetNext(sel);
      DDTextSelectDestroy(sel);
      sel = next;
    }
  };
  return s;
}

// Records alerts and answers them from a queue (0 when empty).
class AnsweringAlerts : public AlertSink, public DVAlertSink {
public:
  AnsweringAlerts() : previous_(InstallAlertSink(this)), previousDV_(DVInstallAlertSink(this)) {}
  ~AnsweringAlerts() override
  {
    InstallAlertSink(previous_);
    DVInstallAlertSink(previousDV_);
  }
  void alertNote(const char* message) override { shown.push_back(message ? message : ""); }
  bool alertConfirm(const char* message) override
  {
    shown.push_back(message ? message : "");
    return next() == 1;
  }
  int16_t alert(int32_t, const char* message, const char*, const char*, const char*,
                int32_t) override
  {
    shown.push_back(message ? message : "");
    return next();
  }
  int16_t runAlert(DVAlertRequest& request) override
  {
    shown.push_back(request.message.toStdString());
    return next();
  }
  std::vector<std::string> shown;
  std::vector<int16_t> answers;

private:
  int16_t next()
  {
    if (answers.empty())
      return 0;
    const int16_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  AlertSink* previous_;
  DVAlertSink* previousDV_;
};

struct Range {
  int32_t page, start, end;
  bool operator==(const Range&) const = default;
};

std::vector<Range> wordsOf(void* data)
{
  std::vector<Range> out;
  for (auto sel = static_cast<DDTextSelect>(data); sel; sel = DDTextSelectGetNext(sel)) {
    for (int32_t i = 0; i < DDTextSelectGetRangeCount(sel); ++i) {
      _t_DDTextRange r{};
      DDTextSelectGetRange(sel, i, &r);
      out.push_back({DDTextSelectGetPage(sel), r.start, r.end});
    }
  }
  return out;
}

class SelectTool : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("select-tool"); }

  SelectTool()
  {
    YSGlobalData::destroySharedForTesting();
    InitBuildinTool();
    RegisterGeneralSelServer();
    RegisterImageSelServer();
    const _t_DVDocSelectionServer text = textServer();
    DVDocRegisterSelectionServer(&text);
    hosts_.tool = DVAppGetToolByName(atom("SelectTool"));
    pdDoc_ = openDoc(imagePdf(NewTestFile("select-tool", "pdf")));
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
    views_.view = view_->handle();
    registry_ = std::make_unique<OneDocument>(dvDoc());
  }
  ~SelectTool() override
  {
    selection_.clearSelection(dvDoc(), 0);
    registry_.reset();
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    hosts_.tool = nullptr;
    YSGlobalData::destroySharedForTesting();
  }

  DVDoc dvDoc() const { return doc_->dvDoc(); }
  DVPageView handle() { return view_->handle(); }
  YSPageLayout& layout() { return *view_->getPageLayout(); }

  // Device point of a point of page 0, which becomes the working page.
  _t_DVPoint device(double x, double y)
  {
    layout().setLogicalPageNum(0);
    _t_DVPoint p{};
    layout().pointToDevice({FloatToDUFixed(x), FloatToDUFixed(y)}, &p.h, &p.v, 0);
    return p;
  }
  QPointF viewport(_t_DVPoint p)
  {
    return layout().devicePointToView(p.h, p.v) - view_->clientRect().topLeft();
  }

  // A press at a page point, with a drag to a second point queued for the
  // tool's tracking loop when given.
  DUBool press(double x, double y, int32_t clicks = 1, std::optional<QPointF> dragTo = {})
  {
    const _t_DVPoint p = device(x, y);
    input_.buttons = Qt::NoButton;
    if (dragTo) {
      const _t_DVPoint q = device(dragTo->x(), dragTo->y());
      const QPointF to = viewport(q);
      QWidget* vp = view_->viewport();
      input_.buttons = Qt::LeftButton;
      QCoreApplication::postEvent(vp,
                                  new QMouseEvent(QEvent::MouseMove, to, vp->mapToGlobal(to),
                                                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
      QCoreApplication::postEvent(vp, new QMouseEvent(QEvent::MouseButtonRelease, to,
                                                      vp->mapToGlobal(to), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    }
    layout().setLogicalPageNum(0);
    const DUBool taken = hosts_.tool->DoClick(hosts_.tool, handle(), p.h, p.v, 0, clicks);
    input_.buttons = Qt::NoButton;
    return taken;
  }

  const ImageSelData* imageSelection() { return AVDocGetImageSelection(dvDoc()); }

  FakePrefs prefs_;
  FakeDocHosts hosts_;
  ServedSelection selection_;
  FakeInput input_;
  viewer_test::FakeViewHost views_;
  AnsweringAlerts alerts_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  std::unique_ptr<OneDocument> registry_;
};

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons,
               uint64_t time)
{
  QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  event.setTimestamp(time);
  QApplication::sendEvent(target, &event);
}

TEST_F(SelectTool, DoubleClickSelectsTheWordTripleClickTheLine)
{
  ASSERT_NE(hosts_.tool, nullptr);
  const QPointF at = viewport(device(100, 704)); // inside "Alpha"
  QWidget* vp = view_->viewport();
  // The first press tracks the text until the release, which is queued.
  QCoreApplication::postEvent(vp,
                              new QMouseEvent(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at),
                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  sendMouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, 1000);
  sendMouse(vp, QEvent::MouseButtonDblClick, at, Qt::LeftButton, 1100);
  sendMouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton, 1110);
  EXPECT_EQ(DVDocGetSelectionType(dvDoc()), atom("Text"));
  EXPECT_EQ(wordsOf(DVDocGetSelection(dvDoc())), (std::vector<Range>{{0, 0, 0}}));
  sendMouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, 1200);
  sendMouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton, 1210);
  EXPECT_EQ(wordsOf(DVDocGetSelection(dvDoc())), (std::vector<Range>{{0, 0, 2}}));

  // A double click that hits no word is still taken and selects nothing.
  EXPECT_TRUE(press(200, 500, 2));
  EXPECT_EQ(DVDocGetSelection(dvDoc()), nullptr);
}

TEST_F(SelectTool, APressInsideTheSelectionKeepsItAPressOnOtherTextStartsAnew)
{
  ASSERT_TRUE(press(100, 704, 2));
  void* word = DVDocGetSelection(dvDoc());
  ASSERT_NE(word, nullptr);
  const int sets = selection_.sets;
  EXPECT_TRUE(press(100, 704));
  EXPECT_EQ(DVDocGetSelection(dvDoc()), word);
  EXPECT_EQ(selection_.sets, sets);
  // A drag across the second line selects it instead.
  EXPECT_TRUE(press(80, 684, 1, QPointF(125, 684)));
  EXPECT_EQ(DVDocGetSelectionType(dvDoc()), atom("Text"));
  const std::vector<Range> words = wordsOf(DVDocGetSelection(dvDoc()));
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front().start, 3); // "delta"
}

TEST_F(SelectTool, ImageClicksAndDrags)
{
  // A drag under 3 pixels is a click: the whole image.
  const _t_DVPoint p = device(350, 350);
  const _t_DVPoint q{p.h + 2, p.v + 2};
  QPointF smallDrag(350, 350);
  layout().setLogicalPageNum(0);
  _t_DUFixedPoint qPage{};
  layout().devicePointToPage(q.h, q.v, &qPage, 0);
  smallDrag = QPointF(DUFixedToFloat(qPage.h), DUFixedToFloat(qPage.v));
  ASSERT_TRUE(press(350, 350, 1, smallDrag));
  const ImageSelData* sel = imageSelection();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->page, 0);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.left), 300, 0.1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.right), 400, 0.1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.bottom), 300, 0.1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.top), 400, 0.1);

  // A click on the selected image deselects it.
  EXPECT_TRUE(press(360, 360));
  EXPECT_EQ(imageSelection(), nullptr);

  // A real drag selects the part of the image it covers.
  ASSERT_TRUE(press(350, 350, 1, QPointF(450, 450)));
  sel = imageSelection();
  ASSERT_NE(sel, nullptr);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.left), 350, 1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.right), 400, 0.1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.bottom), 350, 1);
  EXPECT_NEAR(DUFixedToFloat(sel->rect.top), 400, 0.1);

  // A page view that goes takes the image selection with it.
  Notify_DVPageViewWillDestroy(handle());
  EXPECT_EQ(imageSelection(), nullptr);
}

TEST_F(SelectTool, ABandOverTextAloneSelectsItWithoutAsking)
{
  ASSERT_TRUE(press(60, 720, 1, QPointF(250, 675)));
  EXPECT_EQ(DVDocGetSelectionType(dvDoc()), atom("Text"));
  EXPECT_EQ(wordsOf(DVDocGetSelection(dvDoc())), (std::vector<Range>{{0, 0, 5}}));
  EXPECT_TRUE(alerts_.shown.empty()) << alerts_.shown.front();
  // A click on empty area selects nothing.
  EXPECT_TRUE(press(200, 500));
  EXPECT_EQ(DVDocGetSelection(dvDoc()), nullptr);
}

// The cursor: an I-beam over text, the arrow over empty area, a crosshair
// over an image and its own picture over the selected image.
TEST_F(SelectTool, TheCursorTellsTextEmptyAreaImagesAndTheSelectedImage)
{
  ASSERT_TRUE(press(350, 350));
  ASSERT_NE(imageSelection(), nullptr);
  const auto cursorAt = [&](double x, double y) {
    const _t_DVPoint p = device(x, y);
    DVSysSetCursor(nullptr);
    EXPECT_EQ(hosts_.tool->AdjustCursor(hosts_.tool, handle(), p.h, p.v), 1);
    return DVSysGetCursor();
  };
  EXPECT_EQ(cursorAt(100, 704), DVSysGetStandardCursor(1));
  EXPECT_EQ(cursorAt(200, 500), DVSysGetStandardCursor(0));
  EXPECT_EQ(cursorAt(120, 120), DVSysGetStandardCursor(1000)) << "the image in the form";
  const DVCursor selected = cursorAt(350, 350);
  ASSERT_NE(selected, nullptr) << "the selected image's cursor picture is missing";
  EXPECT_EQ(DVCursorToQCursor(selected)->hotSpot(), QPoint(12, 9));
  EXPECT_FALSE(DVCursorToQCursor(selected)->pixmap().isNull());
}

// Only image XObjects under the size limit are hit: the image inside the
// form (through the form's matrix and its /Matrix) and the plain one.
TEST_F(SelectTool, HitTestFindsFormAndPlainImagesOnly)
{
  struct Case {
    double x, y;
    bool hit;
    double left, bottom, right, top;
  } cases[] = {
      {120, 120, true, 110, 110, 130, 130}, {350, 350, true, 300, 300, 400, 400},
      {425, 125, false, 0, 0, 0, 0},        {330, 130, false, 0, 0, 0, 0},
      {200, 500, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const _t_DVPoint p = device(c.x, c.y);
    DDEElement element = nullptr;
    _t_DUFixedMatrix m{0x10000, 0, 0, 0x10000, 0, 0};
    ASSERT_EQ(GetSelectImage(handle(), p.h, p.v, &element, &m) != 0, c.hit);
    if (!c.hit)
      continue;
    _t_DUFixedRect box{}, onPage{};
    DDEElementGetBBox(element, &box);
    DUFixedMatrixTransformRect(&onPage, &m, &box);
    EXPECT_NEAR(DUFixedToFloat(onPage.left), c.left, 0.1);
    EXPECT_NEAR(DUFixedToFloat(onPage.bottom), c.bottom, 0.1);
    EXPECT_NEAR(DUFixedToFloat(onPage.right), c.right, 0.1);
    EXPECT_NEAR(DUFixedToFloat(onPage.top), c.top, 0.1);
  }
  EXPECT_TRUE(HasImageToSave(dvDoc()));
}

// The copy has the selection's size in the view's pixels, for the whole
// image and for a dragged part of it.
TEST_F(SelectTool, CopyImageHasTheSelectionsDeviceSize)
{
  const double pixelsPerPoint = layout().getPageDevRect(0).width() / 612.0;
  ASSERT_TRUE(press(350, 350));
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(atom("Image"));
  ASSERT_TRUE(server && server->Copy && server->CanCopy);
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(CopyImageEnabled(nullptr));
  CopyImageExecute(nullptr);
  QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_NEAR(copied.width(), 100 * pixelsPerPoint, 1.0);
  EXPECT_NEAR(copied.height(), 100 * pixelsPerPoint, 1.0);
  // The image itself, not an empty page: its grey shows in the middle.
  EXPECT_LT(qGray(copied.pixel(copied.width() / 2, copied.height() / 2)), 128);
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/tiff"));

  ASSERT_TRUE(press(310, 310, 1, QPointF(360, 335)));
  CopyImageExecute(nullptr);
  copied = QGuiApplication::clipboard()->image();
  EXPECT_NEAR(copied.width(), 50 * pixelsPerPoint, 1.5);
  EXPECT_NEAR(copied.height(), 25 * pixelsPerPoint, 1.5);
}

// A copy is refused at 2835 pixels or more on both sides, and, so that a
// long strip does not allocate without bound, above 2834 x 2834 in all.
TEST(ImageCopyLimit, BothSidesOrTooManyPixels)
{
  struct Case {
    int64_t w, h;
    bool refused;
  } cases[] = {{2834, 2834, false}, {2835, 2835, true},  {2835, 100, false},
               {100, 2835, false},  {100000, 100, true}, {0, 10, true}};
  for (const Case& c : cases)
    EXPECT_EQ(ImageCopyRefused(c.w, c.h), c.refused) << c.w << " x " << c.h;
}

// Save Image As renders at the zoomed size, held to 16,384 pixels a side and
// 64 M pixels with the proportions kept.
TEST(ImageSaveSize, HeldToTheRenderLimits)
{
  struct Case {
    int64_t w, h;
    int32_t outW, outH;
  } cases[] = {{800, 600, 800, 600},
               {40000, 1000, 16384, 409},
               {1000, 40000, 409, 16384},
               {12000, 12000, 8192, 8192}};
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    FitImageRenderSize(c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.outW) << c.w << " x " << c.h;
    EXPECT_EQ(h, c.outH) << c.w << " x " << c.h;
  }
}

// The fit matrix puts the crop box, turned, into the area with y down.
TEST(ImageFitMatrix, EachRotationFillsTheArea)
{
  const _t_DUFixedRect crop{0, FloatToDUFixed(100), FloatToDUFixed(200), 0};
  struct Case {
    int16_t rotation;
    int32_t w, h;
    double a, b, c, d, h0, v0;
  } cases[] = {{0, 400, 400, 2, 0, 0, -2, 0, 300},
               {90, 200, 400, 0, 2, 2, 0, 0, 0},
               {180, 400, 200, -2, 0, 0, 2, 400, 0},
               {270, 200, 400, 0, -2, -2, 0, 200, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    _t_DUFixedMatrix m{};
    GetTransfMatrix(&m, 0, 0, c.w, c.h, c.rotation, &crop);
    EXPECT_NEAR(DUFixedToFloat(m.a), c.a, 1e-3);
    EXPECT_NEAR(DUFixedToFloat(m.b), c.b, 1e-3);
    EXPECT_NEAR(DUFixedToFloat(m.c), c.c, 1e-3);
    EXPECT_NEAR(DUFixedToFloat(m.d), c.d, 1e-3);
    EXPECT_NEAR(DUFixedToFloat(m.h), c.h0, 1e-2);
    EXPECT_NEAR(DUFixedToFloat(m.v), c.v0, 1e-2);
  }
}

// "bmp", "tiff" and "jpg" write their formats, whatever the case; any other
// extension, "tif" and "jpeg" too, writes nothing.
TEST_F(SelectTool, SaveImageAsWritesEachFormatAndItsAliases)
{
  ASSERT_TRUE(press(350, 350));
  const ImageSelData* sel = imageSelection();
  ASSERT_NE(sel, nullptr);
  const std::string dir = std::filesystem::path(NewTestFile("select-save", "x")).parent_path();
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"a.bmp", "bmp"},  {"b.TIFF", "tiff"},  {"c.tif", nullptr},
               {"d.JPG", "jpeg"}, {"e.jpeg", nullptr}, {"f.png", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QString::fromStdString(dir + "/") + c.name;
    EXPECT_EQ(SaveImageFile(sel->element, 0, sel->rect, path), c.format != nullptr);
    if (!c.format) {
      EXPECT_FALSE(QFileInfo::exists(path));
      continue;
    }
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    EXPECT_GT(reader.size().width(), 0);
  }
}

// Every image at its own pixel size, in page and content order; the
// oversized image first in the content does not stop the images after it,
// and an existing file is confirmed before it is replaced.
TEST_F(SelectTool, SaveAllWritesEveryImageUnderNumberedNames)
{
  // A folder of its own, so that no earlier run's files are there.
  const std::string dir = NewTestFile("select-all", "d");
  std::filesystem::create_directories(dir);
  const QString base = QString::fromStdString(dir + "/x");
  QFile existing(base + "_Image_2.bmp");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  alerts_.answers = {2}; // No: keep the existing file
  EXPECT_EQ(SaveAllImageFile(pdDoc_, base + ".bmp"), 2);
  EXPECT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(QImage(base + ".bmp").size(), QSize(2, 2));         // inside the form
  EXPECT_EQ(QImage(base + "_Image_1.bmp").size(), QSize(4, 4)); // plain
  QFile kept(base + "_Image_2.bmp");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep"));

  // Yes overwrites it with the second page's image.
  alerts_.shown.clear();
  alerts_.answers = {1, 1};
  EXPECT_EQ(SaveAllImageFile(pdDoc_, base + ".bmp"), 3);
  EXPECT_EQ(QImage(base + "_Image_2.bmp").size(), QSize(3, 5));

  // "jpeg" picks no format: nothing at all is written.
  alerts_.shown.clear();
  EXPECT_EQ(SaveAllImageFile(pdDoc_, base + ".jpeg"), 0);
  EXPECT_FALSE(QFileInfo::exists(base + ".jpeg"));
  EXPECT_FALSE(QFileInfo::exists(base + "_Image_1.jpeg"));

  // A folder that is not there: nothing written, and the user is told.
  alerts_.shown.clear();
  EXPECT_EQ(SaveAllImageFile(pdDoc_, QString::fromStdString(dir + "/missing/y.bmp")), 0);
  EXPECT_FALSE(alerts_.shown.empty());
}

} // namespace
