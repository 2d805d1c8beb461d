#!/bin/sh
# Runs the benchmark: scrivlox beside pr and cat on generated xBase programs and MAK lists.
# Usage: sh bench/run.sh path/to/scrivlox [run.py options]
#   BENCH_FULL=1   adds the 4,000,000-line scaling check (or pass --full)
#   BENCH_RUNS=n   runs per command (default 3), the median is quoted
#   BENCH_SEED=n   seed of the generated program (default 1)
#   BENCH_SIZES=a,b line counts in place of 100000,1000000
#   BENCH_ONLY=k,k  only these workloads ("site" for the HTML site's rows of bench/site.py)
# The generated programs and the outputs go to bench/ beside the executable.
set -e
if [ $# -lt 1 ]; then
  echo "usage: sh bench/run.sh path/to/scrivlox [--full] [--runs N] [--sizes N,N] [--only K,K]" >&2
  exit 2
fi
exe=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
set -- --exe "$exe" --runs "${BENCH_RUNS:-3}" --seed "${BENCH_SEED:-1}" "$@"
if [ "${BENCH_FULL:-0}" = 1 ]; then
  set -- "$@" --full
fi
if [ -n "$BENCH_SIZES" ]; then
  set -- "$@" --sizes "$BENCH_SIZES"
fi
if [ -n "$BENCH_ONLY" ]; then
  set -- "$@" --only "$BENCH_ONLY"
fi
python3 "$here/run.py" "$@"
# The site's weight and speed (bench/site.py), unless BENCH_ONLY names other workloads.
case ",${BENCH_ONLY:-site}," in
*,site,*) python3 "$here/site.py" --exe "$exe" --runs "${BENCH_RUNS:-3}" --seed "${BENCH_SEED:-1}" ;;
esac
