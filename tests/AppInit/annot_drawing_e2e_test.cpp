// Annotations on screen in the started program with the annotation services
// bundle loaded: every common kind, once with an appearance stream and once
// without, shows in the page view as MuPDF draws it (links as poppler draws
// their borders, MuPDF drawing none), and Hidden or NoView ones show nothing.
#include "AnnotsBundle.h"

#include "DVAPI/DVPageViewCoords.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace annots_test;

constexpr int kCell = 80;
constexpr int kColumns = 7;
constexpr int kPageWidth = kCell * kColumns;
constexpr int kPageHeight = kCell * 4;

// A cell of the page, counted from the top-left; its rectangle in page space
// (y up), 10 points inside the cell.
struct Cell {
  int column, row;
  double x0() const { return column * kCell + 10.0; }
  double x1() const { return x0() + kCell - 20.0; }
  double y1() const { return kPageHeight - row * kCell - 10.0; }
  double y0() const { return y1() - kCell + 20.0; }
  std::string rect() const { return numbers({x0(), y0(), x1(), y1()}); }
  static std::string numbers(const std::vector<double>& values)
  {
    std::string out = "[";
    for (double v : values)
      out += std::to_string(v) + " ";
    return out + "]";
  }
};

struct Kind {
  const char* name;
  // The dictionary entries that make the annotation, without /Rect and /AP.
  std::string (*entries)(const Cell&);
};

std::string quads(const Cell& c)
{
  const double mid = (c.y0() + c.y1()) / 2;
  return "/QuadPoints " +
         Cell::numbers({c.x0(), mid + 10, c.x1(), mid + 10, c.x0(), mid - 10, c.x1(), mid - 10});
}

const Kind kKinds[] = {
    {"Square",
     [](const Cell&) -> std::string {
       return "/Subtype /Square /C [1 0 0] /IC [0 1 0] /BS << /W 3 >>";
     }},
    {"Circle",
     [](const Cell&) -> std::string {
       return "/Subtype /Circle /C [0 0 1] /IC [1 1 0] /BS << /W 2 >>";
     }},
    {"Line",
     [](const Cell& c) {
       return "/Subtype /Line /C [1 0 1] /BS << /W 3 >> /L " +
              Cell::numbers({c.x0() + 5, c.y0() + 5, c.x1() - 5, c.y1() - 5});
     }},
    {"Ink",
     [](const Cell& c) {
       return "/Subtype /Ink /C [0 0.5 0] /BS << /W 3 >> /InkList [" +
              Cell::numbers({c.x0() + 5, c.y0() + 5, (c.x0() + c.x1()) / 2, c.y1() - 5, c.x1() - 5,
                             c.y0() + 5}) +
              "]";
     }},
    {"Highlight", [](const Cell& c) { return "/Subtype /Highlight /C [1 1 0] " + quads(c); }},
    {"Underline", [](const Cell& c) { return "/Subtype /Underline /C [0 0 1] " + quads(c); }},
    {"StrikeOut", [](const Cell& c) { return "/Subtype /StrikeOut /C [1 0 0] " + quads(c); }},
    {"FreeText",
     [](const Cell&) -> std::string {
       return "/Subtype /FreeText /DA (/Helv 14 Tf 0 0 1 rg) /Contents (Free)";
     }},
    {"Text",
     [](const Cell&) -> std::string { return "/Subtype /Text /C [1 0.6 0] /Contents (A note)"; }},
    {"Stamp", [](const Cell&) -> std::string { return "/Subtype /Stamp /Name /Approved"; }},
    {"Link",
     [](const Cell&) -> std::string { return "/Subtype /Link /Border [0 0 2] /C [0 0 1]"; }},
    {"Widget",
     [](const Cell&) -> std::string {
       return "/Subtype /Widget /FT /Tx /T (field) /V (Hello) /DA (/Helv 12 Tf 0 g)";
     }},
};
constexpr int kKindCount = int(std::size(kKinds));

// Kind i with an appearance sits in rows 0 and 1, without one in rows 2
// and 3; the last cells of rows 1 and 3 hold a Hidden and a NoView square.
Cell cellOf(int kind, bool withAppearance)
{
  const int row = kind / 6 + (withAppearance ? 0 : 2);
  return {kind % 6, row};
}
const Cell kHidden{6, 1};
const Cell kNoView{6, 3};

