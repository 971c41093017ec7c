#!/usr/bin/env bash
# Photographs the window in the states a user meets during a job, by running the real program
# against the sample directory server on an Xvfb display and pressing its keys with xdotool:
#   start        the window at start-up (東京都 with 千代田区 ticked)
#   progress     the status line with the share done and the time left, and the progress bar
#   unreachable  the message after the sample server is stopped mid-job
#   after-unreachable  the status line once that message is answered
#   resume-question    the question 再開確認 when the same file is chosen again
# Usage: window_screenshots.sh linux|windows BUILD_DIR OUT_DIR
#   linux:   BUILD_DIR/bin/miravel (Qt) under openbox
#   windows: BUILD_DIR/bin/miravel.exe under Wine's own desktop; the sample server comes from
#            $SAMPLE_SITE (default build/bin/sample-site)
# Writes OUT_DIR/window-STATE.png (linux) or OUT_DIR/window-STATE-windows.png (windows).
set -euo pipefail
face=$1
build=$(realpath "$2")
outdir=$(realpath "$3")
root=$(realpath "$(dirname "$0")/..")
sample_site=$(realpath "${SAMPLE_SITE:-$root/build/bin/sample-site}")
suffix=""
[ "$face" = windows ] && suffix="-windows"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ "$face" = windows ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "screenshots ($face): $*" >&2; }

# --- the display ------------------------------------------------------------------------------
exec 5> >(cat >"$work/display")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
say "display $DISPLAY"

# --- the sample server, on ports that stay the same when it is started again ------------------
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
port1=$(free_port)
port2=$(free_port)
server_pid=""
start_server() {
  "$sample_site" serve --site1 "127.0.0.1:$port1" --site2 "127.0.0.2:$port2" \
    --db "$build/bin/db/mv_data.db" --log "$work/requests.log" >"$work/server.out" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 50); do
    [ "$(wc -l <"$work/server.out" 2>/dev/null || echo 0)" -ge 2 ] && return
    sleep 0.1
  done
  say "the sample server did not start"
  exit 1
}
stop_server() {
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
}
# Waits until the server has answered N requests since it started.
wait_requests() {
  for _ in $(seq 600); do
    [ -f "$work/requests.log" ] && [ "$(wc -l <"$work/requests.log")" -ge "$1" ] && return
    sleep 0.5
  done
  say "the job made fewer than $1 requests"
  exit 1
}

# --- the program, in a portable folder of its own (settings beside it) -----------------------
app=$work/app
mkdir -p "$app/db"
cp "$build/bin/db/mv_data.db" "$app/db/"
# 東京都 (row 13 of the prefecture list) with its first city, 千代田区, ticked; site 1 at the
# sample server.
printf '[Config]\r\nSelMode=0\r\nArea=13\r\nSelArea=1\r\n[Sites]\r\nSite1Origin=http://127.0.0.1:%s\r\nSite2Origin=http://127.0.0.2:%s\r\n' \
  "$port1" "$port2" >"$app/db/mv.ini"
out_csv_name=shots.csv
# The window at (0, 0) and the messages over it (Wine's Japanese messages are wider).
crop=520x340
[ "$face" = windows ] && crop=640x340

shot() {  # shot STATE: the screen's top-left part, where the window and its messages are
  local file="$outdir/window-$1$suffix.png"
  sleep 1
  import -window root -crop "${crop}+0+0" +repage "$file"
  say "$file"
}
# The middle of the window, where the list is: a message or a dialog covers it.
middle() { import -window root -crop 360x200+20+40 +repage rgb:- | md5sum; }
# after_change SECONDS COMMAND...: runs the command, then waits (at most SECONDS) until something
# covers the list or uncovers it.
after_change() {
  local limit=$1 before
  shift
  before=$(middle)
  "$@"
  for _ in $(seq "$limit"); do
    sleep 1
    [ "$(middle)" != "$before" ] && return
  done
  say "nothing changed on the screen in $limit s (the screen as it was: $outdir/stuck$suffix.png)"
  import -window root "$outdir/stuck$suffix.png"
  exit 1
}
key() { xdotool key --delay 80 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

if [ "$face" = linux ]; then
  cp "$build/bin/miravel" "$app/"
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  run_program() { (cd "$work" && exec "$app/miravel") >"$work/program.log" 2>&1 & pids+=($!); }
  target_path=$work/$out_csv_name
  window_name="^Miravel"
else
  cp "$build/bin/miravel.exe" "$app/"
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # A Japanese system: the message boxes' own buttons read はい / いいえ / キャンセル.
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  # Their font (captions, messages) is a Japanese system's proportional UI font; Wine names it
  # for the Japanese locale (and names it back for the locale of its next run elsewhere).
  wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes" \
    /v "MS Shell Dlg" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" \
    /v Tahoma /t REG_MULTI_SZ /d "ipagp.ttf,IPAPGothic" /f >/dev/null 2>&1
  wineserver -w
  run_program() {
    (cd "$work" && exec wine explorer /desktop=miravel,640x480 "$app/miravel.exe") \
      >"$work/program.log" 2>&1 &
    pids+=($!)
  }
  target_path="Z:$(echo "$work/$out_csv_name" | tr / '\\')"
  window_name="^miravel - "  # Wine's desktop window
fi

# Names the file in the save dialog that 取得開始 (Alt+R) opens.
save_as_target() {
  after_change 60 key alt+r
  sleep 1
  key ctrl+a
  type_text "$target_path"
  key Return
}

start_server
run_program
xdotool search --sync --onlyvisible --name "$window_name" >/dev/null
sleep 4
shot start

save_as_target
# A third of 千代田区's offices read.
wait_requests 30
sleep 0.5
shot progress

# The site goes away: the job retries each page, then gives up.
after_change 400 stop_server
shot unreachable
key Return
shot after-unreachable

# The site is back; the same file is chosen again.
start_server
save_as_target
sleep 3
shot resume-question
# キャンセル goes back to the save dialog, which is closed too.
key Escape
sleep 2
key Escape
sleep 1
