#!/usr/bin/env bash
# The same measures for several builds of lumetta-convert, on the same
# generated files, to hold one commit against another (a release before,
# say). Prints figures; asserts nothing.
#   bench/compare.sh NAME=PROGRAM [NAME=PROGRAM...]
# For each PROGRAM, reading by content (the default) and with --strict
# where it has that option:
#   - instructions for a 10 MiB file (callgrind; they do not depend on the
#     machine's load);
#   - 200 MiB: the time of `cat IN > OUT` divided by the time of the
#     conversion, the median of 7 pairs taken in turns (page cache warm);
#   - 1,000 files of 50 KB in one call (outputs beside them) against `cp` of the same files,
#     into new files and over existing ones, best of 3, with the system
#     calls per file (strace -c) where strace is installed;
#   - the same 1,000 files as one input, to tell the conversion apart from
#     what each file costs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/compare.sh NAME=PROGRAM..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/make_srt" "$top/bench/make_srt.cpp"
"$work/make_srt" 10 "$work/in10.srt"
"$work/make_srt" 200 "$work/in200.srt"
mkdir "$work/batch"
for i in $(seq -w 1 1000); do "$work/make_srt" 50K "$work/batch/f$i.srt"; done

now() { date +%s.%N; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
readings_of() {  # PROGRAM: the readings it has
  if "$1" --strict -o "$work/probe.sub" "$work/batch/f0001.srt" 2>/dev/null; then echo "default --strict"; else echo default; fi
}
run_reading() {  # PROGRAM READING ARGS...
  local program=$1 reading=$2
  shift 2
  if [ "$reading" = default ]; then "$program" "$@"; else "$program" "$reading" "$@"; fi
}

echo "instructions, 10 MiB (callgrind):"
for pair in "$@"; do
  name=${pair%%=*} program=${pair#*=}
  for reading in $(readings_of "$program"); do
    ir=$(run_reading valgrind "--tool=callgrind" "--callgrind-out-file=$work/cg.out" "$program" $([ "$reading" = default ] || echo "$reading") \
           -o "$work/out.sub" "$work/in10.srt" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    printf '  %-12s %-9s %8.1f M\n' "$name" "$reading" "$(awk -v i="$ir" 'BEGIN { print i / 1e6 }')"
  done
done

echo "200 MiB, time of cat / time of the conversion (median of 7 pairs):"
cat "$work/in200.srt" >/dev/null
for pair in "$@"; do
  name=${pair%%=*} program=${pair#*=}
  for reading in $(readings_of "$program"); do
    for _ in 1 2 3 4 5 6 7; do
      s=$(now); cat "$work/in200.srt" >"$work/cat.out"; c=$(now)
      run_reading "$program" "$reading" -o "$work/out.sub" "$work/in200.srt"; e=$(now)
      echo "$s $c $e" | awk '{ print ($2 - $1) / ($3 - $2) }'
    done | median | xargs printf "  %-12s %-9s %.2f\n" "$name" "$reading"
  done
done
rm -f "$work/cat.out" "$work/out.sub"

echo "1,000 files of 50 KB in one call (outputs beside them), seconds (best of 3), and against cp:"
best_of_3() {  # CLEAR COMMAND...: the shortest of three runs, CLEAR run before each
  local best=1e9 s e clear=$1
  shift
  for _ in 1 2 3; do
    eval "$clear"
    s=$(now); "$@"; e=$(now)
    best=$(awk -v b="$best" -v t="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')" 'BEGIN { print (t < b) ? t : b }')
  done
  echo "$best"
}
mkdir "$work/copies"
for where in new existing; do
  if [ $where = new ]; then clear_cp='rm -f "$work"/copies/*' clear_sub='rm -f "$work"/batch/*.sub'; else clear_cp=: clear_sub=:; fi
  cp "$work"/batch/*.srt "$work/copies/"
  t_cp=$(best_of_3 "$clear_cp" cp "$work"/batch/*.srt "$work/copies/")
  for pair in "$@"; do
    name=${pair%%=*} program=${pair#*=}
    rm -f "$work"/batch/*.sub
    "$program" "$work"/batch/*.srt
    t=$(best_of_3 "$clear_sub" "$program" "$work"/batch/*.srt)
    calls=""
    if command -v strace >/dev/null; then
      eval "$clear_sub"
      strace -f -c -o "$work/strace.txt" "$program" "$work"/batch/*.srt 2>/dev/null
      calls=$(awk '$NF == "total" { print "(" $4 / 1000 " system calls per file)" }' "$work/strace.txt")
    fi
    printf '  %-9s %-12s %.3f s, cp %.3f s: %.2f x cp %s\n' "$where" "$name" "$t" "$t_cp" \
      "$(awk -v a="$t" -v b="$t_cp" 'BEGIN { print a / b }')" "$calls"
  done
done

# What the files themselves cost: the same bytes as one input take the
# conversion alone; the batch's time beyond it, per file, is opening,
# reading, writing and renaming.
echo "the same 1,000 files as one input, into a new file, seconds (best of 3), and the batch's time beyond it per file:"
cat "$work"/batch/*.srt >"$work/all.srt"
for pair in "$@"; do
  name=${pair%%=*} program=${pair#*=}
  t_one=$(best_of_3 'rm -f "$work/all.sub"' "$program" -o "$work/all.sub" "$work/all.srt")
  rm -f "$work"/batch/*.sub
  t_batch=$(best_of_3 'rm -f "$work"/batch/*.sub' "$program" "$work"/batch/*.srt)
  printf '  %-12s %.3f s; batch into new files %.3f s: %.0f us per file beyond the conversion\n' "$name" "$t_one" \
    "$t_batch" "$(awk -v a="$t_batch" -v b="$t_one" 'BEGIN { print (a - b) * 1000 }')"
done
