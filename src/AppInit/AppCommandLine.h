// The options a launch answers on the terminal instead of starting:
// --help and --version print and end the process, as on any Linux program.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The text --help or --version asks for, the first of them before "--";
// nothing when the launch starts the program. arguments without the
// program's name.
std::optional<QString> AppCommandLineReply(const QStringList& arguments);

// Prints the reply to standard output and answers 0 when the command line
// asks for one; -1 when the program should start. Needs no display.
int AppAnswerCommandLine(int argc, char** argv);
