#!/usr/bin/env bash
# bench/compare.sh [BUILD_DIR]: times a copy of a whole full disk side by side
# with the least any tool must do, and with imgtool where it is installed:
#   (a) trovalix --drive-a=full.dsk -q A: C:   into an empty folder
#   (b) cp full.dsk                             into an empty folder
#   (c) imgtool getall FORMAT full.dsk          into an empty folder
#   (f) bench-least full.dsk                    the least extractor, in C, static
#   (k) bench-least --safe full.dsk             the least safe one: temporary
#                                               name, write, close, rename
# and, to show what bounds (a), rows that are no target:
#   (d) cp of the 36 files (a) makes            into an empty folder
#   (e) trovalix on an empty disk               into an empty folder
#   (p) bench-least --safe on the empty disk    into an empty folder: with (e),
#                                               the cost of a run that copies
#                                               nothing, apart from its files
# Then a collection of COLLECTION images (default 1000, the mixed corpus of
# bench-corpus), each into a folder of its own:
#   (g) trovalix --images --jobs=1              one process
#   (h) one trovalix per image, in a loop
#   (i) trovalix --images                       default --jobs
#   (j) xargs -P <processors> of single runs
#   (l) bench-least --list                      the least extractor, one process
#   (m) bench-least --safe --list               the least safe one, one process
#   (n) <processors> bench-least --safe --list  side by side, each over every
#                                               <processors>th image, into one
#                                               folder: how far the file system
#                                               lets the least itself scale
# Each round runs every tool in turn, so that the rounds interleave; every
# time is given as min / median / max over RUNS rounds (default 21;
# COLLECTION_RUNS, default 5, for the collection) after one warm-up round,
# and every ratio as min / median / max of the ratios within a round. Peak
# resident memory (of the largest process) comes from wait4 through
# bench-measure. The work folder is made in WORK_DIR (default TMPDIR, else
# /tmp), so that its file system can be chosen. The build folder (default
# build) must be configured with the benchmarks on; the targets are brought
# up to date.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/least_parts.sh"

build=${1:-build}
runs=${RUNS:-21}
collection_runs=${COLLECTION_RUNS:-5}
collection=${COLLECTION:-1000}
imgtool_format=${IMGTOOL_FORMAT:-coco_jvc_rsdos}

die() { echo "compare.sh: $*" >&2; exit 1; }

[[ -f "$build/CMakeCache.txt" ]] || die "$build is no configured build folder (cmake -S . -B $build)"
cmake --build "$build" --target trovalix bench-full-disk bench-measure bench-least bench-corpus coco-mkdisk >/dev/null ||
    die "could not build trovalix and the bench- tools in $build (are the benchmarks on?)"
trovalix=$(cd "$build" && pwd)/trovalix
measure=$(cd "$build" && pwd)/bench/bench-measure
least=$(cd "$build" && pwd)/bench/bench-least
processors=$(nproc)

