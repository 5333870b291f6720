/*
 * Picks the sink that receives alerts: the installed one, or a fallback that prints. One atomic
 * pointer holds the choice, and null in it stands for the fallback. Installing swaps the pointer
 * and returns the old one, so a caller can put it back later.
 */
#include "Common/AlertSink.h"

#include "Common/TerminalText.h"

#include <atomic>
#include <cstdio>

namespace {

// Without a viewer there is nobody to answer: print and refuse. Messages
// may carry a document's text, so their control characters are escaped.
class PrintingAlertSink final : public AlertSink {
public:
  void alertNote(const char* message) override
  {
    std::printf("ALERT: %s\n", TerminalSafeUtf8(message).constData());
    std::fflush(stdout);
  }
  bool alertConfirm(const char* message) override
  {
    std::printf("CONFIRM: %s\n", TerminalSafeUtf8(message).constData());
    std::fflush(stdout);
    // Nobody answered, so the action asked about is not confirmed.
    return false;
  }
  int16_t alert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, int32_t) override
  {
    std::printf("ALERT(%d): %s [%s|%s|%s]\n", iconType, TerminalSafeUtf8(message).constData(),
                TerminalSafeUtf8(button1).constData(), TerminalSafeUtf8(button2).constData(),
                TerminalSafeUtf8(button3).constData());
    std::fflush(stdout);
    return 0;
  }
};

// Borrowed: a sink must outlive its installation and any call still using the reference from
// CurrentAlertSink().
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
