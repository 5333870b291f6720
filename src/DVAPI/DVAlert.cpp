/*
 * Turns every form of alert call into one DVAlertRequest and hands it to DVRunAlert, whose answer
 * is the number of the button pressed. The short forms convert their strings and meet in
 * shortForm; DVAlertWithParams fills the request from its record and writes the check box state
 * back. In both paths buttonList decides which captions become buttons, so the numbering follows
 * caption order.
 */
#include "DVAPI/DVAlert.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlertSink.h"

#include <QString>

#include <array>

namespace {

// Null stays null, so an absent caption stays absent.
QString fromUtf8(const char* s)
{
  return s ? QString::fromUtf8(s) : QString();
}

QString fromUtf16(const char16_t* s)
{
  return s ? QString::fromUtf16(s) : QString();
}

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Captions count in order up to the first missing one; with none the
// window shows a single OK.
QStringList buttonList(const std::array<QString, 3>& captions)
{
  QStringList buttons;
  for (const QString& caption : captions) {
    // A gap hides what follows it: the captions "A", null, "B" give the single button "A". An
    // empty caption that is not null still counts as a button.
    if (caption.isNull())
      break;
    buttons.append(caption);
  }
  if (buttons.isEmpty())
    buttons.append(localized("generic_ok"));
  return buttons;
}

int16_t shortForm(int32_t iconType, const QString& message, const std::array<QString, 3>& captions,
                  DUBool beep)
{
  DVAlertRequest request;
  request.iconType = iconType;
  request.message = message;
  request.buttons = buttonList(captions);
  request.beep = beep != 0;
  return DVRunAlert(request);
}

QString textOrNull(DUText text)
{
  return text ? NSStringFromASText(text) : QString();
}

} // namespace

int16_t DVAlert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, DUBool beep)
{
  return shortForm(iconType, fromUtf8(message),
                   {fromUtf8(button1), fromUtf8(button2), fromUtf8(button3)}, beep);
}

int16_t DVAlertWithUnicode(int32_t iconType, const char16_t* message, const char16_t* button1,
                           const char16_t* button2, const char16_t* button3, DUBool beep)
{
  return shortForm(iconType, fromUtf16(message),
                   {fromUtf16(button1), fromUtf16(button2), fromUtf16(button3)}, beep);
}

void DVAlertNote(const char* message)
{
  shortForm(3, fromUtf8(message), {localized("generic_ok"), QString(), QString()}, 1);
}

void DVAlertNoteWithUnicode(const char16_t* message)
{
  shortForm(3, fromUtf16(message), {localized("generic_ok"), QString(), QString()}, 1);
}

DUBool DVAlertConfirm(const char* message)
{
  // Only the first button gives true; No answers 2 and a window closed without a button 0, so both
  // count as a refusal.
  return shortForm(2, fromUtf8(message),
                   {localized("generic_yes"), localized("generic_no"), QString()}, 1) == 1;
}

DUBool DVAlertConfirmWithUnicode(const char16_t* message)
{
  return shortForm(2, fromUtf16(message),
                   {localized("generic_ok"), localized("generic_cancel"), QString()}, 1) == 1;
}

int16_t DVAlertWithParams(_t_DVAlertParams* params)
{
  if (!params)
    return 0;
  DVAlertRequest request;
  request.title = textOrNull(params->windowTitle);
  request.checkBoxShown = params->checkBoxShown != 0;
  request.checkBoxChecked = params->checkBoxState != 0;
  if (request.checkBoxShown) {
    request.checkBoxTitle = params->checkBoxTitle ? NSStringFromASText(params->checkBoxTitle)
                                                  : localized("alert_message_checkbox");
  }
  request.message = textOrNull(params->message);

  // All three start null. An unlisted buttonSet leaves them so, and the alert then shows a single
  // OK unless the caller's own captions fill the first place.
  std::array<QString, 3> captions;
  switch (params->buttonSet) {
  case 0:
  case 1:
    captions[0] = localized("generic_ok");
    break;
  case 2:
    captions = {localized("generic_ok"), localized("generic_cancel"), QString()};
    break;
  case 3:
    captions = {localized("generic_yes"), localized("generic_no"), QString()};
    break;
  case 4:
    captions = {localized("generic_yes"), localized("generic_no"), localized("generic_cancel")};
    break;
  default:
    break;
  }
  const std::array<std::pair<DUBool, DUText>, 3> own = {
      std::pair{params->button1Shown, params->button1Title},
      std::pair{params->button2Shown, params->button2Title},
      std::pair{params->button3Shown, params->button3Title}};
  for (std::size_t i = 0; i < own.size(); ++i) {
    // A caller's caption replaces the one in the same place, and needs both its flag and its text.
    // With set 3 and a second button "Skip" the alert shows Yes and Skip. With set 1 and only a
    // third button given, the second stays null, so buttonList drops the third.
    if (own[i].first && own[i].second)
      captions[i] = NSStringFromASText(own[i].second);
  }
  request.buttons = buttonList(captions);
  request.iconType = params->iconType;
  // Cutting to the low byte means that a value such as 0x0100 does not beep, while 0x0001 does.
  request.beep = static_cast<uint8_t>(params->beep) != 0;

  const int16_t answer = DVRunAlert(request);
  // The sink changes the request in place, so the state is read only after the alert has run.
  // Without a shown check box the caller's value is left alone.
  if (request.checkBoxShown)
    params->checkBoxState = request.checkBoxChecked ? 1 : 0;
  return answer;
}
