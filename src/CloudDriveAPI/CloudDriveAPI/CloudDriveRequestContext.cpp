/*
 * Carries a request from its entry in the client's list to its single queued answer.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveRequestContext.h"

#include <QCoreApplication>
#include <QMetaObject>

void CloudDriveRequestContext::run(const std::shared_ptr<CloudDriveRequestContext>& context)
{
  // Listed before start, because start may answer at once; the removal is queued and so comes
  // after this append.
  if (auto list = context->list_.lock())
    list->append(context);
  context->start();
}

void CloudDriveRequestContext::callProgress(qint64 sinceLast, qint64 soFar, qint64 total)
{
  if (!answered_ && progress && sinceLast > 0)
    progress(sinceLast, soFar, total);
}

void CloudDriveRequestContext::callResponse()
{
  if (std::exchange(answered_, true))
    return;
  // self keeps the context alive until the queued call has run, even when the list is gone.
  std::shared_ptr<CloudDriveRequestContext> self = shared_from_this();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self] {
        // Off the list first, so the response callback no longer finds this request there.
        if (auto list = self->list_.lock())
          list->removeIf([&self](const std::shared_ptr<CloudDriveRequestContext>& entry) {
            return entry == self;
          });
        self->progress = nullptr;
        self->deliver();
      },
      Qt::QueuedConnection);
}
