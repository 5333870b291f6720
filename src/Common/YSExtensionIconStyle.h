// The application's style with the tool bar extension arrows read as the
// PNG images they are. Qt reads them without naming the format, which asks
// every installed image plug-in whether it reads PNG and so loads a dozen
// libraries while the window's first tool bar and menu bar are made; the
// same pixels, read as PNG, load none.
#pragma once

#include <QIcon>
#include <QProxyStyle>

class YSExtensionIconStyle : public QProxyStyle {
public:
  // Over the style of that name (Qt's own choice, or the user's).
  explicit YSExtensionIconStyle(const QString& base);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

private:
  mutable QIcon horizontal_, horizontalRtl_, vertical_;
};
