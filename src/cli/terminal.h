// The terminal that standard error may be: whether the progress line can be redrawn in place,
// and what the terminal needs for it.
#pragma once

#include <cstdio>

namespace mv::cli {

// True when `stream` is an interactive terminal (a console window on Windows).
bool IsTerminal(std::FILE* stream);

// Readies the terminal for the program's output: on a Windows console, UTF-8 output (the
// program writes UTF-8 everywhere) and the escape sequences that erase a line; the console's
// code page is given back at exit. Nothing to do elsewhere.
void PrepareTerminal();

}  // namespace mv::cli
