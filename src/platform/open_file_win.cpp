#include <cstdio>

#include "platform/open_file.h"
#include "platform/wide_text_win.h"

namespace mv {

// The path and the mode are both converted to UTF-16 for _wfopen, which accepts any Unicode name.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
  return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

}  // namespace mv
