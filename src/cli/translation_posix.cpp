#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "cli/translation.h"
#include "platform/executable_dir.h"

namespace mv::cli {

namespace {

constexpr char kDomain[] = "miravel-cli";
bool g_japanese = false;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The catalogues: locale/ beside the program (the build tree, an unpacked folder), else the
// installed share/locale next to bin/.
std::string CatalogueFolder() {
  const std::string exe = ExecutableDir();
  if (IsFolder(exe + "/locale"))
    return exe + "/locale";
  return exe + "/../share/locale";
}

}  // namespace

void StartTranslation() {
  // Only the messages' category follows the user's locale: numbers keep the C form the options
  // are parsed in, and the text is always written as UTF-8.
  if (!setlocale(LC_MESSAGES, ""))
    return;
  const std::string folder = CatalogueFolder();
  bindtextdomain(kDomain, folder.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // The catalogue knows this key only when it is in use: its translation is the language.
  g_japanese = std::strcmp(dgettext(kDomain, "offices written: {1}"), "offices written: {1}") != 0;
  if (g_japanese) {
    // The system's own texts (strerror) follow the messages' category too: as UTF-8, like every
    // other text, rather than as question marks in the C character set.
    bind_textdomain_codeset("libc", "UTF-8");
  } else {
    // A run in English has the system's texts in English too.
    setlocale(LC_MESSAGES, "C");
  }
}

const char* Tr(const char* english) {
  return g_japanese ? dgettext(kDomain, english) : english;
}

bool JapaneseRun() {
  return g_japanese;
}

}  // namespace mv::cli
