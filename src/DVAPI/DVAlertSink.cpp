/*
 * Passes each alert request to the installed sink, or to a printing one when none is installed,
 * between two optional modal procedures. The sink and the procedures are bare global pointers, so
 * what they point to must last while set.
 */
#include "DVAPI/DVAlertSink.h"

#include "Common/TerminalText.h"

#include <cstdio>

namespace {

class PrintingAlertSink final : public DVAlertSink {
public:
  int16_t runAlert(DVAlertRequest& request) override
  {
    // The message may carry a document's text.
    std::printf("ALERT(%d): %s [%s]\n", request.iconType,
                TerminalSafe(request.message).toUtf8().constData(),
                TerminalSafe(request.buttons.join(QLatin1Char('|'))).toUtf8().constData());
    std::fflush(stdout);
    return 0;
  }
};

DVAlertSink* gInstalled = nullptr;
DVModalProc gBeginModal = nullptr;
DVModalProc gEndModal = nullptr;

} // namespace

DVAlertSink* DVInstallAlertSink(DVAlertSink* sink)
{
  DVAlertSink* previous = gInstalled;
  gInstalled = sink;
  return previous;
}

DVAlertSink& DVCurrentAlertSink()
{
  static PrintingAlertSink printing;
  return gInstalled ? *gInstalled : printing;
}

void DVAlertSetModalProcs(DVModalProc begin, DVModalProc end)
{
  gBeginModal = begin;
  gEndModal = end;
}

int16_t DVRunAlert(DVAlertRequest& request)
{
  // Each procedure is tested alone, so set both or neither to keep begin and end paired.
  if (gBeginModal)
    gBeginModal(nullptr);
  const int16_t answer = DVCurrentAlertSink().runAlert(request);
  if (gEndModal)
    gEndModal(nullptr);
  // A sink's 4 or -1 becomes 0, no button.
  return answer >= 1 && answer <= 3 ? answer : 0;
}
