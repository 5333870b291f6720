// The floor a Qt program starts at: a main window with a menu bar and an
// image of the given size, drawn from a premultiplied RGBA image as a page
// is. Prints the same line as the application's start-up trace when the
// image is first painted:  bare_qt WIDTH HEIGHT
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicNs()
{
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class PageImage : public QWidget {
public:
  explicit PageImage(QImage image) : image_(std::move(image)) {}

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::gray);
    painter.drawImage(QPointF(10, 10), image_);
    painter.end();
    if (!printed_) {
      printed_ = true;
      std::fprintf(stderr, "startup page1-sharp 0 +0 mono=%lld\n", monotonicNs());
      std::fflush(stderr);
    }
  }

private:
  QImage image_;
  bool printed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  const int w = argc > 2 ? std::atoi(argv[1]) : 612;
  const int h = argc > 2 ? std::atoi(argv[2]) : 792;
  QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::white);

  QMainWindow window;
  for (const char* title : {"File", "Edit", "View", "Window", "Help"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    for (int i = 0; i < 8; ++i)
      menu->addAction(QStringLiteral("Item %1").arg(i));
  }
  window.setCentralWidget(new PageImage(image));
  if (QScreen* screen = window.screen())
    window.setGeometry(screen->geometry());
  window.show();
  return app.exec();
}
