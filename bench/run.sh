#!/usr/bin/env bash
# Throughput and peak memory of lumetta-convert against `cat IN > OUT`, the
# floor of reading and writing the same bytes, the text written in cp1250
# against the plain conversion, and a batch of small files in one call
# against `cp`. Prints figures; asserts nothing.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
command -v /usr/bin/time >/dev/null || { apt-get update -qq && apt-get install -y -qq time; }
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMETTA_GUI=OFF \
      -DBUILD_TESTING=OFF -DLUMETTA_BENCH=ON >/dev/null
cmake --build "$build" --target lumetta-convert make_srt >/dev/null
convert=$build/src/cli/lumetta-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for mib in 1 50 500; do "$build/bench/make_srt" $mib "$work/in$mib.srt"; done

# Wall-clock seconds of one run of a command.
seconds_of() {
  local s e
  s=$(date +%s.%N); "$@"; e=$(date +%s.%N)
  echo "$s $e" | awk '{print $2 - $1}'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# conv reads by content (the default), strict by position (--strict, as the
# window reads); content/strict is what the reading by content costs.
printf '%-8s %12s %12s %12s %8s %14s\n' size "cat MiB/s" "strict MiB/s" "conv MiB/s" ratio content/strict
for mib in 50 500; do
  in=$work/in$mib.srt
  bytes=$(stat -c %s "$in")
  cat "$in" > /dev/null  # into the page cache for both
  # Best of five each, taken in turns: this machine's speed drifts from one
  # minute to the next, and both should see the same minutes.
  t_cat=1e9 t_conv=1e9 t_strict=1e9
  for _ in 1 2 3 4 5; do
    t_cat=$(min "$t_cat" "$(seconds_of sh -c "cat '$in' > '$work/cat.out'")")
    t_strict=$(min "$t_strict" "$(seconds_of "$convert" --strict -o "$work/conv.sub" "$in")")
    t_conv=$(min "$t_conv" "$(seconds_of "$convert" -o "$work/conv.sub" "$in")")
  done
  awk -v b="$bytes" -v c="$t_cat" -v s="$t_strict" -v v="$t_conv" -v m="$mib" \
    'BEGIN { mc=b/1048576/c; ms=b/1048576/s; mv=b/1048576/v
             printf "%-8s %12.0f %12.0f %12.0f %8.2f %14.2f\n", m " MiB", mc, ms, mv, mv/mc, v/s }'
done

# The text written in a code page (--encoding=cp1250) against the plain
# conversion of the same 50 MiB of Czech UTF-8 text; best of five each, in
# turns. The aim: at most twice the time.
"$build/bench/make_srt" 50 "$work/cs50.srt" cs
cat "$work/cs50.srt" > /dev/null
t_plain=1e9 t_cp1250=1e9
for _ in 1 2 3 4 5; do
  t_plain=$(min "$t_plain" "$(seconds_of "$convert" -o "$work/conv.sub" "$work/cs50.srt")")
  t_cp1250=$(min "$t_cp1250" "$(seconds_of "$convert" --encoding=cp1250 -o "$work/conv.sub" "$work/cs50.srt")")
done
echo
printf '%-24s %8s %10s %8s\n' "50 MiB of Czech UTF-8" "plain s" "cp1250 s" ratio
awk -v p="$t_plain" -v c="$t_cp1250" 'BEGIN { printf "%-24s %8.3f %10.3f %8.2f\n", "", p, c, c/p }'

echo
printf '%-8s %14s\n' size "peak RSS KiB"
for mib in 1 500; do
  printf '%-8s %14s\n' "$mib MiB" "$(peak_kib "$convert" -o "$work/conv.sub" "$work/in$mib.srt")"
done

# A batch: 1,000 files of 60 KiB in one call, written into new files and
# again over the outputs of the call before, against `cp` of the same files
# into a new folder and over its copies. Best of five each, in turns.
batch=$work/batch
mkdir -p "$batch/in"
"$build/bench/make_srt" 60K "$batch/one.srt"
for i in $(seq 1000); do cp "$batch/one.srt" "$batch/in/f$i.srt"; done
rm "$batch/one.srt"
inputs=("$batch"/in/*.srt)
t_cp_new=1e9 t_cp_over=1e9 t_conv_new=1e9 t_conv_over=1e9
for _ in 1 2 3 4 5; do
  rm -rf "$batch/cp"; mkdir "$batch/cp"
  rm -f "$batch"/in/*.sub
  t_cp_new=$(min "$t_cp_new" "$(seconds_of cp "${inputs[@]}" "$batch/cp/")")
  t_conv_new=$(min "$t_conv_new" "$(seconds_of "$convert" "${inputs[@]}")")
  t_cp_over=$(min "$t_cp_over" "$(seconds_of cp "${inputs[@]}" "$batch/cp/")")
  t_conv_over=$(min "$t_conv_over" "$(seconds_of "$convert" "${inputs[@]}")")
done
echo
printf '%-22s %8s %8s %8s\n' "1,000 files of 60 KiB" "cp s" "conv s" ratio
awk -v c="$t_cp_new" -v v="$t_conv_new" 'BEGIN { printf "%-22s %8.3f %8.3f %8.2f\n", "into new files", c, v, v/c }'
awk -v c="$t_cp_over" -v v="$t_conv_over" 'BEGIN { printf "%-22s %8.3f %8.3f %8.2f\n", "over existing files", c, v, v/c }'

# System calls per file of the batch over existing outputs, when strace is there.
if command -v strace >/dev/null; then
  strace -f -c -o "$batch/calls" "$convert" "${inputs[@]}"
  awk '$NF == "total" { printf "%-22s %8.1f\n", "system calls per file", $4 / 1000 }' "$batch/calls"
fi
