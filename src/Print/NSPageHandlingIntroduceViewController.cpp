/*
 * Builds a popup whose single word-wrapped label holds four localized tips, one per line.
 */
#include "Print/NSPageHandlingIntroduceViewController.h"

#include "Print/SettingWidgets.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

NSPageHandlingIntroduceViewController*
NSPageHandlingIntroduceViewController::Create(QWidget* parent)
{
  return new NSPageHandlingIntroduceViewController(parent);
}

NSPageHandlingIntroduceViewController::NSPageHandlingIntroduceViewController(QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
  setObjectName(QStringLiteral("NSPageHandlingIntroduceViewController"));
  // The popup deletes itself once closed, for instance by a click outside it, so a pointer from
  // Create must not be used after that. It also needs no owner when parent is null.
  setAttribute(Qt::WA_DeleteOnClose);
  QStringList tips;
  for (const char* key : {"print_page_type_size_tip", "print_page_type_poster_tip",
                          "print_page_type_multi_tip", "print_page_type_booklet_tip"})
    tips << SettingWidgets::localized(key);
  labelIntroduce =
      SettingWidgets::named(new QLabel(tips.join(QLatin1Char('\n'))), "labelIntroduce");
  labelIntroduce->setWordWrap(true);
  (new QVBoxLayout(this))->addWidget(labelIntroduce);
}
