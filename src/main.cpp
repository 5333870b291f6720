// Process entry: a window titled "Tessarin" until the start-up sequence lands.
#include <folvane/folvane.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStandardPaths>
#include <unistd.h>

namespace {
QString privateTempFolder()
{
  return QDir::tempPath() + QStringLiteral("/Tessarin-%1").arg(::getuid());
}
} // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessarin"));
  QApplication::setQuitOnLastWindowClosed(true);

  const QByteArray resources =
      (QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessarin/")).toUtf8();
  const QByteArray temp = privateTempFolder().toUtf8();
  const int32_t init = CoreLibInitMac(resources.constData(), nullptr, temp.constData());
  if (init != 0 && init != -1)
    return 1;

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessarin"));
  window.resize(1024, 768);
  window.show();
  const int rc = app.exec();
  CoreLibFin();
  return rc;
}
