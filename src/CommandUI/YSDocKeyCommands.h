// The frame's document keys: one table of key equivalents, each running a
// command with the presenter of the frame's active document as its target.
// The selection's server is offered every key first. Features add their
// keys here at start-up instead of keeping shortcuts of their own.
#pragma once

#include <cstdint>

class QKeyEvent;
class YSDocPresenter;
class YSFrameController;

// Commands keep no state of their own: the presenter is all they act on.
struct YSDocKeyCommand {
  // Null: always enabled. A disabled command leaves the key untaken.
  bool (*enabled)(YSDocPresenter&) = nullptr;
  void (*execute)(YSDocPresenter&) = nullptr;
};

// Command with that character alone (as typed without modifiers, lower
// case); a later command for the same character replaces the earlier one.
void YSAddDocKeyCommand(char16_t character, YSDocKeyCommand command);
void YSRemoveDocKeyCommand(char16_t character);

// True when the selection's server or an enabled command took the key.
bool YSDocPerformKeyEquivalent(YSDocPresenter& target, const QKeyEvent& event);
// The same for the frame's active document; false without one.
bool YSFramePerformDocumentKey(YSFrameController* frame, const QKeyEvent& event);
