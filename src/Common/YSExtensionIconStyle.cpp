/*
 * Answers the two tool bar extension icons from Qt's PNG resources and leaves other icons to the
 * base style. Each icon is read at its first request and then kept, with separate copies for the
 * two horizontal directions. While none of an icon's sizes can be read, its member stays null, so
 * the base style answers and the next request tries again.
 */
#include "Common/YSExtensionIconStyle.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace {

// Qt's images of the arrows, each in its three sizes.
QIcon readIcon(const char* name, std::initializer_list<int> sizes)
{
  QIcon icon;
  for (int size : sizes) {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                            .arg(QLatin1String(name))
                            .arg(size),
                        "png");
    // With detection on, the format given is only a first guess and the reader may go on to other
    // plug-ins.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
      icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

} // namespace

YSExtensionIconStyle::YSExtensionIconStyle(const QString& base) : QProxyStyle(base) {}

QIcon YSExtensionIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                         const QWidget* widget) const
{
  if (icon == SP_ToolBarHorizontalExtensionButton) {
    // Without an option there is no direction to read, so the application's own decides which
    // arrow is used.
    const Qt::LayoutDirection direction =
        option ? option->direction : QGuiApplication::layoutDirection();
    QIcon& made = direction == Qt::RightToLeft ? horizontalRtl_ : horizontal_;
    if (made.isNull())
      made = readIcon(direction == Qt::RightToLeft ? "toolbar-ext-h-rtl" : "toolbar-ext-h",
                      {8, 16, 32});
    if (!made.isNull())
      return made;
  } else if (icon == SP_ToolBarVerticalExtensionButton) {
    if (vertical_.isNull())
      vertical_ = readIcon("toolbar-ext-v", {5, 10, 20});
    if (!vertical_.isNull())
      return vertical_;
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}
