/*
 * Supplies the real clock in whole seconds through one shared object made on first use.
 */
#include "Update/UpdateUtil/UpdateHost.h"

#include <QDateTime>

namespace {

class SystemClock final : public UpdateClock {
public:
  qint64 Now() const override { return QDateTime::currentSecsSinceEpoch(); }
};

} // namespace

const UpdateClock& UpdateClock::System()
{
  static const SystemClock clock;
  return clock;
}
