#!/usr/bin/env bash
# Puts libxlsxwriter's sources (include/, src/, third_party/, License.txt) into DIR for the
# Windows build, taken from the original tarball of Debian's source package, pinned by version
# and checked by the SHA-256 that the package's .dsc lists. The archive is the one this
# machine's apt is set up with. Does nothing when DIR already holds the checked sources.
set -euo pipefail
dir=$1
version=1.1.4  # the source package libxlsxwriter 1.1.4-2
tarball=libxlsxwriter_${version}.orig.tar.gz
sha256=b379eb35fdd9c653ebe72485b9c992f612c7ea66f732784457997d6e782f619b
stamp="$dir/.checked-$sha256"

[ -f "$stamp" ] && exit 0

# The Debian archive of apt's own sources (the one whose packages are labelled Debian).
archive=$(apt-get indextargets --format '$(REPO_URI) $(LABEL)' 'Identifier: Packages' 2>/dev/null |
  awk '$2 == "Debian" { print $1; exit }')
if [ -z "$archive" ]; then
  echo "fetch_xlsxwriter: apt has no Debian archive among its sources" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
url="${archive%/}/pool/main/libx/libxlsxwriter/$tarball"
echo "fetch_xlsxwriter: $url" >&2
curl -fsSL --retry 3 -o "$work/$tarball" "$url"
if ! echo "$sha256  $work/$tarball" | sha256sum --quiet -c -; then
  echo "fetch_xlsxwriter: $tarball does not have the expected SHA-256" >&2
  exit 1
fi
top=libxlsxwriter-RELEASE_$version
tar -xzf "$work/$tarball" -C "$work" "$top/include" "$top/src" "$top/third_party" \
  "$top/License.txt"
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
mv "$work/$top" "$dir"
touch "$stamp"
