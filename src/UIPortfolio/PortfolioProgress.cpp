/*
 * Drives the document progress monitor through its callbacks: the constructor begins and sizes the
 * operation, each step advances it, and the destructor ends it.
 */
#include "UIPortfolio/PortfolioProgress.h"

#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "PDF/DUOwned.h"

PortfolioProgress::PortfolioProgress(int32_t duration)
    : monitor_(DVAppGetDocProgressMonitor(&clientData_))
{
  if (!monitor_)
    return;
  // A monitor may lack some callbacks, so each is tested before use.
  if (monitor_->beginOperation)
    monitor_->beginOperation(clientData_);
  if (monitor_->setDuration)
    monitor_->setDuration(duration, clientData_);
  if (monitor_->setCurrValue)
    monitor_->setCurrValue(0, clientData_);
}

PortfolioProgress::~PortfolioProgress()
{
  if (monitor_ && monitor_->endOperation)
    monitor_->endOperation(clientData_);
}

void PortfolioProgress::step(const QString& name)
{
  // Counted before the monitor check, so count() is right without a monitor too.
  ++count_;
  if (!monitor_)
    return;
  if (monitor_->setCurrValue)
    monitor_->setCurrValue(count_, clientData_);
  if (monitor_->setText) {
    DUOwnedText text(ASTextFromString(name));
    monitor_->setText(text.get(), clientData_);
  }
}
