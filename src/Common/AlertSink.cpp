#include "Common/AlertSink.h"

#include <atomic>
#include <cstdio>

namespace {

const char* orNull(const char* s)
{
  return s ? s : "(null)";
}

// Without a viewer there is nobody to answer: print and refuse.
class PrintingAlertSink final : public AlertSink {
public:
  void alertNote(const char* message) override
  {
    std::printf("ALERT: %s\n", orNull(message));
    std::fflush(stdout);
  }
  bool alertConfirm(const char* message) override
  {
    std::printf("CONFIRM: %s\n", orNull(message));
    std::fflush(stdout);
    return false;
  }
  int16_t alert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, int32_t) override
  {
    std::printf("ALERT(%d): %s [%s|%s|%s]\n", iconType, orNull(message), orNull(button1),
                orNull(button2), orNull(button3));
    std::fflush(stdout);
    return 0;
  }
};

std::atomic<AlertSink*> gInstalled{nullptr};

} // namespace

AlertSink& CurrentAlertSink()
{
  static PrintingAlertSink printing;
  AlertSink* sink = gInstalled.load();
  return sink ? *sink : printing;
}

AlertSink* InstallAlertSink(AlertSink* sink)
{
  return gInstalled.exchange(sink);
}
