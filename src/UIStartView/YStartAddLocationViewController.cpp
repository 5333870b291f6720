/*
 * Builds a static page once, in its constructor: two coloured, word-wrapped labels above a nested
 * layout that holds the add-location view. The child widgets belong to the page through Qt's
 * parent links, so there is no destructor.
 */
#include "UIStartView/YStartAddLocationViewController.h"

#include "Common/LocalizedString.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YSColors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* coloredLabel(const QString& key, const YSNamedColor& color, QWidget* parent)
{
  auto* label = new QLabel(LocalizedString::Lookup(key), parent);
  label->setWordWrap(true);
  QPalette palette = label->palette();
  // The named colour is resolved here, once, against the parent; the palette keeps the resulting
  // plain colour.
  palette.setColor(QPalette::WindowText, color.resolve(parent));
  label->setPalette(palette);
  return label;
}

} // namespace

YStartAddLocationViewController::YStartAddLocationViewController(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 24, 32, 16);
  addLocationTitleLabel_ = coloredLabel(QStringLiteral("ids_cloud_drive_add_location_title"),
                                        YSColors::normalFontColor(), this);
  QFont big = addLocationTitleLabel_->font();
  // Scaled from the inherited font, so a 10 pt default gives a 16 pt title.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  addLocationTitleLabel_->setFont(big);
  addLocationSubTitleLabel_ = coloredLabel(QStringLiteral("ids_cloud_drive_add_location_subtitle"),
                                           YSColors::normalSecondFontColor(), this);
  layout->addWidget(addLocationTitleLabel_);
  layout->addWidget(addLocationSubTitleLabel_);
  addCloudDriveViewParent_ = new QVBoxLayout;
  layout->addLayout(addCloudDriveViewParent_);
  // Takes up the spare height, which keeps the content at the top.
  layout->addStretch();
  cloudDriveAddController_ = new YCloudDriveAddController(this);
  addCloudDriveViewParent_->addWidget(cloudDriveAddController_, 0, Qt::AlignLeft);
}
