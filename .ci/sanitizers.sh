#!/usr/bin/env bash
# Every program and test built with AddressSanitizer and UBSan, the whole
# test suite run (the windows too, when Qt is there); then the engine's tests
# once more under valgrind memcheck, in a build without sanitizers.
#
#   LUMETTA_SANITIZE_BUILD  build folder (default build-asan in the checkout)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMETTA_SANITIZE_BUILD:-$repo/build-asan}
source "$repo/tools/deps.sh"
need_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" valgrind
start=$(date +%s)

# GCC leaves float-to-integer overflow out of -fsanitize=undefined; the frame
# arithmetic is exactly where it could happen.
# -O1 with line tables only: quicker to build, and enough for the reports.
cmake -S "$repo" -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETTA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow" >/dev/null
cmake --build "$build/asan" -j2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Only the toolkit's own libraries are let off (see the file).
export LSAN_OPTIONS=suppressions=$repo/.ci/lsan-suppressions.txt:print_suppressions=0
ctest --test-dir "$build/asan" -j2 --output-on-failure --timeout 600
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
echo "sanitizer build and tests: $(( $(date +%s) - start )) s"

# Valgrind computes the x87 extended format in double precision, so the
# tests that pin frame numbers to extended results fail under it; they are
# listed, not counted. What counts is a memcheck error (exit code 99) or a
# crash.
cmake -S "$repo" -B "$build/memcheck" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETTA_GUI=OFF >/dev/null
engine_tests=(sysutils_tests conversion_tests time_line_replay number_text_replay text_stream_replay decoding_source_replay
  convert_run_replay)
cmake --build "$build/memcheck" -j2 --target "${engine_tests[@]}"
failed=0
for test in "${engine_tests[@]}"; do
  program=$(find "$build/memcheck" -type f -name "$test" -perm -u+x | head -n 1)
  args=()
  case "$test" in
    *_replay) args=("$repo/fuzz/corpus/${test%_replay}" "$repo/fuzz/regressions/${test%_replay}") ;;
  esac
  log="$build/memcheck/$test.valgrind.log"
  status=0
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$log" "$program" "${args[@]}" >"$log.out" 2>&1 || status=$?
  if [ "$status" -eq 99 ] || [ "$status" -ge 128 ]; then
    echo "valgrind $test: memcheck errors or a crash (exit $status)"
    cat "$log"
    failed=1
  else
    echo "valgrind $test: no memcheck errors"
    sed -n 's/^\[  FAILED  \] \([^ ]*\)$/  (fails in double precision: \1)/p' "$log.out"
  fi
done
echo "sanitizers and valgrind: $(( $(date +%s) - start )) s"
exit "$failed"
