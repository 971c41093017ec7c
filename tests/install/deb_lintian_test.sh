#!/usr/bin/env bash
# The Debian package as `make package` writes it, checked by lintian: no error and no warning
# (the informational notes are allowed). Usage: deb_lintian_test.sh BUILD_DIR   (exit 77: skipped)
set -euo pipefail
build=$1

for tool in cpack lintian dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (run make setup)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/mv-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/*.deb)
# The manual pages go in compressed, beside the changelog a native package carries.
contents=$(dpkg-deb --contents "$deb")
for f in man/man1/miravel-cli.1.gz doc/miravel/changelog.gz doc/miravel/copyright; do
  grep -q "/usr/share/$f\$" <<<"$contents" || { echo "FAIL: the package has no usr/share/$f"; exit 1; }
done
rc=0
found=$(lintian --fail-on error,warning "$deb" 2>&1) || rc=$?
grep -v 'running with root privileges' <<<"$found" || true
[ "$rc" -eq 0 ] || { echo "FAIL: lintian finds errors or warnings"; exit 1; }
echo "lintian: no error, no warning"
