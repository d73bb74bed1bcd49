#!/usr/bin/env bash
# bench/scaling.sh [BUILD_DIR]: how a collection scales with --jobs. Times
# `trovalix --images --jobs=N` over COLLECTION images (default 1000, the
# mixed corpus of bench-corpus) for N in JOBS (default "1 2 4 8 15"), each
# into a fresh --into folder, over RUNS rounds (default 5) after a warm-up;
# the jobs interleave within a round. Prints images a second as
# min / median / max and the median against linear scaling of --jobs=1.
# The work folder is made in WORK_DIR (default TMPDIR, else /tmp), which
# chooses its file system.
set -euo pipefail

build=${1:-build}
runs=${RUNS:-5}
collection=${COLLECTION:-1000}
jobs_list=${JOBS:-"1 2 4 8 15"}

die() { echo "scaling.sh: $*" >&2; exit 1; }
[[ -f "$build/CMakeCache.txt" ]] || die "$build is no configured build folder"
cmake --build "$build" --target trovalix bench-measure bench-corpus >/dev/null || die "could not build in $build"
trovalix=$(cd "$build" && pwd)/trovalix
measure=$(cd "$build" && pwd)/bench/bench-measure
work_dir=${WORK_DIR:-${TMPDIR:-/tmp}}
work_dir=$(cd "$work_dir" && pwd)
work=$(mktemp -d "$work_dir/trovalix-scaling-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/bench-corpus" "$work/corpus" "$collection"

declare -A times
for (( r = 0; r <= runs; r++ )); do
    for jobs in $jobs_list; do
        dir=$(mktemp -d "$work/run.XXXXXX")
        read -r micros _ status < <("$measure" "$dir" "$trovalix" --images="$work/corpus/list" --into=out \
            --jobs="$jobs" A: C: 2>/dev/null)
        # The mixed corpus ends with status 3: it holds images of no known format.
        [[ $status == 3 ]] || die "--jobs=$jobs ended with status $status"
        rm -rf "$dir"
        (( r == 0 )) || times[$jobs]+="$micros "
    done
done

filesystem=$(df --output=fstype "$work" 2>/dev/null | tail -n 1)
echo "$collection images, work folder on $filesystem, $runs rounds; images a second as min / median / max"
median_rate() { tr ' ' '\n' <<<"${times[$1]}" | grep . | awk -v n="$collection" '{ print n / ($1 / 1e6) }' |
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
first=${jobs_list%% *}
base=$(median_rate "$first")
for jobs in $jobs_list; do
    spread=$(tr ' ' '\n' <<<"${times[$jobs]}" | grep . | awk -v n="$collection" '{ print n / ($1 / 1e6) }' |
        sort -g | awk '{ v[NR] = $1 } END { printf "%.0f / %.0f / %.0f", v[1], v[int((NR + 1) / 2)], v[NR] }')
    median=$(median_rate "$jobs")
    printf -- '--jobs=%-3s %-26s of linear %.2f\n' "$jobs" "$spread" \
        "$(awk -v m="$median" -v b="$base" -v j="$jobs" -v f="$first" 'BEGIN { print m / (b * j / f) }')"
done
