// The conversion handlers called as Save As calls them: text equals what
// another reader extracts, modulo white space; each page becomes one image
// at the chosen resolution and colour whose pixels are the engine's render.
#include "ConvertFixture.h"
#include "ConvertHandlers.h"
#include "ConvertImports.h"
#include "ConvertSettingsDialog.h"
#include "PageImages.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Points the gConv entries listed by CONVERT_ENGINE_IMPORTS at the linked functions of the same
// names. The table and selector arguments are not needed for that. SetUp runs this before each
// Converting test.
void fillImports()
{
#define FILL_ENGINE(table, selector, name) gConv.name = &::name;
  CONVERT_ENGINE_IMPORTS(FILL_ENGINE)
#undef FILL_ENGINE
}

// Two readers may break lines and space words differently, so texts are compared without white
// space. The pattern also takes the form feeds pdftotext puts after pages.
QString withoutSpace(QString text)
{
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

QString pdftotext(const QString& pdf)
{
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"),
             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  // A tool that does not start, runs longer than 30 seconds or reports an error gives an empty
  // text. The caller asserts that the text is not empty, so a missing tool fails the test.
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
    return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The Compression tag of a TIFF file's first image (1: none, 5: LZW,
// 8: Deflate); 0 when the file is no TIFF.
int tiffCompression(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  const QByteArray b = f.readAll();
  if (b.size() < 8 || (b.left(2) != "II" && b.left(2) != "MM"))
    return 0;
  const bool little = b[0] == 'I';
  // Reads n bytes as one number in the file's byte order, most significant first. For 05 00 in an
  // "II" file it takes the byte at at+1, then the one at at, and gets 5. The caller checks the
  // range.
  const auto u = [&](qsizetype at, int n) -> uint32_t {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) {
      const auto byte = uint32_t(uint8_t(b[at + (little ? n - 1 - k : k)]));
      v = (v << 8) | byte;
    }
    return v;
  };
  const qsizetype ifd = qsizetype(u(4, 4));
  if (ifd + 2 > b.size())
    return 0;
  const uint32_t entries = u(ifd, 2);
  // The bound covers the whole 12-byte entry, so a cut directory ends the loop before u reads past
  // the data.
  for (uint32_t i = 0; i < entries && ifd + 2 + 12 * (i + 1) <= b.size(); ++i) {
    const qsizetype e = ifd + 2 + 12 * qsizetype(i);
    // Tag 259 is Compression. Its value is a 16-bit number stored at the start of the value field,
    // so two bytes at offset 8 are right in both byte orders.
    if (u(e, 2) == 259)
      return int(u(e + 8, 2));
  }
  // Without the tag, TIFF's default of no compression applies.
  return 1;
}

// Runs the handler of the identifier on the document into target.
uint16_t convert(const char* id, DDDoc doc, const QString& target, DUCab settings = nullptr)
{
  const ConvertHandlerCall call = ConvertHandlerFor(id);
  EXPECT_NE(call.convert, nullptr) << id;
  // EXPECT_NE records the failure but goes on, and ASSERT_NE cannot be used in a function that
  // returns a value, so this return keeps the null handler from being called.
  if (!call.convert)
    return 0;
  DUPathName path = DUPathFromPlatformPath(target.toUtf8().constData());
  // The tests read 1 as success and 0 as failure. The settings stay the caller's to destroy; null
  // leaves the handler its defaults.
  const uint16_t result =
      call.convert(settings, 0, doc, path, DUGetDefaultFileSys(), nullptr, call.clientData);
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  return result;
}

// The engine's own render of the page at dpi, drawn here without the
// bundle: RGBA over white, the page upright.
QImage engineRender(DDDoc doc, int32_t page, int dpi)
{
  DDPage p = DDDocAcquirePage(doc, page);
  _t_DUFixedRect crop{};
  DDPageGetCropBox(p, &crop);
  const int16_t rotate = DDPageGetRotate(p);
  const float s = float(dpi) / 72.0f;
  // The box is in 16.16 fixed point, so 65536 is one point.
  const float w = float(crop.right - crop.left) / 65536.0f;
  const float h = float(std::abs(crop.top - crop.bottom)) / 65536.0f;
  const bool turned = rotate == 90 || rotate == 270;
  // Part pixels round up: 300 points at 100 dpi are 416.67, hence 417. The small subtraction keeps
  // float error from adding a pixel, as 625.00006 would otherwise become 626.
  const int width = int(std::ceil((turned ? h : w) * s - 0.001f));
  const int height = int(std::ceil((turned ? w : h) * s - 0.001f));
  // Turned a quarter clockwise: the page's top goes to the right.
  const _t_DURealMatrix m =
      turned ? _t_DURealMatrix{0, -s, s, 0, 0, s * w} : _t_DURealMatrix{s, 0, 0, s, 0, 0};
  QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::white);
  _t_RipDeviceInfo device{};
  device.size = sizeof device;
  device.format = DD_RIP_FORMAT_RGBA;
  device.width = width;
  device.height = height;
  device.rowBytes = int32_t(image.bytesPerLine());
  // The tests demand a difference of zero for lossless formats, so smoothing and the annotation
  // flag below must match what the handlers draw with.
  device.antialiasText = device.antialiasGraphics = device.antialiasImages = 1;
  DDPageDrawContentsToMemoryExV3(p, &m, DD_DRAW_ANNOTS, nullptr, 0, &device, image.bits(), nullptr,
                                 nullptr);
  DDPageRelease(p);
  return image.convertToFormat(QImage::Format_RGB888);
}

