#!/usr/bin/env bash
# The monthly run's files (packaging/monthly, packaging/windows/miravel-monthly.*): the systemd
# units pass `systemd-analyze verify` (when it is there), the task is well-formed XML of the Task
# Scheduler's schema, and the script crawls this month's file with --resume and then compares it
# with last month's (a stand-in for miravel-cli records what it is asked).
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if command -v systemd-analyze >/dev/null; then
  cp "$src/packaging/monthly/miravel-monthly.timer" "$work/"
  sed "s|^ExecStart=.*|ExecStart=$src/packaging/monthly/miravel-monthly.sh|" \
    "$src/packaging/monthly/miravel-monthly.service" >"$work/miravel-monthly.service"
  systemd-analyze verify "$work/miravel-monthly.service" "$work/miravel-monthly.timer"
fi

/usr/bin/python3 - "$src/packaging/windows/miravel-monthly.xml" <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = ET.parse(sys.argv[1]).getroot()
assert task.tag == "{%s}Task" % ns["t"], task.tag
assert task.find("t:Triggers/t:CalendarTrigger/t:ScheduleByMonth/t:DaysOfMonth/t:Day", ns).text == "1"
assert len(task.find("t:Triggers/t:CalendarTrigger/t:ScheduleByMonth/t:Months", ns)) == 12
assert task.find("t:Settings/t:StartWhenAvailable", ns).text == "true"
assert "miravel-monthly.ps1" in task.find("t:Actions/t:Exec/t:Arguments", ns).text
PY

bash -n "$src/packaging/monthly/miravel-monthly.sh"
cat >"$work/fake-cli" <<'SH'
#!/bin/sh
echo "$*" >>"$FAKE_LOG"
exit "${FAKE_CRAWL_STATUS:-0}"
SH
chmod +x "$work/fake-cli"
this=$(date +%Y-%m)
last=$(date -d "$(date +%Y-%m-01) -1 month" +%Y-%m)
run() {
  : >"$work/log"
  FAKE_LOG=$work/log MIRAVEL_CLI=$work/fake-cli MIRAVEL_DIR=$work/files MIRAVEL_SITE=2 \
    MIRAVEL_SELECTION="--prefecture 13 --cities 港区" \
    sh "$src/packaging/monthly/miravel-monthly.sh"
}
expect_log() {
  if [ "$(cat "$work/log")" != "$1" ]; then
    echo "monthly run asked:"; cat "$work/log"; echo "instead of:"; echo "$1"; exit 1
  fi
}
crawl="crawl --site 2 --prefecture 13 --cities 港区 --out $work/files/offices-$this.csv --resume -q"
# The first month: nothing to compare with.
run
expect_log "$crawl"
# A month later: last month's file is there.
touch "$work/files/offices-$last.csv"
run
expect_log "$crawl
compare $work/files/offices-$last.csv $work/files/offices-$this.csv --out $work/files/changes-$this.xlsx"
# A crawl that failed (the site unreachable) is no comparison, and the run fails.
if FAKE_CRAWL_STATUS=9 run; then
  echo "a failed crawl did not fail the run"; exit 1
fi
expect_log "$crawl"
echo "monthly run files checked"
