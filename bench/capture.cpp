// The screen capture's picture against the bare picture in the same run:
// - the finished picture of a 3840 x 2160 selection with 200 tags
//   (createSelectBmp), against drawing the same region of the screen
//   picture alone into an image of that size;
// - one redraw of the whole capture view while the selection is dragged,
//   with the same 200 tags.
//
// Targets: the picture <= 2 x raw + 10 ms; a drag redraw <= 16 ms.
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYDlgCaptureScreenView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kTags = 200;

QImage screenPicture()
{
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&picture);
  for (int y = 0; y < kHeight; y += 40)
    p.fillRect(0, y, kWidth, 40, QColor::fromHsv((y / 40 * 7) % 360, 120, 220));
  return picture;
}

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
  send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(w, QEvent::MouseMove, to, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A panel of the picture's size with the whole picture selected and
// kTags tags of the four drawn kinds on it.
struct Capture {
  Capture() : panel(screenPicture(), nullptr, nullptr)
  {
    panel.setGeometry(0, 0, kWidth, kHeight);
    CYDlgCaptureScreenView* view = panel.view();
    drag(view, {0, 0}, {kWidth, kHeight});
    for (int i = 0; i < kTags; ++i) {
      panel.setTagMode(1 + i % 4);
      const QPoint at(40 + (i * 97) % (kWidth - 400), 40 + (i * 53) % (kHeight - 300));
      drag(view, at, at + QPoint(300, 200));
    }
    panel.setTagMode(0);
  }
  CYDlgCaptureScreen panel;
};

Capture& capture()
{
  static Capture made;
  return made;
}

void BM_RawPictureRegion(benchmark::State& state)
{
  const QImage picture = screenPicture();
  for (auto _ : state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRectF(0, 0, kWidth, kHeight), picture, QRectF(0, 0, kWidth, kHeight));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RawPictureRegion)->Unit(benchmark::kMillisecond);

void BM_CreateSelectBmp200Tags(benchmark::State& state)
{
  CYDlgCaptureScreenView* view = capture().panel.view();
  if (view->tags().size() != kTags)
    state.SkipWithError("tags were not made");
  for (auto _ : state) {
    const QImage image = view->createSelectBmp();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_CreateSelectBmp200Tags)->Unit(benchmark::kMillisecond);

void BM_DragRedraw(benchmark::State& state)
{
  CYDlgCaptureScreenView* view = capture().panel.view();
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    // One pointer step of the selection's right edge, then the redraw.
    const QRectF selection = view->selection();
    const int right = static_cast<int>(selection.x() + selection.width()) - 1;
    const int x = right + ((step++ % 2) ? 5 : -5);
    send(view, QEvent::MouseButtonPress, {right, kHeight / 2}, Qt::LeftButton);
    send(view, QEvent::MouseMove, {x, kHeight / 2}, Qt::LeftButton);
    QPainter painter(&target);
    view->drawRegion(painter, QRectF(0, 0, kWidth, kHeight));
    painter.end();
    send(view, QEvent::MouseButtonRelease, {x, kHeight / 2}, Qt::NoButton);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_DragRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
