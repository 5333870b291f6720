/*
 * Turns platform strings into the forms the viewer takes. Alerts become UTF-8 pointers handed to
 * whichever sink is current at the call; a button label becomes an engine text handed to the
 * setter installed at run time. Both forms are temporary, so a receiver that needs the text later
 * must copy it.
 */
#include "Common/AlertShortcuts.h"

#include "Common/AlertSink.h"
#include "Common/StringConv.h"

#include <folvane/du.h>

#include <QByteArray>
#include <QString>

#include <atomic>

namespace {

// Keeps the UTF-8 bytes alive for the call; null for a null string.
class Utf8Arg {
public:
  explicit Utf8Arg(const QString& s) : null_(s.isNull()), bytes_(s.toUtf8()) {}
  // constData() is not null even for an empty array, so the flag is what keeps null apart from
  // empty.
  const char* get() const { return null_ ? nullptr : bytes_.constData(); }

private:
  bool null_;
  QByteArray bytes_;
};

std::atomic<ToolButtonSetLabelTextProc> gSetLabelText{nullptr};

} // namespace

void AVAlertNoteString(const QString& message)
{
  CurrentAlertSink().alertNote(Utf8Arg(message).get());
}

bool AVAlertConfirmString(const QString& message)
{
  return CurrentAlertSink().alertConfirm(Utf8Arg(message).get());
}

int16_t AVAlertString(int32_t iconType, const QString& message, const QString& button1,
                      const QString& button2, const QString& button3, int32_t beep)
{
  const Utf8Arg m(message), b1(button1), b2(button2), b3(button3);
  return CurrentAlertSink().alert(iconType, m.get(), b1.get(), b2.get(), b3.get(), beep);
}

void SetToolButtonSetLabelTextProc(ToolButtonSetLabelTextProc proc)
{
  gSetLabelText.store(proc);
}

void AVToolButtonSetLabelString(void* toolButton, const QString& label, int32_t priority)
{
  DUText text = ASTextFromString(label);
  if (const ToolButtonSetLabelTextProc proc = gSetLabelText.load())
    proc(toolButton, text, priority);
  // Released here with or without a setter installed, as this function owns the text.
  DUTextDestroy(text);
}
