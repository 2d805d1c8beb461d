#!/bin/sh
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build directory of their own and runs each one for the given seconds (default 60) on its seed
# corpus. New inputs go to a working corpus in the build directory; the seeds stay as they are.
# Paths handed to the targets are absolute: the targets work in a scratch directory of their own.
# A finding stops the script with the target's output and the crash file in the build folder.
set -e
seconds=${1:-60}
[ -n "$seconds" ] || seconds=60
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed (Debian: apt-get install clang)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DSCRIVLOX_FUZZ=ON -DSCRIVLOX_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"
for target in fuzz_line_loop fuzz_fast_paths fuzz_command_line fuzz_config_file fuzz_keywords \
    fuzz_help_file fuzz_mak_list fuzz_html_site fuzz_html_run fuzz_message_loop fuzz_model; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work" "$build/fuzz-findings"
  echo "fuzz: $target for ${seconds}s"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
    "$work" "$root/tests/fuzz/corpus/$target" 2>"$build/fuzz-findings/$target.log" || {
      tail -n 60 "$build/fuzz-findings/$target.log" >&2
      echo "fuzz: $target found a fault; its input is in $build/fuzz-findings/" >&2
      exit 1
    }
  grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "$build/fuzz-findings/$target.log" || true
done
echo "fuzz: every target ran ${seconds}s without a finding"
