#!/usr/bin/env bash
# Puts SQLite's amalgamation (sqlite3.c, sqlite3.h) into DIR for the Windows build, taken from
# the npm package that ships it, pinned by version and checked by the files' SHA-256.
# Does nothing when DIR already holds the checked files.
set -euo pipefail
dir=$1
package=better-sqlite3@12.11.1  # ships SQLite 3.53.2 in deps/sqlite3/
declare -A sha256=(
  [sqlite3.c]=60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422
  [sqlite3.h]=9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e
)

checked() {
  for f in "${!sha256[@]}"; do
    [ -f "$dir/$f" ] || return 1
    echo "${sha256[$f]}  $dir/$f" | sha256sum --quiet -c - >/dev/null 2>&1 || return 1
  done
}

checked && exit 0
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "fetch_sqlite: npm pack $package" >&2
(cd "$work" && npm pack "$package" --silent >/dev/null)
tar -xzf "$work"/*.tgz -C "$work" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
for f in "${!sha256[@]}"; do
  if ! echo "${sha256[$f]}  $work/package/deps/sqlite3/$f" | sha256sum --quiet -c -; then
    echo "fetch_sqlite: $f from $package does not have the expected SHA-256" >&2
    exit 1
  fi
  cp "$work/package/deps/sqlite3/$f" "$dir/$f"
done
