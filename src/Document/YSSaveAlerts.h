// What the user is told and asked when a save cannot go ahead as asked.
#pragma once

#include <QString>

enum class YSChangedFileAnswer { SaveAs, Replace, Cancel };

// Another program changed or replaced the document's file since it was
// read: save elsewhere, replace that program's version, or leave it.
YSChangedFileAnswer YSAskAboutChangedFile(const QString& path);

// Shows the save message of the current engine error for a save of the
// document read from source to target; a general failure names its reason
// (a missing folder, or the engine's text). True when a save message was
// shown, false when the error was shown as another kind or is silent.
bool YSShowSaveFailure(const QString& target, const QString& source);
