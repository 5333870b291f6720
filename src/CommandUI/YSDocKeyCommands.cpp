/*
 * Offers a key press to the selection first and then to a table of Command shortcuts. Features
 * fill the table by character, and the result tells the caller whether the key was taken.
 */
#include "CommandUI/YSDocKeyCommands.h"

#include "DVAPI/DVSysInput.h"
#include "Document/YSDoc.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/YSFrameController.h"

#include <QKeyEvent>

#include <map>

namespace {

std::map<char16_t, YSDocKeyCommand>& table()
{
  // Built on first use, so a feature may register its keys even during static initialisation.
  static std::map<char16_t, YSDocKeyCommand> commands;
  return commands;
}

// The key's character as typed without modifiers; 0 unless there is
// exactly one.
char16_t unmodifiedCharacter(const QKeyEvent& event)
{
  // Letters come from the key code because text() varies with the modifiers: Shift gives "A" and
  // Ctrl can give a control character, while both must find 'a'.
  if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
    return char16_t(u'a' + (event.key() - Qt::Key_A));
  const QString text = event.text();
  return text.size() == 1 ? text.at(0).unicode() : 0;
}

} // namespace

void YSAddDocKeyCommand(char16_t character, YSDocKeyCommand command)
{
  table()[character] = std::move(command);
}

void YSRemoveDocKeyCommand(char16_t character)
{
  table().erase(character);
}

bool YSDocPerformKeyEquivalent(YSDocPresenter& target, const QKeyEvent& event)
{
  const char16_t character = unmodifiedCharacter(event);
  if (character == 0)
    return false;
  const auto flags = static_cast<int16_t>(DVModifiersFromQt(event.modifiers()));
  if (target.selectionPerformKeyEquivalent(character, flags))
    return true;
  // An exact comparison: Command with Shift finds nothing here, even for a registered letter.
  if (flags != kDVModifierCommand)
    return false;
  const auto found = table().find(character);
  if (found == table().end())
    return false;
  // A copy: the command may change the table.
  const YSDocKeyCommand command = found->second;
  if (command.enabled && !command.enabled(target))
    return false;
  // An enabled command without an execute procedure still takes the key.
  if (command.execute)
    command.execute(target);
  return true;
}

bool YSFramePerformDocumentKey(YSFrameController* frame, const QKeyEvent& event)
{
  YSDoc* doc = frame ? YSDoc::fromFrameDocument(frame->getCurrentDocument()) : nullptr;
  YSDocPresenter* presenter = YSDocPresenter::of(doc);
  return presenter && YSDocPerformKeyEquivalent(*presenter, event);
}
