// The command line's own messages in the run's language: written in English in the code, looked
// up in the Japanese catalogue (po/ja.po, compiled at build time) when the run is Japanese. The
// per-city lines and the window's texts are not translated: they are Japanese everywhere.
#pragma once

#include <initializer_list>
#include <string>

namespace mv::cli {

// Chooses the run's language once, before the first message: on Linux from the locale
// (LC_ALL, LC_MESSAGES, LANG, through gettext), on Windows from the user's interface language.
// Until it is called, and for a language without a catalogue, every message stays English.
void StartTranslation();

// `english` in the run's language. The text is the catalogue's key: mark every message so, so
// that the catalogue's check finds it.
const char* Tr(const char* english);

// True when the run's messages are Japanese (causes of failures are then the window's words).
bool JapaneseRun();

// `pattern` with "{1}", "{2}", ... replaced by `values` in that order (a translation may put
// them in another order).
std::string Fill(const std::string& pattern, std::initializer_list<std::string> values);

}  // namespace mv::cli
