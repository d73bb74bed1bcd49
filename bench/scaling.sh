#!/usr/bin/env bash
# bench/scaling.sh [BUILD_DIR]: how a collection scales with --jobs, against
# how the least safe extractor scales on the same file system. Times
#   trovalix --images --jobs=N            into a fresh --into folder
#   N bench-least --safe --list side by side, each over 1/N of the list
#                                         (every Nth image), into one folder
# over COLLECTION images (default 1000, the mixed corpus of bench-corpus)
# for N in JOBS (default "1 2 4 8 15"), over RUNS rounds (default 5) after a
# warm-up; every run of a round interleaves. Prints images a second as
# min / median / max, the median against linear scaling of the first N,
# and trovalix's scaling as a share of the least's: what the file system
# leaves of linear bounds both. PATHS=relative names the images in the
# list as corpus/NAME, as a list made by find names them, so that every
# image's folder and log go to out/corpus/ (absolute paths, the default,
# put them in out/ itself). The work folder is made in WORK_DIR (default
# TMPDIR, else /tmp), which chooses its file system.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/least_parts.sh"

build=${1:-build}
runs=${RUNS:-5}
collection=${COLLECTION:-1000}
jobs_list=${JOBS:-"1 2 4 8 15"}
paths=${PATHS:-absolute}

die() { echo "scaling.sh: $*" >&2; exit 1; }
[[ -f "$build/CMakeCache.txt" ]] || die "$build is no configured build folder"
cmake --build "$build" --target trovalix bench-measure bench-corpus bench-least >/dev/null ||
    die "could not build in $build"
trovalix=$(cd "$build" && pwd)/trovalix
measure=$(cd "$build" && pwd)/bench/bench-measure
least=$(cd "$build" && pwd)/bench/bench-least
work_dir=${WORK_DIR:-${TMPDIR:-/tmp}}
work_dir=$(cd "$work_dir" && pwd)
work=$(mktemp -d "$work_dir/trovalix-scaling-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/bench-corpus" "$work/corpus" "$collection"
list=$work/corpus/list
case $paths in
absolute) ;;
relative) sed "s|^$work/||" "$work/corpus/list" >"$work/relative-list"; list=$work/relative-list ;;
*) die "PATHS=$paths: expected absolute or relative" ;;
esac
for jobs in $jobs_list; do least_parts "$least" "$list" "$jobs" "$work/parts$jobs"; done

declare -A times
for (( r = 0; r <= runs; r++ )); do
    for jobs in $jobs_list; do
        dir=$(mktemp -d "$work/run.XXXXXX")
        ln -s "$work/corpus" "$dir/corpus"
        read -r micros _ status < <("$measure" "$dir" "$trovalix" --images="$list" --into=out \
            --jobs="$jobs" A: C: 2>/dev/null)
        # The mixed corpus ends with status 3: it holds images of no known format.
        [[ $status == 3 ]] || die "--jobs=$jobs ended with status $status"
        rm -rf "$dir"
        (( r == 0 )) || times[t$jobs]+="$micros "
        dir=$(mktemp -d "$work/run.XXXXXX")
        ln -s "$work/corpus" "$dir/corpus"
        read -r micros _ status < <("$measure" "$dir" bash "$work/parts$jobs/run.sh" 2>/dev/null)
        [[ $status == 0 ]] || die "the least extractor in $jobs processes ended with status $status"
        rm -rf "$dir"
        (( r == 0 )) || times[l$jobs]+="$micros "
    done
done

filesystem=$(df --output=fstype "$work" 2>/dev/null | tail -n 1)
echo "$collection images named by $paths paths, work folder on $filesystem, $runs rounds;" \
    "images a second as min / median / max"
rates() { tr ' ' '\n' <<<"${times[$1]}" | grep . | awk -v n="$collection" '{ print n / ($1 / 1e6) }' | sort -g; }
median_rate() { rates "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
of_linear() {
    awk -v m="$(median_rate "$1$2")" -v b="$(median_rate "$1$first")" -v j="$2" -v f="$first" \
        'BEGIN { print m / (b * j / f) }'
}
first=${jobs_list%% *}
for jobs in $jobs_list; do
    for tool in t l; do
        spread=$(rates "$tool$jobs" | awk '{ v[NR] = $1 } END { printf "%.0f / %.0f / %.0f", v[1], v[int((NR + 1) / 2)], v[NR] }')
        name="--jobs=$jobs"
        [[ $tool == l ]] && name="least x$jobs"
        printf -- '%-11s %-26s of linear %.2f' "$name" "$spread" "$(of_linear "$tool" "$jobs")"
        if [[ $tool == l ]]; then
            printf '   trovalix against it: rate %.2f, scaling %.2f' \
                "$(awk -v t="$(median_rate "t$jobs")" -v l="$(median_rate "l$jobs")" 'BEGIN { print t / l }')" \
                "$(awk -v t="$(of_linear t "$jobs")" -v l="$(of_linear l "$jobs")" 'BEGIN { print t / l }')"
        fi
        printf '\n'
    done
done
