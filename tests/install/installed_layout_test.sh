#!/usr/bin/env bash
# The installed layout end to end: the programs installed under a DESTDIR with prefix /usr, run
# as an ordinary user (nobody when this runs as root) with a home folder of their own: --version,
# config, list-prefectures, a small crawl against the sample directory server and the window's
# start-up. Nothing may be written under the install tree; the user's files go to the XDG folders.
# Usage: installed_layout_test.sh BUILD_DIR SAMPLE_SITE   (exit 77: skipped)
set -euo pipefail
build=$1
sample=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "SKIP: no ordinary user to run as (setpriv or the user nobody is missing)"
    exit 77
  fi
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/mv-installed-XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
bin=$dest/usr/bin
installed=(bin/miravel bin/miravel-cli share/miravel/mv_data.db share/applications/miravel.desktop
  share/icons/hicolor/scalable/apps/miravel.svg share/doc/miravel/copyright
  share/locale/ja/LC_MESSAGES/miravel-cli.mo share/man/man1/miravel-cli.1.gz)
if command -v help2man >/dev/null; then
  installed+=(share/man/man1/miravel.1.gz)
fi
for f in "${installed[@]}"; do
  [ -f "$dest/usr/$f" ] || fail "not installed: usr/$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$dest/usr/share/applications/miravel.desktop" || fail "desktop entry"
fi
grep -qx 'Icon=miravel' "$dest/usr/share/applications/miravel.desktop" || fail "no Icon="

home=$work/home
mkdir -p "$home" "$work/tmp" "$work/run"
chmod 700 "$work/run"
if [ ${#as_user[@]} -gt 0 ]; then chown nobody "$home" "$work/tmp" "$work/run"; fi
snapshot() { (cd "$dest" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

# Runs a command as the user, with nothing of this environment but a plain PATH and locale.
run() {
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 TMPDIR="$work/tmp" \
    XDG_RUNTIME_DIR="$work/run" "$@"
}

out=$(run "$bin/miravel-cli" --version) || fail "miravel-cli --version"
[[ $out == "miravel-cli "* ]] || fail "miravel-cli --version printed '$out'"
out=$(run "$bin/miravel" --version) || fail "miravel --version"
[[ $out == "miravel "* ]] || fail "miravel --version printed '$out'"

ini=$home/.config/miravel/mv.ini
db=$home/.local/share/miravel/mv_data.db
out=$(run "$bin/miravel-cli" config) || fail "config"
grep -qxF "settings file: $ini" <<<"$out" || fail "config shows: $out"
grep -qxF "area database: $db" <<<"$out" || fail "config shows: $out"

out=$(run "$bin/miravel-cli" list-prefectures) || fail "list-prefectures"
[ "$(wc -l <<<"$out")" -eq 47 ] || fail "list-prefectures printed $(wc -l <<<"$out") lines"
grep -q '東京都' <<<"$out" || fail "list-prefectures has no 東京都"
[ -f "$db" ] || fail "the shipped database was not copied to $db"

# Without an origin a crawl ends at once with 78, naming the flag and the settings file.
set +e
err=$(run "$bin/miravel-cli" crawl --site 1 --out "$home/none.csv" --prefectures 13 2>&1)
rc=$?
set -e
[ $rc -eq 78 ] || fail "a crawl without an origin ended with $rc: $err"
grep -qF -- "--site1-origin" <<<"$err" || fail "the message names no flag: $err"
grep -qF "$ini" <<<"$err" || fail "the message names no settings file: $err"

# The manual pages read as written in a Japanese locale: sections a reader looks for, and the
# Japanese words themselves, not question marks.
if command -v man >/dev/null; then
  for page in miravel miravel-cli; do
    f=$dest/usr/share/man/man1/$page.1.gz
    [ -f "$f" ] || continue
    text=$(LANG=ja_JP.UTF-8 MANWIDTH=100 man -l "$f" 2>/dev/null) || fail "man $page"
    for section in SYNOPSIS 'EXIT STATUS' FILES EXAMPLES; do
      grep -q "^$section" <<<"$text" || fail "man $page has no $section"
    done
    if grep -q '??' <<<"$text"; then fail "man $page shows question marks"; fi
  done
  window_page=$(LANG=ja_JP.UTF-8 MANWIDTH=100 man -l "$dest/usr/share/man/man1/miravel.1.gz" 2>/dev/null)
  grep -q '接続先の設定' <<<"$window_page" || fail "man miravel lost its Japanese words"
  # The menu entry by the name the desktop shows.
  grep -q 'Miravel事業所取得ソフト' <<<"$window_page" || fail "man miravel does not name the menu entry"
fi

# The installed catalogue is found: a Japanese locale gets Japanese messages.
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  out=$(run env LANG=ja_JP.UTF-8 "$bin/miravel-cli" config) || fail "config in Japanese"
  grep -qF "設定ファイル：$ini" <<<"$out" || fail "config in a Japanese locale shows: $out"
fi

fifo=$work/server.fifo
mkfifo "$fifo"
"$sample" serve --site1 127.0.0.1:0 --site2 127.0.0.2:0 --db "$build/bin/db/mv_data.db" >"$fifo" &
server=$!
exec 3<"$fifo"
read -r _ site1 <&3
read -r _ site2 <&3

run "$bin/miravel-cli" config --site1-origin "$site1" --site2-origin "$site2" >/dev/null ||
  fail "config storing the origins"
selection=(--prefecture 13 --cities 千代田区)
run "$bin/miravel-cli" crawl --site 1 --out "$home/out.csv" --pace 0 -q "${selection[@]}" ||
  fail "the crawl ended with $?"
"$sample" expect --site 1 --out "$work/expect.csv" --db "$build/bin/db/mv_data.db" \
  --site1-origin "$site1" --site2-origin "$site2" "${selection[@]}" >/dev/null
cmp -s "$home/out.csv" "$work/expect.csv" || fail "the CSV differs from the server's prediction"

run env QT_QPA_PLATFORM=offscreen "$bin/miravel" --startup-timing >/dev/null 2>&1 ||
  fail "the window did not start"

[ "$(snapshot)" == "$before" ] || fail "something under the install tree changed"
leftover=$(find "$work/tmp" -mindepth 1 -name 'miravel-*')
[ -z "$leftover" ] || fail "page folders left behind: $leftover"
echo "installed layout: ok"
