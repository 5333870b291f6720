#include "DVAPI/DVImageResources.h"

#include "Common/RectHitTest.h"
#include "Common/YSImageFile.h"
#include "DVAPI/DVSysCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace {

// An SVG drawn at `ratio` times the size it declares.
QImage drawnImage(const QString& file, qreal ratio)
{
  QImageReader reader(file);
  if (ratio != 1.0 && reader.size().isValid())
    reader.setScaledSize(reader.size() * ratio);
  return reader.read();
}

} // namespace

QImage LoadImage(const char* name, const char* type)
{
  if (!name || !type)
    return QImage();
  // The resources sit at <folder of the program>/../share/tessarin; a bare
  // name is one of the interface's images.
  QString base = QString::fromUtf8(name);
  if (!base.contains(QLatin1Char('/')))
    base.prepend(QStringLiteral("images/"));
  base.prepend(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessarin/"));
  const QString asked = base + QLatin1Char('.') + QString::fromUtf8(type);
  if (QFileInfo(asked).isFile())
    return QImage(asked);
  // The interface's images are drawn as SVG where a PNG is asked for: from
  // the shared image store when it names the same file (drawn at build time
  // or by its start-up workers, without loading the SVG plug-in here).
  const QString drawn = base + QStringLiteral(".svg");
  if (!QFileInfo(drawn).isFile())
    return QImage();
  const QString shared = QString::fromUtf8(name);
  if (!shared.contains(QLatin1Char('/')) && YSImageFile(shared) == drawn)
    return YSLoadImage(shared);
  return drawnImage(drawn, 1.0);
}

std::unique_ptr<QCursor> LoadCursor(const char* name, int x, int y)
{
  const QString base = DVSysCursorImageFolder() + QLatin1Char('/') + QString::fromLatin1(name);
  QPixmap pixmap;
  // A double-resolution image is preferred where the screen wants one.
  if (QFile::exists(base + QStringLiteral("@2x.png")) &&
      pixmap.load(base + QStringLiteral("@2x.png")))
    pixmap.setDevicePixelRatio(2.0);
  else if (!pixmap.load(base + QStringLiteral(".png"))) {
    // Drawn cursors are rendered sharp for the densest screen; the hot spot
    // stays in the drawing's own units.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString drawn = base + QStringLiteral(".svg");
    if (!QFileInfo(drawn).isFile())
      return nullptr;
    pixmap = QPixmap::fromImage(drawnImage(drawn, ratio));
    if (pixmap.isNull())
      return nullptr;
    pixmap.setDevicePixelRatio(ratio);
  }
  return std::make_unique<QCursor>(pixmap, x, y);
}

void SetCursor(int32_t zone)
{
  DVSysSetCursor(DVSysGetStandardCursor(GetCursorId(zone)));
}
