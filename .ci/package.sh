#!/usr/bin/env bash
# The packages as a user gets them: builds them with tools/package.sh, checks
# the Debian package with lintian, installs it with apt-get, runs what it
# installed (the example conversion, --version, the manual pages, the
# desktop entry and the metainfo), removes it again, and looks into both
# Windows zips. Reuses the Windows build folders of .ci/windows.sh. Then
# builds all three packages again, from a clone in another folder, and fails
# unless they are the same bytes.
#
#   LUMETTA_WIN32_BUILD, LUMETTA_WIN64_BUILD   (default build-win32, build-win64)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/deps.sh"
need_packages lintian appstream desktop-file-utils man-db unzip
start=$(date +%s)
export LUMETTA_WIN32_BUILD=${LUMETTA_WIN32_BUILD:-$repo/build-win32}
export LUMETTA_WIN64_BUILD=${LUMETTA_WIN64_BUILD:-$repo/build-win64}
bash "$repo/tools/package.sh"
echo "packages built in $(( $(date +%s) - start )) s"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$repo/build-package/CMakeCache.txt")
app_id=$(sed -n 's/^LUMETTA_APP_ID:STRING=//p' "$repo/build-package/CMakeCache.txt")
deb=$repo/dist/lumetta-converter_${version}_$(dpkg --print-architecture).deb
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "--- the package"
dpkg-deb --field "$deb" Package Version Depends
# Errors fail; warnings and notes are shown.
status=0
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v '^running with root' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian: errors in $deb" >&2; exit 1; }
echo "lintian: no errors"

echo "--- installed"
# Not there before, so the removal at the end leaves the machine as it was.
if dpkg-query -W -f='${Status}' lumetta-converter 2>/dev/null | grep -q "install ok installed"; then
  echo "lumetta-converter is installed already; remove it first" >&2; exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
(cd "$repo" && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./dist/$(basename "$deb")" >/dev/null)
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq lumetta-converter >/dev/null 2>&1; rm -rf "$scratch"' EXIT
for file in /usr/bin/lumetta-convert /usr/bin/lumetta-converter \
    "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
    "/usr/share/icons/hicolor/256x256/apps/$app_id.png" "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    /usr/share/doc/lumetta-converter/copyright /usr/share/bash-completion/completions/lumetta-convert; do
  [ -f "$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
cp "$repo/examples/sample.srt" "$scratch/"
(cd "$scratch" && /usr/bin/lumetta-convert -r 25 sample.srt)
"$repo/build-package/src/cli/lumetta-convert" -r 25 -o "$scratch/expected.sub" "$repo/examples/sample.srt"
cmp "$scratch/expected.sub" "$scratch/sample.sub"
echo "installed lumetta-convert: sample.srt -> sample.sub, $(wc -l <"$scratch/sample.sub") lines, as built"
/usr/bin/lumetta-convert --version | head -n 1 | grep -qx "lumetta-convert (Lumetta Converter) $version"
for page in lumetta-convert lumetta-converter; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man $page: $warnings" >&2; exit 1; }
done
desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"

DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq lumetta-converter >/dev/null
trap 'rm -rf "$scratch"' EXIT
[ ! -e /usr/bin/lumetta-convert ] || { echo "still there after removal: /usr/bin/lumetta-convert" >&2; exit 1; }
echo "removed again"

echo "--- built again"
# From a clone of the same commit in another folder, with build folders of
# its own, some minutes later: nothing of the place or the time may show.
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "uncommitted changes: a clone would build other packages; commit them first" >&2; exit 1
fi
again=$(date +%s)
git clone -q "$repo" "$scratch/clone"
git -C "$scratch/clone" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
env -u LUMETTA_WIN32_BUILD -u LUMETTA_WIN64_BUILD -u LUMETTA_PACKAGE_BUILD \
  bash "$scratch/clone/tools/package.sh" >/dev/null
for package in "$deb" "$repo/dist/lumetta-converter-$version-win32.zip" "$repo/dist/lumetta-converter-$version-win64.zip"; do
  cmp "$package" "$scratch/clone/dist/$(basename "$package")" ||
    { echo "$(basename "$package") differs when built again: not reproducible" >&2; exit 1; }
done
echo "the same bytes again from $scratch/clone, built in $(( $(date +%s) - again )) s"

echo "--- Windows zips"
for arch in win32 win64; do
  zip=$repo/dist/lumetta-converter-$version-$arch.zip
  rm -rf "$scratch/$arch" && mkdir "$scratch/$arch"
  unzip -q "$zip" -d "$scratch/$arch"
  folder=$scratch/$arch/lumetta-converter-$version-$arch
  for file in lumetta-converter.exe lumetta-convert.exe LICENSE.txt README.txt; do
    [ -f "$folder/$file" ] || { echo "$zip lacks $file" >&2; exit 1; }
  done
  # The README documents the command line for a system without man, as
  # Windows has it: how to start it, and none of the other systems' notes.
  for section in "THE WINDOW" OPTIONS "EXIT STATUS" EXAMPLES --output-dir "set PATH=" Ctrl-Break read-only; do
    grep -q -- "$section" "$folder/README.txt" || { echo "$zip: README.txt lacks $section" >&2; exit 1; }
  done
  for other in gunzip SIGHUP umask sticky "--rate-from film" /dev/null "lumetta-converter(1)"; do
    if grep -q -- "$other" "$folder/README.txt"; then echo "$zip: README.txt tells $other" >&2; exit 1; fi
  done
  kind="PE32 executable"; [ "$arch" = win64 ] && kind="PE32+ executable"
  for exe in "$folder"/*.exe; do
    file -b "$exe" | grep -q "^$kind" || { echo "$exe: not a $kind: $(file -b "$exe")" >&2; exit 1; }
  done
  echo "$(basename "$zip"): $(cd "$folder" && ls | tr '\n' ' ')"
done
echo "packages checked in $(( $(date +%s) - start )) s"
