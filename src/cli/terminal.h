// The terminal that standard error may be: whether the progress line can be redrawn in place,
// and what the terminal needs for it.
#pragma once

#include <atomic>
#include <cstdio>

namespace mv::cli {

// True when `stream` is an interactive terminal (a console window on Windows).
bool IsTerminal(std::FILE* stream);

// Readies the terminal for the program's output: on a Windows console, the escape sequences
// that erase a line (text reaches it as UTF-16: text_output.h). Nothing to do elsewhere.
void PrepareTerminal();

// The width of the terminal `fd` in columns; 80 when it cannot be told.
int TerminalColumns(int fd);

// From now on `*resized` is set whenever the terminal's size may have changed: on SIGWINCH on
// POSIX systems; on Windows, which sends no such signal, when PollTerminalResize sees another
// width.
void WatchTerminalResize(std::atomic<bool>* resized);
void StopWatchingTerminalResize();
// Windows: compares the console's width with the last one seen (called regularly by the
// progress line). Nothing to do on POSIX systems.
void PollTerminalResize(int fd);

}  // namespace mv::cli
