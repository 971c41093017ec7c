// Where the user sets the proxy on this platform, for messages that point there after a failure
// at the proxy: the environment's variables on Linux, the system's proxy settings on Windows.
#pragma once

namespace mv {

// In English words, for the command line's English run.
const char* ProxySettingPlaceEnglish();

// In Japanese words (UTF-8), for the window and the command line's Japanese run.
const char* ProxySettingPlaceJapanese();

}  // namespace mv
