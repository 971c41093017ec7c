#!/bin/sh
# The monthly run: this month's offices into DIR/offices-YYYY-MM.csv (a job stopped last time goes
# on with --resume), then what changed since last month's file into DIR/changes-YYYY-MM.xlsx.
# Settings come from the environment (the systemd unit sets them):
#   MIRAVEL_SITE       1 or 2 (default 1)
#   MIRAVEL_SELECTION  the crawl's area flags, e.g. "--prefectures 13,14" (default: all)
#   MIRAVEL_DIR        where the files go (default ~/miravel)
#   MIRAVEL_CLI        the command line program (default: miravel-cli on the PATH)
set -eu
site=${MIRAVEL_SITE:-1}
selection=${MIRAVEL_SELECTION:---prefectures all}
dir=${MIRAVEL_DIR:-$HOME/miravel}
cli=${MIRAVEL_CLI:-miravel-cli}
this=$(date +%Y-%m)
last=$(date -d "$(date +%Y-%m-01) -1 month" +%Y-%m)
mkdir -p "$dir"

# 0: done; 4: done with some pages missing (still worth comparing); 1: no office at all
# (nothing to compare); anything else is a failure the next start resumes.
status=0
# shellcheck disable=SC2086 # the selection is a list of flags
"$cli" crawl --site "$site" $selection --out "$dir/offices-$this.csv" --resume -q || status=$?
case $status in
  0 | 4) ;;
  1) exit 0 ;;
  *) exit "$status" ;;
esac
if [ -f "$dir/offices-$last.csv" ]; then
  "$cli" compare "$dir/offices-$last.csv" "$dir/offices-$this.csv" \
    --out "$dir/changes-$this.xlsx"
fi
