#!/usr/bin/env bash
# The Windows programs: both executables cross-built with mingw-w64 for
# 32-bit Windows (the program's own target) and for 64-bit Windows, each
# with its tests, then the 64-bit build's tests under Wine on a headless X
# server. 32-bit programs cannot run here (Debian's wine64 only, never
# wine32): the 32-bit tests are compiled, so the 32-bit code paths build,
# but not run.
#
#   LUMETTA_WIN32_BUILD, LUMETTA_WIN64_BUILD   build folders
#                                              (default build-win32, build-win64)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build32=${LUMETTA_WIN32_BUILD:-$repo/build-win32}
build64=${LUMETTA_WIN64_BUILD:-$repo/build-win64}
source "$repo/tools/deps.sh"
need_packages cmake ninja-build googletest groff-base g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix \
  wine64 fonts-wine xvfb
start=$(date +%s)

configure() {  # folder toolchain tests(ON/OFF)
  cmake -S "$repo" -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-$2.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$3" >/dev/null
}
configure "$build32" i686 ON
cmake --build "$build32" -j2
configure "$build64" x86_64 ON
cmake --build "$build64" -j2
echo "built in $(( $(date +%s) - start )) s:"
for exe in "$build32"/src/app/lumetta-converter.exe "$build32"/src/cli/lumetta-convert.exe \
           "$build64"/src/app/lumetta-converter.exe "$build64"/src/cli/lumetta-convert.exe; do
  echo "  $exe"
done

# The 32-bit programs cannot be started here: check what they are made of.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|msvcrt|advapi32|shell32)\.dll$'
for exe in "$build32"/src/app/lumetta-converter.exe "$build32"/src/cli/lumetta-convert.exe; do
  headers=$(i686-w64-mingw32-objdump -p "$exe")
  grep -q '^Magic[[:space:]]*010b' <<<"$headers" || { echo "$exe: not a 32-bit image" >&2; exit 1; }
  while read -r dll; do
    grep -Eqi "$system_dlls" <<<"$dll" || { echo "$exe needs $dll, which Windows lacks" >&2; exit 1; }
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
done

# A display of our own before the first Wine program: Wine's desktop keeps
# the display it was started with for as long as its server runs.
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
# Wine's server and desktop end a few seconds after the last program.
trap 'timeout 30 /usr/lib/wine/wineserver64 -w 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")

# Wine in a prefix of the build's own, made once (see cmake/wine-run.sh).
export WINEPREFIX=$build64/wineprefix WINEDEBUG=-all
wine_run="$repo/cmake/wine-run.sh"
timeout 300 "$wine_run" cmd.exe /c exit 0
echo "Wine ready in $(( $(date +%s) - start )) s"

timeout 600 ctest --test-dir "$build64" -j2 --output-on-failure --timeout 300

# The shipped command-line program on names beyond the old code pages.
printf '1\r\n00:01:02,500 --> 00:01:05,250\r\nHello\r\nWorld\r\n\r\n' >"$scratch/字幕.srt"
timeout 60 "$wine_run" "$build64/src/cli/lumetta-convert.exe" -o "Z:$scratch/出力 ü.sub" "Z:$scratch/字幕.srt"
printf '{1562}{1631}Hello|World\r\n' | cmp - "$scratch/出力 ü.sub"
# The text in a player's code page as on Linux, best fit off ("ï" is "?",
# never "i"); an 8-bit input read with its code page named, and refused
# with nothing written without it; times moved before their frames.
convert_exe() { timeout 60 "$wine_run" "$build64/src/cli/lumetta-convert.exe" "$@" 2>/dev/null; }
printf '1\r\n00:00:01,000 --> 00:00:02,000\r\nna\303\257ve \304\215aj \320\226\r\n' >"$scratch/utf8.srt"
convert_exe --encoding=cp1250 -o "Z:$scratch/cp1250.sub" "Z:$scratch/utf8.srt"
printf '{25}{50}na?ve \350aj ?\r\n' | cmp - "$scratch/cp1250.sub"
printf '1\r\n00:00:01,000 --> 00:00:02,000\r\n\350aj \232\r\n' >"$scratch/cp1250.srt"
convert_exe --input-encoding=cp1250 -o "Z:$scratch/utf8.sub" "Z:$scratch/cp1250.srt"
printf '{25}{50}\304\215aj \305\241\r\n' | cmp - "$scratch/utf8.sub"
convert_exe --shift=-500ms --retime=25:50 -o "Z:$scratch/moved.sub" "Z:$scratch/cp1250.srt"
printf '{6}{18}\350aj \232\r\n' | cmp - "$scratch/moved.sub"
status=0
convert_exe --encoding=cp1251 -o "Z:$scratch/refused.sub" "Z:$scratch/cp1250.srt" || status=$?
[ "$status" = 2 ] && [ ! -e "$scratch/refused.sub" ] || { echo "an 8-bit input was not refused (exit $status)" >&2; exit 1; }
# An output that is no disk file (a FIFO, as Wine shows one) is written
# through the handle that found it: its reader gets every byte.
mkfifo "$scratch/out.fifo"
timeout 60 cat "$scratch/out.fifo" >"$scratch/fifo.got" &
reader=$!
convert_exe -o "Z:$scratch/out.fifo" "Z:$scratch/cp1250.srt"
wait $reader
printf '{25}{50}\350aj \232\r\n' | cmp - "$scratch/fifo.got"
echo "Windows builds and tests: $(( $(date +%s) - start )) s"
