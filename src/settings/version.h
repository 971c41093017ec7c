// The version both programs report (--version, the window's about text, the package).
#pragma once

namespace mv {

// "X.Y.Z", set by the build from the project's version.
const char* ProgramVersion();

}  // namespace mv