std::string writeFixture(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
  // One appearance for every kind: a framed blue square with a red
  // diagonal.
  const int ap = w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 60 60]",
                             "0.2 0.4 0.9 rg 4 4 52 52 re f 1 0 0 RG 3 w 8 8 m 52 52 l S");
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string annots, fields;
  auto annot = [&](const Cell& cell, const std::string& entries, bool withAppearance,
                   int flags = 4) {
    const std::string appearance = withAppearance ? " /AP << /N " + ref(ap) + ">>" : "";
    const int n = w.add("<< /Type /Annot " + entries + " /F " + std::to_string(flags) + " /Rect " +
                        cell.rect() + appearance + " /P " + ref(page) + ">>");
    annots += ref(n);
    if (entries.find("/Widget") != std::string::npos)
      fields += ref(n);
  };
  for (int i = 0; i < kKindCount; ++i)
    for (bool withAppearance : {true, false}) {
      std::string entries = kKinds[i].entries(cellOf(i, withAppearance));
      // Two fields may not share a name.
      if (!withAppearance && i == kKindCount - 1)
        entries.replace(entries.find("(field)"), 7, "(field2)");
      annot(cellOf(i, withAppearance), entries, withAppearance);
    }
  annot(kHidden, kKinds[0].entries(kHidden), true, 2);
  annot(kNoView, kKinds[0].entries(kNoView), false, 32);
  w.set(page, "<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 " +
                  std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "] /Annots [" +
                  annots + "] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + "/AcroForm << /Fields [" + fields +
                     "] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv " + ref(font) + ">> >> >> >>");
  const std::string file = path.toStdString();
  tessarin::test::writeFileBytes(file, w.finish(catalog));
  return file;
}

// Where the page lies in device pixels: the view's page-to-device matrix
// (y down from the page's top-left corner) and the page's pixel size.
struct Placement {
  _t_DURealMatrix toDevice;
  QSize size;
  QRect cell(const Cell& c) const
  {
    const double x0 = c.column * kCell, x1 = x0 + kCell;
    const double y1 = kPageHeight - c.row * kCell, y0 = y1 - kCell;
    return QRect(QPoint(int(std::lround(toDevice.a * x0 + toDevice.h)),
                        int(std::lround(toDevice.d * y1 + toDevice.v))),
                 QPoint(int(std::lround(toDevice.a * x1 + toDevice.h)) - 1,
                        int(std::lround(toDevice.d * y0 + toDevice.v)) - 1));
  }
};

// The page with its annotations as the engine's own render (MuPDF's)
// draws it, placed as the view places it, from a copy of the file.
QImage engineRender(const std::string& file, const QString& copy, const Placement& placed)
{
  QFile::remove(copy);
  EXPECT_TRUE(QFile::copy(QString::fromStdString(file), copy));
  QImage out(placed.size, QImage::Format_RGBA8888_Premultiplied);
  out.fill(Qt::white);
  DDDoc doc = tessarin::test::openDoc(copy.toStdString());
  EXPECT_NE(doc, nullptr);
  if (!doc)
    return out;
  DDPage page = DDDocAcquirePage(doc, 0);
  // Rows counted from the bottom, as the engine counts them.
  _t_DURealMatrix m = placed.toDevice;
  m.b = -m.b;
  m.d = -m.d;
  m.v = float(placed.size.height()) - m.v;
  _t_RipDeviceInfo dev{};
  dev.size = DD_RIP_DEVICE_INFO_SIZE;
  dev.format = DD_RIP_FORMAT_RGBA;
  dev.width = placed.size.width();
  dev.height = placed.size.height();
  dev.rowBytes = int32_t(out.bytesPerLine());
  dev.antialiasText = dev.antialiasGraphics = dev.antialiasImages = 1;
  DDPageDrawContentsToMemoryExV3(page, &m, DD_DRAW_ANNOTS, nullptr, 0, &dev, out.bits(), nullptr,
                                 nullptr);
  DDPageRelease(page);
  DDDocClose(doc);
  return out;
}

// The page as poppler draws it, at the same size.
QImage popplerRender(const std::string& file, const QString& dir, QSize size)
{
  const std::string prefix = (dir + QStringLiteral("/poppler")).toStdString();
  EXPECT_EQ(tessarin::test::runProgram({"pdftoppm", "-scale-to-x", std::to_string(size.width()),
                                        "-scale-to-y", std::to_string(size.height()), "-png",
                                        "-singlefile", file, prefix}),
            0);
  return QImage(QString::fromStdString(prefix + ".png"))
      .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

bool near(const QColor& p, const QColor& q)
{
  return std::abs(p.red() - q.red()) <= 48 && std::abs(p.green() - q.green()) <= 48 &&
         std::abs(p.blue() - q.blue()) <= 48;
}

// Pixels of the rectangle whose colour differs by more than a little; with
// slack, only those that match no reference pixel a pixel away either (two
// rasterisers may put an edge a pixel apart).
int differing(const QImage& a, QPoint aOrigin, const QImage& b, const QRect& r, int slack = 0)
{
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = a.pixelColor(aOrigin + QPoint(x, y));
      bool matched = false;
      for (int dy = -slack; dy <= slack && !matched; ++dy)
        for (int dx = -slack; dx <= slack && !matched; ++dx)
          matched = b.valid(x + dx, y + dy) && near(p, b.pixelColor(x + dx, y + dy));
      if (!matched)
        ++count;
    }
  return count;
}

