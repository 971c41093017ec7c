#include <windows.h>

#include "cli/mo_catalogue.h"
#include "cli/translation.h"

// The Japanese catalogue, compiled from po/ja.po at build time (ja_catalogue.cpp, generated).
extern const unsigned char kJapaneseCatalogue[];
extern const std::size_t kJapaneseCatalogueSize;

namespace mv::cli {

namespace {

const MoCatalogue* g_catalogue = nullptr;

}  // namespace

void StartTranslation() {
  // The user's interface language decides, as for every other program of the desktop.
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_JAPANESE)
    return;
  static const MoCatalogue catalogue(kJapaneseCatalogue, kJapaneseCatalogueSize);
  if (!catalogue.Empty())
    g_catalogue = &catalogue;
}

const char* Tr(const char* english) {
  if (!g_catalogue)
    return english;
  const char* translated = g_catalogue->Find(english);
  return translated ? translated : english;
}

bool JapaneseRun() {
  return g_catalogue != nullptr;
}

}  // namespace mv::cli