// The largest and the mean difference of one channel between two images
// of one size.
struct Difference {
  int largest = 0;
  double mean = 0;
};

// Both images must have the same size: the loops run over the first one's dimensions and read the
// second at the same places. Callers compare sizes beforehand.
Difference differenceOf(const QImage& a, const QImage& b)
{
  const QImage x = a.convertToFormat(QImage::Format_RGB888);
  const QImage y = b.convertToFormat(QImage::Format_RGB888);
  Difference d;
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const uchar* p = x.constScanLine(row);
    const uchar* q = y.constScanLine(row);
    // Counts width times three bytes and not the line's full length, because QImage pads lines to
    // four bytes: three pixels use 9 of 12.
    for (int i = 0; i < x.width() * 3; ++i) {
      const int one = std::abs(int(p[i]) - int(q[i]));
      d.largest = std::max(d.largest, one);
      sum += one;
    }
  }
  // The lower limit of 1 avoids dividing by zero for an empty image, whose mean is then 0.
  d.mean = sum / std::max(1, x.width() * x.height() * 3);
  return d;
}

class Converting : public testing::Test {
protected:
  void SetUp() override { fillImports(); }
  QTemporaryDir dir;
};

TEST_F(Converting, TextOfBothHandlersEqualsAnotherReadersModuloWhiteSpace)
{
  const std::string pdf = convert_test::writeManual(dir.filePath("manual.pdf").toStdString());
  DDDoc doc = tessarin::test::openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const QString expected = withoutSpace(pdftotext(QString::fromStdString(pdf)));
  ASSERT_FALSE(expected.isEmpty()) << "pdftotext reads the fixture";

  const QString plain = dir.filePath("plain.txt");
  ASSERT_EQ(convert("com.ynok.quarnel.TextTransSimple", doc, plain), 1);
  QFile plainFile(plain);
  ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
  const QString plainText = QString::fromUtf8(plainFile.readAll());
  EXPECT_EQ(withoutSpace(plainText).toStdString(), expected.toStdString());
  // The comparison above ignores white space, so this is the check that line breaks survive in the
  // plain text.
  EXPECT_TRUE(plainText.contains(QStringLiteral("It is a\nlanguage"))) << "lines apart";

  const QString unicode = dir.filePath("unicode.txt");
  ASSERT_EQ(convert("com.ynok.quarnel.TextTransUnicode", doc, unicode), 1);
  QFile unicodeFile(unicode);
  ASSERT_TRUE(unicodeFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = unicodeFile.readAll();
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE")) << "UTF-16 with its mark";
  // With this flag the decoder keeps the byte order mark as U+FEFF. It is not white space to the
  // pattern, so the comparison below removes it separately.
  QStringDecoder decode(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
  const QString unicodeText = decode(bytes);
  EXPECT_EQ(withoutSpace(unicodeText).remove(QChar(0xFEFF)).toStdString(), expected.toStdString());

  // A target that cannot be written fails.
  EXPECT_EQ(convert("com.ynok.quarnel.TextTransSimple", doc, dir.filePath("no/such/x.txt")), 0);
  DDDocClose(doc);
}

TEST_F(Converting, EachPageBecomesOneImageAtTheChosenResolutionWithTheEnginesPixels)
{
  std::vector<tessarin::test::PageSpec> pages(2);
  pages[0].width = 300;
  pages[0].height = 200;
  pages[0].content = "1 0 0 RG 0 0 1 rg 20 20 100 60 re B 0 0.6 0 rg 200 120 80 60 re f";
  pages[1].width = 300;
  pages[1].height = 200;
  pages[1].rotate = 90;
  // The bar is off-centre and the page is turned by 90 degrees, so a wrong turn or a mirrored page
  // changes the pixels.
  pages[1].content = "0 0 1 rg 10 10 50 150 re f";
  const std::string pdf = tessarin::test::makePdf(dir.filePath("shapes.pdf").toStdString(), pages);
  DDDoc doc = tessarin::test::openDoc(pdf);
  ASSERT_NE(doc, nullptr);

  const struct {
    const char* id;
    const char* name;
    int dpi; // 0: the handler's default
    bool gray;
    bool lossy; // compared on the mean, edges blur
  } cases[] = {
      {"com.ynok.quarnel.png", "a.png", 0, false, false},
      {"com.ynok.quarnel.tiff", "a.tif", 0, false, false},
      {"com.ynok.quarnel.jpeg", "a.jpg", 0, false, true},
      {"com.ynok.quarnel.png", "b.png", 72, false, false},
      {"com.ynok.quarnel.png", "g.png", 100, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DUCab settings = nullptr;
    // The first three cases pass no settings at all and so test the defaults; "g.png" sets both
    // keys.
    if (c.dpi || c.gray) {
      settings = DUCabNew();
      if (c.dpi)
        DUCabPutInt(settings, kConvertResolutionKey, c.dpi);
      DUCabPutInt(settings, kConvertGrayKey, c.gray ? 1 : 0);
    }
    const QString target = dir.filePath(QString::fromLatin1(c.name));
    ASSERT_EQ(convert(c.id, doc, target, settings), 1);
    if (settings)
      DUCabDestroy(settings);
    EXPECT_FALSE(QFile::exists(target)) << "two pages: two numbered files";
    const int dpi = c.dpi ? c.dpi : kConvertDefaultResolution;
    for (int32_t page = 0; page < 2; ++page) {
      const QImage written(PageImagePath(target, page, 2));
      ASSERT_FALSE(written.isNull()) << page;
      const QImage expected = engineRender(doc, page, dpi);
      EXPECT_EQ(written.size(), expected.size()) << page;
      // The second page is 300 by 200 but turned, so its image stands upright at 200 by 300.
      const QSize points = page == 0 ? QSize(300, 200) : QSize(200, 300);
      // Worked out from the page size alone, so an error shared by the handler and engineRender
      // would still show. At 100 dpi, 300 by 200 points give 417 by 278 pixels.
      EXPECT_EQ(written.width(), int(std::ceil(points.width() * dpi / 72.0 - 0.001)));
      EXPECT_EQ(written.height(), int(std::ceil(points.height() * dpi / 72.0 - 0.001)));
      // Image files may hold whole dots per metre, so the value does not come back exactly: 100
      // dpi is stored as 3937, which gives 99.9998.
      EXPECT_NEAR(written.dotsPerMeterX() * 0.0254, dpi, 1);
      // For colour images isGrayscale looks at the pixels. Both pages contain coloured shapes, so
      // false is the right answer unless grey was chosen.
      EXPECT_EQ(written.isGrayscale(), c.gray);
      if (QByteArray(c.id).endsWith("tiff"))
        EXPECT_EQ(tiffCompression(PageImagePath(target, page, 2)), 5) << "LZW, lossless";
      // differenceOf would read outside the smaller image; the size mismatch has been reported
      // above.
      if (written.size() != expected.size())
        continue;
      const QImage compared =
          c.gray ? expected.convertToFormat(QImage::Format_Grayscale8) : expected;
      const Difference d = differenceOf(written, compared);
      // JPEG changes single pixels strongly near edges, so there the mean is limited and the
      // largest difference is not.
      if (c.lossy)
        EXPECT_LT(d.mean, 2.0) << page;
      else
        EXPECT_EQ(d.largest, 0) << page;
    }
  }
  DDDocClose(doc);
}

TEST_F(Converting, OnePageWritesTheChosenFileItself)
{
  const std::string pdf = tessarin::test::makePdf(dir.filePath("one.pdf").toStdString(), 1);
  DDDoc doc = tessarin::test::openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const QString target = dir.filePath(QStringLiteral("one.png"));
  ASSERT_EQ(convert("com.ynok.quarnel.png", doc, target), 1);
  // With a single page the name gets no number, unlike the two-page case above.
  EXPECT_FALSE(QImage(target).isNull());
  EXPECT_EQ(convert("com.ynok.quarnel.png", doc, dir.filePath(QStringLiteral("no/such/one.png"))),
            0);
  DDDocClose(doc);
}

TEST_F(Converting, ManyPagesEachLandInTheirOwnFileAndAFailedPageFailsTheExport)
{
  // More pages than are encoded at once, each told apart by where its bar is.
  constexpr int kPages = 9;
  std::vector<tessarin::test::PageSpec> pages(kPages);
  for (int i = 0; i < kPages; ++i) {
    pages[size_t(i)].width = 180;
    pages[size_t(i)].height = 100;
    // The bars start at 10, 28 and so on up to 154, each 10 wide, so they do not overlap and the
    // last ends at 164 of 180. A page written under another's number therefore differs.
    pages[size_t(i)].content = "0 0 0 rg " + std::to_string(10 + 18 * i) + " 0 10 100 re f";
  }
  const std::string pdf = tessarin::test::makePdf(dir.filePath("many.pdf").toStdString(), pages);
  DDDoc doc = tessarin::test::openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const QString target = dir.filePath(QStringLiteral("many.png"));
  ASSERT_EQ(convert("com.ynok.quarnel.png", doc, target), 1);
  for (int32_t page = 0; page < kPages; ++page) {
    const QImage written(PageImagePath(target, page, kPages));
    const QImage expected = engineRender(doc, page, kConvertDefaultResolution);
    ASSERT_EQ(written.size(), expected.size()) << page;
    EXPECT_EQ(differenceOf(written, expected).largest, 0) << page;
  }

  // A folder where one page's file should go: that page cannot be written.
  const QString blocked = dir.filePath(QStringLiteral("blocked.png"));
  // Page index 4 is the fifth of nine, so the failure comes in the middle of the export and must
  // still turn the whole result into 0.
  ASSERT_TRUE(QDir().mkpath(PageImagePath(blocked, 4, kPages)));
  EXPECT_EQ(convert("com.ynok.quarnel.png", doc, blocked), 0);
  DDDocClose(doc);
}

} // namespace

TEST(ConvertSettings, TheWindowIsWideEnoughForItsWholeTitle)
{
  PageImageSettings settings;
  QString title;
  int width = 0;
  int needed = 0;
  QTimer poll;
  poll.setInterval(10);
  // RunConvertSettingsDialog blocks until the dialog ends, so the measuring happens from this
  // timer inside its event loop. Ticks before the dialog is visible just wait for the next one.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
      return;
    poll.stop();
    title = dialog->windowTitle();
    // Measured while the dialog is still shown, before reject closes it and lets the blocked call
    // return false.
    width = dialog->frameGeometry().width();
    needed = QFontMetrics(dialog->font()).horizontalAdvance(title);
    dialog->reject();
  });
  // Has to start before the blocking call, or nothing would close the dialog.
  poll.start();
  EXPECT_FALSE(RunConvertSettingsDialog(settings));
  EXPECT_EQ(title.toStdString(), "Image Export Settings");
  // Leaves four line heights beside the title for the rest of the title bar.
  EXPECT_GT(width, needed + 4 * QFontMetrics(QApplication::font()).height());
}
