#!/usr/bin/env bash
# Holds the behaviour of two builds of lumetta-convert against each other on
# a wide set of inputs and option sets, and says how many runs gave the same
# output bytes, messages, exit status and files, and which did not.
#   bench/compare_outputs.sh [OPTION]... BASE NEW
#   bench/compare_outputs.sh --list [OPTION]...
# BASE and NEW are each a commit (built once, Release, without the window
# program, into $LUMETTA_COMPARE_CACHE, by default ~/.cache/lumetta-compare,
# and taken from there after) or the path of a lumetta-convert program.
# Options:
#   -m, --mutated N  the number of mutated files (default 1000)
#   --seed S         the seed the generated and mutated files come from (1)
#   -j N             runs at the same time (default: the number of CPUs)
#   --only REGEX     only the cases whose "INPUT  COMMAND LINE" it finds
#   --show N         differing runs shown with their diff (default 40)
#   --inputs DIR     also write the inputs into DIR and keep them there
#   --list           print the cases (input, command line) and run nothing
# The inputs are made afresh on every call, into a temporary folder (in
# /dev/shm unless TMPDIR is set): the fuzz corpora and findings, examples/,
# well-formed files of 1 KB to 300 KB, slips written by hand and mutated
# well-formed files (bench/compare_outputs.py writes them all). Each of the
# 32 command lines runs in its own empty folder with LC_ALL=C, TZ=UTC, an
# empty HOME and no terminal.
# Exit status: 0 when every run is the same, 1 when any differs, 2 for a bad
# command line or a build that fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n '5,6s/^# */usage: /p' "$0" >&2; exit 2; }

pass=() programs=() list=0 jobs=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    -m|--mutated|--seed|--only|--show|--inputs)
      [ $# -ge 2 ] || usage
      pass+=("$([ "$1" = -m ] && echo --mutated || echo "$1")" "$2"); shift 2 ;;
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --list) list=1; shift ;;
    -h|--help) sed -n '2,/^set -e/{/^set -e/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    -*) usage ;;
    *) programs+=("$1"); shift ;;
  esac
done
if [ $list = 1 ]; then
  exec python3 "$top/bench/compare_outputs.py" --list "${pass[@]}"
fi
[ ${#programs[@]} = 2 ] || usage

cache=${LUMETTA_COMPARE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumetta-compare}
program_of() {  # COMMIT-OR-PROGRAM: the path of its lumetta-convert
  if [ -f "$1" ] && [ -x "$1" ]; then
    realpath "$1"
    return
  fi
  local commit
  commit=$(git -C "$top" rev-parse --verify --quiet "$1^{commit}") ||
    { echo "compare_outputs: $1 is neither a commit nor a program" >&2; exit 2; }
  local done_at="$cache/$commit/lumetta-convert"
  if [ ! -x "$done_at" ]; then
    echo "building $1 ($commit) into $cache/$commit" >&2
    local scratch
    scratch=$(mktemp -d)
    mkdir -p "$scratch/src"
    git -C "$top" archive "$commit" | tar -x -C "$scratch/src"
    if ! { cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
             -DLUMETTA_GUI=OFF -DBUILD_TESTING=OFF >/dev/null &&
           cmake --build "$scratch/build" --target lumetta-convert -j"$jobs" >"$scratch/build.log" 2>&1; }; then
      tail -20 "$scratch/build.log" >&2 || true
      echo "compare_outputs: the build of $1 failed (in $scratch)" >&2
      exit 2
    fi
    mkdir -p "$cache/$commit"
    cp "$scratch/build/src/cli/lumetta-convert" "$done_at.new"
    mv "$done_at.new" "$done_at"  # only a whole build is taken again
    rm -rf "$scratch"
  fi
  echo "$done_at"
}
base=$(program_of "${programs[0]}")
new=$(program_of "${programs[1]}")
echo "BASE ${programs[0]}: $base" >&2
echo "NEW  ${programs[1]}: $new" >&2
exec python3 "$top/bench/compare_outputs.py" --base "$base" --new "$new" -j "$jobs" "${pass[@]}"