work_dir=${WORK_DIR:-${TMPDIR:-/tmp}}
[[ -d $work_dir ]] || die "WORK_DIR $work_dir is no folder"
# Every tool runs in a folder of its own, so the paths it is given are absolute.
work_dir=$(cd "$work_dir" && pwd)
work=$(mktemp -d "$work_dir/trovalix-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
disk=$work/full.dsk
"$build/bench/bench-full-disk" "$disk" "$work/expected"
"$build/tools/coco-mkdisk/coco-mkdisk" "$work/empty.dsk" >/dev/null
"$build/bench/bench-corpus" "$work/corpus" "$collection"
# For the single runs: one line of arguments per image, its folder made
# before the clock starts (the batch makes its own).
while read -r image; do
    name=$(basename "$image"); echo "--drive-a=$image --mount=C:out/${name%.*} -q A: C:"
done <"$work/corpus/list" >"$work/corpus/runs"
cat >"$work/loop.sh" <<LOOP
while read -r -a args; do "$trovalix" "\${args[@]}"; done <"$work/corpus/runs"
LOOP
least_parts "$least" "$work/corpus/list" "$processors" "$work/parts"
make_folders() { sed 's/.*--mount=C:\([^ ]*\).*/\1/' "$work/corpus/runs" | (cd "$1" && xargs mkdir -p); }

have_imgtool=0
if command -v imgtool >/dev/null 2>&1; then
    have_imgtool=1
else
    echo "imgtool is not installed: (c) is skipped"
fi

# One timed run of a tool into a fresh folder: "microseconds KiB status".
run_tool() {
    local tool=$1 dir unlike
    dir=$(mktemp -d "$work/$tool.XXXXXX")
    case $tool in
    a) "$measure" "$dir" "$trovalix" --drive-a="$disk" -q A: C: ;;
    b) "$measure" "$dir" cp "$disk" "$dir/" ;;
    c) "$measure" "$dir" imgtool getall "$imgtool_format" "$disk" ;;
    d) "$measure" "$dir" cp -r "$work/expected/." "$dir/" ;;
    e) "$measure" "$dir" "$trovalix" --drive-a="$work/empty.dsk" -q A: C: ;;
    f) "$measure" "$dir" "$least" "$disk" ;;
    k) "$measure" "$dir" "$least" --safe "$disk" ;;
    p) "$measure" "$dir" "$least" --safe "$work/empty.dsk" ;;
    g) "$measure" "$dir" "$trovalix" --images="$work/corpus/list" --into=out --jobs=1 A: C: ;;
    h) make_folders "$dir"; "$measure" "$dir" bash "$work/loop.sh" ;;
    i) "$measure" "$dir" "$trovalix" --images="$work/corpus/list" --into=out A: C: ;;
    j) make_folders "$dir"; "$measure" "$dir" xargs -P "$processors" -L 1 -a "$work/corpus/runs" "$trovalix" ;;
    l) "$measure" "$dir" "$least" --list="$work/corpus/list" ;;
    m) "$measure" "$dir" "$least" --safe --list="$work/corpus/list" ;;
    n) "$measure" "$dir" bash "$work/parts/run.sh" ;;
    esac
    if [[ $tool == a && ! -e "$work/checked" ]]; then
        diff -r "$work/expected" "$dir" >/dev/null || die "trovalix did not copy the disk exactly"
        touch "$work/checked"
    fi
    if [[ $tool == [fk] && ! -e "$work/checked-$tool" ]]; then
        diff -r "$work/expected" "$dir" >/dev/null || die "bench-least ($tool) did not copy the disk exactly"
        touch "$work/checked-$tool"
    fi
    # The batch's first results are kept to hold the least's against: the same
    # files byte for byte, and besides them only the files the batch leaves
    # out for a damaged sector, which the least does not check.
    # The list names images by absolute paths, so each folder of the batch
    # has the path's hash after its name: dropped for the comparison.
    if [[ $tool == g && ! -e "$work/batch" ]]; then
        mv "$dir/out" "$work/batch"
        rm -f "$work/batch/.trovalix-manifest"
        for folder in "$work/batch"/*-????????; do [[ -d $folder ]] && mv "$folder" "${folder%-*}"; done
    fi
    if [[ $tool == [lm] && ! -e "$work/checked-$tool" ]]; then
        unlike=$(diff -r -x '*.log' "$work/batch" "$dir" | grep -v "^Only in $dir/" || true)
        [[ -z $unlike ]] || die "bench-least ($tool) did not copy the collection as the batch did: $unlike"
        touch "$work/checked-$tool"
    fi
    rm -rf "$dir"
}

tools="a b f k d e p"
(( have_imgtool )) && tools="a b c f k d e p"
collection_tools="g h i j l m n"
declare -A times peaks
for tool in $tools $collection_tools; do times[$tool]=""; peaks[$tool]=0; done

# One round of the tools given: "tool microseconds KiB" lines into times and peaks.
round() {
    local round=$1 tool line micros kib status
    shift
    for tool in "$@"; do
        line=$(run_tool "$tool")
        read -r micros kib status <<<"$line"
        if (( status != 0 )); then
            if [[ $tool == c ]]; then
                echo "imgtool getall $imgtool_format failed (status $status): (c) is skipped"
                tools=${tools/c /}
                continue
            fi
            # A batch over the mixed corpus ends with its highest status: damaged disks give 2, no image 3;
            # an empty disk matches no file, which is status 2.
            [[ $tool == [gi] && $status == 3 ]] || [[ $tool == [hj] ]] || [[ $tool == e && $status == 2 ]] ||
                die "($tool) ended with status $status"
        fi
        (( round == 0 )) && continue
        times[$tool]+="$micros "
        (( kib > peaks[$tool] )) && peaks[$tool]=$kib
    done
    return 0
}

for (( r = 0; r <= runs; r++ )); do round "$r" $tools; done
for (( r = 0; r <= collection_runs; r++ )); do round "$r" $collection_tools; done

# min / median / max of the numbers on standard input, each divided by $1, with $2 decimals.
spread() {
    grep . | sort -g | awk -v d="$1" -v p="$2" '{ v[NR] = $1 / d }
        END { printf "%.*f / %.*f / %.*f", p, v[1], p, v[int((NR + 1) / 2)], p, v[NR] }'
}
# The ratio of two tools' times within each round, over the rounds.
ratio() {
    paste -d ' ' <(tr ' ' '\n' <<<"${times[$1]}" | grep .) <(tr ' ' '\n' <<<"${times[$2]}" | grep .) |
        awk '{ print $1 / $2 }' | spread 1 2
}
# Images a second in each round of a collection tool.
rate() { tr ' ' '\n' <<<"${times[$1]}" | grep . | awk -v n="$collection" '{ print n / ($1 / 1e6) }' | spread 1 0; }

# stat -f names ext4 by the magic it shares with ext2 and ext3; df reads the mount table.
filesystem=$(df --output=fstype "$work" 2>/dev/null | tail -n 1)
[[ -n $filesystem ]] || filesystem=$(stat -f -c %T "$work")
echo "full disk: 68 granules, 72 entries, 36 files, $(stat -c %s "$disk") bytes;" \
    "$processors processors; work folder on $filesystem; $runs rounds, $collection_runs of the collection"
echo "times in ms and ratios as min / median / max over the rounds"
declare -A names=([a]="trovalix -q A: C:" [b]="cp full.dsk" [c]="imgtool getall" [d]="cp of the 36 files"
    [e]="trovalix, empty disk" [p]="bench-least, empty disk" [f]="bench-least (C)" [k]="bench-least --safe" [g]="--images --jobs=1"
    [h]="a loop of runs" [i]="--images" [j]="xargs -P $processors" [l]="bench-least --list"
    [m]="bench-least --safe --list" [n]="$processors bench-least --safe")
for tool in $tools $collection_tools; do
    printf '(%s) %-26s %-30s peak resident %6.2f MiB\n' "$tool" "${names[$tool]}" \
        "$(tr ' ' '\n' <<<"${times[$tool]}" | spread 1000 2)" \
        "$(awk -v k="${peaks[$tool]}" 'BEGIN { print k / 1024 }')"
done
echo "(a)/(b) = $(ratio a b)   (target: at most 1.5)"
echo "(a)/(k) = $(ratio a k)   (target: at most 1.05)"
echo "(a)/(f) = $(ratio a f)   (against the plain limit; no target)"
if [[ $tools == *c* ]]; then
    echo "(a)/(c) = $(ratio a c)   (target: at most 0.30)"
fi
echo "(k)/(f) = $(ratio k f)   (what safe writes cost the least; no target)"
echo "(d)/(b) = $(ratio d b)   (writing the 36 files alone; no target)"
echo "(e)/(b) = $(ratio e b)   (start, machine and image alone; no target)"
echo "(e)/(p) = $(ratio e p)   (a run that copies nothing, against the least's; no target)"
echo "trovalix peak resident memory: $(awk -v k="${peaks[a]}" 'BEGIN { printf "%.2f", k / 1024 }') MiB   (target: at most 8)"
echo "collection of $collection images, images a second:"
for tool in $collection_tools; do echo "($tool) $(rate "$tool")"; done
echo "(g)/(m) = $(ratio g m)   (target: at most 1.15)"
echo "(g)/(l) = $(ratio g l)   (against the plain limit; no target)"
echo "(h)/(g) = $(ratio h g)   (a loop of single runs; no target)"
echo "(j)/(i) = $(ratio j i)   (target: at least 2)"
scaling=$(paste -d ' ' <(tr ' ' '\n' <<<"${times[g]}" | grep .) <(tr ' ' '\n' <<<"${times[i]}" | grep .) |
    awk -v p="$processors" '{ print $1 / $2 / p }' | spread 1 2)
echo "(g)/(i)/$processors = $scaling   (scaling against linear; target: at least 0.8)"
least_scaling=$(paste -d ' ' <(tr ' ' '\n' <<<"${times[m]}" | grep .) <(tr ' ' '\n' <<<"${times[n]}" | grep .) |
    awk -v p="$processors" '{ print $1 / $2 / p }' | spread 1 2)
echo "(m)/(n)/$processors = $least_scaling   (the least's own scaling, which bounds it; no target)"
echo "batch peak resident memory per job: $(awk -v k="${peaks[i]}" 'BEGIN { printf "%.2f", k / 1024 }') MiB   (target: under 16)"
