#pragma once

#include <QString>

#include <string>
#include <vector>

// What the program is asked on its command line.
struct CommandLine {
    enum class Action {
        ShowWindow, // paths: the files or folders given, maybe none
        Answer,     // text: the help or the version, for standard output
        Refuse,     // text: what is wrong, for standard error
    };
    Action action = Action::ShowWindow;
    QString text;
    std::vector<std::string> paths; // each as its bytes: names that are not valid UTF-8 survive
    bool editOnly = false;          // --edit: a file given is shown, not played
};

// Reads argv; argv[0] is the program. Any options of Qt's own must have been taken out already
// for a refusal to mean anything; the help and the version are answered whatever else is there.
CommandLine ReadCommandLine(int argc, const char* const* argv);
