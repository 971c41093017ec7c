#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo, the benchmarks and the fuzz and
# sanitizer builds need.
# Does nothing when everything is already there; needs root (or sudo) otherwise.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libcurl4-openssl-dev ca-certificates libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libssl-dev libcli11-dev libxlsxwriter-dev libminizip-dev python3-openpyxl python3-pandas openssl
  qt6-base-dev qt6-translations-l10n libgl-dev
  xvfb xauth fonts-noto-cjk fonts-ipafont-gothic dbus-daemon xdotool imagemagick openbox
  python3 python3-bs4 python3-lxml bc
  nodejs node-htmlparser2 node-iconv-lite valgrind
  clang libclang-rt-14-dev
  help2man desktop-file-utils dpkg-dev gettext locales lintian
  g++-mingw-w64-x86-64-posix wine64 wine nodejs libz-mingw-w64-dev curl nsis icoutils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The Windows build takes SQLite's amalgamation from an npm package: npm comes with the
# machine's Node.js, or else from Debian.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another apt run (a second build side by side) instead of failing on its lock.
  apt_opts=(-o DPkg::Lock::Timeout=900)
  $SUDO apt-get "${apt_opts[@]}" update -qq
  $SUDO apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The command line's messages follow the locale: its tests run it in ja_JP.UTF-8, which gettext
# uses only when the system has that locale.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "setup: generating the ja_JP.UTF-8 locale" >&2
  $SUDO localedef -i ja_JP -c -f UTF-8 -A /usr/share/locale/locale.alias ja_JP.UTF-8
fi
