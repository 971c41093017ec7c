// The library's failures told in the run's language: its own English text in an English run; in
// a Japanese run the same in Japanese words, with the system's or the database's reason in them.
#pragma once

#include <exception>
#include <string>

#include "settings/runtime_paths.h"

namespace mv::cli {

// The area database of the layout `paths` could not be made ready: PrepareAreaDb's `english`
// text and its `problem`.
std::string AreaDbSetupFailureText(const std::string& english, const AreaDbProblem& problem,
                                   const RuntimePaths& paths);

// An error that escaped a command working on the area database at `dbPath` (a file that is no
// database, a table that is missing, ...).
std::string AreaDbFailureText(const std::exception& e, const std::string& dbPath);

// The library's `english` text for a file at `path` that could not be created or written, the
// system's error number being `err`.
std::string WriteFailureText(const std::string& english, const std::string& path, int err);

// The same for a file that could not be opened or read.
std::string ReadFailureText(const std::string& english, const std::string& path, int err);

}  // namespace mv::cli
