// The question asked when an added or saved item meets one of the same name,
// and the state one adding or saving operation keeps between its items.
#pragma once

#include <QString>

#include <cstdint>

enum PortfolioReplaceState : int32_t {
  kReplaceAsk = 0,
  // Asked with an apply-to-all check box: the operation has several items.
  kReplaceAskForAll = 1,
  kReplaceAll = 2,
  kReplaceNone = 3,
  kReplaceCancelled = 4
};

// Whether the existing item is replaced: asked with message while the state
// is one of the asking states, else answered from it. Yes or No with the box
// ticked fixes the answer for the rest of the operation; Cancel ends it.
bool AskReplaceExisting(int32_t* state, const QString& message);
