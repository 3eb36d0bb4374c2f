#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# starting from its seeds and regression inputs. Prints executions and
# findings per target; any finding (crash, failed check, hang, leak) fails.
# A finding's input is kept under the run folder: once fixed, commit it to
# fuzz/regressions/<target>/ so the normal test run replays it.
#
#   LUMETTA_FUZZ_SECONDS  time per target (default 30)
#   LUMETTA_FUZZ_BUILD    build folder (default build-fuzz in the checkout)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMETTA_FUZZ_BUILD:-$repo/build-fuzz}
seconds=${LUMETTA_FUZZ_SECONDS:-30}
targets=(time_line number_text text_stream decoding_source convert_run markup reading_agreement duration_text text_recoder)

source "$repo/tools/deps.sh"
need_packages clang libclang-rt-14-dev cmake ninja-build pkg-config libavformat-dev

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETTA_FUZZ=ON -DLUMETTA_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
ninja -C "$build" -j2 "${targets[@]/%/_fuzz}" >/dev/null

# One target: its log, findings and a summary line go to its run folder.
fuzz_one() {
  local target=$1 run="$build/fuzz-run/$1" status=0
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/findings"
  local inputs=("$repo/fuzz/corpus/$target")
  [ -d "$repo/fuzz/regressions/$target" ] && inputs+=("$repo/fuzz/regressions/$target")
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$run/findings/" \
    "$run/corpus" "${inputs[@]}" >"$run/log" 2>&1 || status=$?
  local executions findings
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -n 1)
  findings=$(find "$run/findings" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then findings=1; fi
  echo "${target}_fuzz: ${executions:-0} executions, $findings findings" >"$run/summary"
}

# Two at a time, one per core.
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  if [ "$(jobs -rp | wc -l)" -ge 2 ]; then wait -n; fi
done
wait

failed=0
for target in "${targets[@]}"; do
  run="$build/fuzz-run/$target"
  cat "$run/summary"
  if ! grep -q ' 0 findings$' "$run/summary"; then
    failed=1
    grep -E 'ERROR|check failed|runtime error|SUMMARY' "$run/log" | head -n 20 || true
    find "$run/findings" -type f -printf '  input kept: %p\n'
  fi
done
exit "$failed"
