/*
 * Shows a tab mode check box and a button that registers the application for PDF files through the
 * xdg-mime tool. The two act at different times: the check box reaches YSDVPrefs only in
 * updateData, while the button changes the desktop setting as soon as it is clicked. Whether the
 * button is enabled comes from a query to the tool, repeated after a successful change; a failed
 * change is explained in a pop-up below the button.
 */
#include "CommandUI/YSPrefStartupViewController.h"

#include "CommandUI/YSSetDefaultViewController.h"
#include "Common/LocalizedString.h"
#include "Common/ProcessRunner.h"
#include "DVAPI/YSDVPrefs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kXdgMime = QStringLiteral("xdg-mime");

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSPrefStartupViewController::YSPrefStartupViewController()
{
  viewDidLoad();
}

YSPrefStartupViewController::~YSPrefStartupViewController() = default;

void YSPrefStartupViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefStartupViewController"));
  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(12);
  checkTabMode_ = new QCheckBox(localized("prefs_startup_tabmode"));
  checkTabMode_->setObjectName(QStringLiteral("checkTabMode"));
  layout->addWidget(checkTabMode_);
  auto* handler = new QHBoxLayout;
  btnSetDefault_ = new QPushButton(localized("prefs_startup_setdefault"));
  btnSetDefault_->setObjectName(QStringLiteral("btnSetDefault"));
  handler->addWidget(btnSetDefault_);
  handler->addStretch(1);
  layout->addLayout(handler);
  layout->addStretch(1);
  connect(btnSetDefault_, &QPushButton::clicked, this,
          &YSPrefStartupViewController::setDefaultClicked);
  // Sets the state of both controls, so it must come after they exist.
  initialize();
}

QWidget* YSPrefStartupViewController::view()
{
  return view_;
}

void YSPrefStartupViewController::initialize()
{
  checkTabMode_->setChecked(YSDVPrefs::shared().bUseTabView != 0);
  updateSetDefaultState();
}

bool YSPrefStartupViewController::isDefaultHandler() const
{
  const ProcessResult result = ProcessRunner::current().run(
      kXdgMime, {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kPdfType)});
  // The tool's answer ends with a line break, which trimmed() removes before the comparison. A
  // failed query counts as not being the default, so the button stays enabled.
  return result.succeeded() &&
         QString::fromUtf8(result.output).trimmed() == QLatin1String(kDesktopId);
}

void YSPrefStartupViewController::updateSetDefaultState()
{
  btnSetDefault_->setEnabled(!isDefaultHandler());
}

void YSPrefStartupViewController::setDefaultClicked()
{
  // The default may have changed since the button was last enabled.
  if (isDefaultHandler())
    return;
  // Only our own desktop entry, as separate arguments: no shell reads them.
  const ProcessResult result = ProcessRunner::current().run(
      kXdgMime, {QStringLiteral("default"), QLatin1String(kDesktopId), QLatin1String(kPdfType)});
  if (result.succeeded()) {
    updateSetDefaultState();
    return;
  }
  // Stays empty when the tool ran to its end but reported failure.
  QString detail;
  if (!result.started)
    detail = localized("prefs_setdefault_missing");
  else if (result.timedOut)
    detail = localized("prefs_setdefault_timeout");
  // One pop-up is kept and reused for later failures.
  if (!popupViewController_)
    popupViewController_ = std::make_unique<YSSetDefaultViewController>();
  popupViewController_->showBelow(btnSetDefault_, detail);
}

bool YSPrefStartupViewController::updateData()
{
  YSDVPrefs::shared().bUseTabView = checkTabMode_->isChecked() ? 1 : 0;
  return true;
}
