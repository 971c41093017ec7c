/*
 * Returns the MV_VERSION string defined by the build, unchanged.
 */
#include "settings/version.h"

namespace mv {

const char* ProgramVersion() {
  return MV_VERSION;
}

}  // namespace mv