// Pixels of the rectangle that are not white.
int inked(const QImage& image, QPoint origin, const QRect& r)
{
  QImage white(r.right() + 1, r.bottom() + 1, QImage::Format_RGBA8888_Premultiplied);
  white.fill(Qt::white);
  return differing(image, origin, white, r);
}

class AnnotDrawingEndToEnd : public BundleTest {};

TEST_F(AnnotDrawingEndToEnd, EveryKindShowsAsMuPdfDrawsItAndHiddenOnesDoNot)
{
  started_app::run([] {
    QTemporaryDir dir;
    const std::string file = writeFixture(dir.filePath(QStringLiteral("kinds.pdf")));
    Shown s;
    show(s, file);
    YSPageView* view = YSPageView::fromHandle(s.view);
    ASSERT_NE(view, nullptr);
    QElapsedTimer waited;
    waited.start();
    do
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while ((view->drawTimerActive() || !view->dirtyPages().empty()) && waited.elapsed() < 10000);
    settle();
    const QImage shot =
        s.area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    started_app::keepGrab(s.area->viewport(), "annot-kinds.png");
    Placement placed{};
    DVPageViewGetRealPageToDevMatrix(s.view, &placed.toDevice);
    placed.size = QSize(int(std::lround(placed.toDevice.a * kPageWidth)),
                        int(std::lround(placed.toDevice.v)));
    ASSERT_GT(placed.size.width(), kPageWidth / 2);
    // The page's top-left corner in the grab.
    float vx = 0, vy = 0;
    DVPageViewDevicePointToView(s.view, 0, 0, &vx, &vy);
    const QPoint guess =
        s.area->viewport()->mapFromGlobal(view->viewPointToScreen(QPointF(vx, vy)).toPoint()) *
        shot.devicePixelRatio();
    ASSERT_TRUE(
        QRect(QPoint(0, 0), shot.size()).contains(QRect(guess, placed.size).adjusted(-1, -1, 0, 0)))
        << "the whole page is on screen";

    const QImage mupdf = engineRender(file, dir.filePath(QStringLiteral("copy.pdf")), placed);
    // The conversion to the viewport rounds: the page lies within a pixel
    // of the guess, where it matches best.
    QPoint topLeft = guess;
    int best = -1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint at = guess + QPoint(dx, dy);
        const int d = differing(shot, at, mupdf, QRect(QPoint(1, 1), placed.size - QSize(2, 2)));
        if (best < 0 || d < best) {
          best = d;
          topLeft = at;
        }
      }
    const QImage poppler = popplerRender(file, dir.path(), placed.size);
    ASSERT_EQ(poppler.size(), mupdf.size());
    mupdf.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/annot-kinds-mupdf.png"));
    poppler.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/annot-kinds-poppler.png"));
    shot.copy(QRect(topLeft, placed.size))
        .save(QStringLiteral(TESSARIN_TEST_OUTPUT "/annot-kinds-page.png"));
    for (int i = 0; i < kKindCount; ++i)
      for (bool withAppearance : {true, false}) {
        SCOPED_TRACE(std::string(kKinds[i].name) + (withAppearance ? " with" : " without") +
                     " an appearance");
        // Inside the page's edge, which the view may blend with the desk.
        const QRect cell = placed.cell(cellOf(i, withAppearance)).adjusted(1, 1, -1, -1);
        const int area = cell.width() * cell.height();
        // MuPDF draws no links; poppler draws their borders.
        const bool link = std::string(kKinds[i].name) == "Link";
        const QImage& reference = link ? poppler : mupdf;
        EXPECT_GT(inked(reference, QPoint(), cell), area / 200) << "the fixture shows";
        // An appearance drawn into the annotation's whole device pixels
        // may sit up to half a pixel from MuPDF's.
        if (!link)
          EXPECT_LE(differing(shot, topLeft, reference, cell), area / 40);
        // Poppler centres a link's border on the rectangle's edge; it is
        // drawn inside it here, as the border belongs to the annotation.
        EXPECT_LE(differing(shot, topLeft, reference, cell, link ? 2 : 1), area / 200);
      }
    EXPECT_EQ(inked(shot, topLeft, placed.cell(kHidden)), 0) << "Hidden";
    EXPECT_EQ(inked(shot, topLeft, placed.cell(kNoView)), 0) << "NoView";
  });
}

} // namespace
