#!/usr/bin/env bash
# bench/compare.sh [BUILD_DIR]: times a copy of a whole full disk side by side
# with the least any tool must do, and with imgtool where it is installed:
#   (a) trovalix --drive-a=full.dsk -q A: C:   into an empty folder
#   (b) cp full.dsk                             into an empty folder
#   (c) imgtool getall FORMAT full.dsk          into an empty folder
#   (f) bench-least full.dsk                    the least extractor, in C, static
# and, to show what bounds (a), two rows that are no target:
#   (d) cp of the 36 files (a) makes            into an empty folder
#   (e) trovalix on an empty disk               into an empty folder
# Then a collection of COLLECTION images (default 1000, the mixed corpus of
# bench-corpus), each into a folder of its own:
#   (g) trovalix --images --jobs=1              one process
#   (h) one trovalix per image, in a loop
#   (i) trovalix --images                       default --jobs
#   (j) xargs -P <processors> of single runs
# Each round runs every tool in turn, so that the rounds interleave; the
# medians over RUNS rounds (default 21; COLLECTION_RUNS, default 5, for the
# collection) after one warm-up round give the ratios. Peak resident memory
# (of the largest process) comes from wait4 through bench-measure. The build
# folder (default build) must be configured with the benchmarks on; the
# targets are brought up to date.
set -euo pipefail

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

work=$(mktemp -d "${TMPDIR:-/tmp}/trovalix-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
disk=$work/full.dsk
"$build/bench/bench-full-disk" "$disk" "$work/expected"
"$build/tests/image_builder/coco-mkdisk" "$work/empty.dsk" >/dev/null
"$build/bench/bench-corpus" "$work/corpus" "$collection"
# For the single runs: one line of arguments per image, its folder made
# before the clock starts (the batch makes its own).
while read -r image; do
    name=$(basename "$image"); echo "--drive-a=$image --mount=C:out/${name%.*} -q A: C:"
done <"$work/corpus/list" >"$work/corpus/runs"
cat >"$work/loop.sh" <<LOOP
while read -r -a args; do "$trovalix" "\${args[@]}"; done <"$work/corpus/runs"
LOOP
make_folders() { sed 's/.*--mount=C:\([^ ]*\).*/\1/' "$work/corpus/runs" | (cd "$1" && xargs mkdir -p); }

have_imgtool=0
if command -v imgtool >/dev/null 2>&1; then
    have_imgtool=1
else
    echo "imgtool is not installed: (c) is skipped"
fi

# One timed run of a tool into a fresh folder: "microseconds KiB status".
run_tool() {
    local tool=$1 dir
    dir=$(mktemp -d "$work/$tool.XXXXXX")
    case $tool in
    a) "$measure" "$dir" "$trovalix" --drive-a="$disk" -q A: C: ;;
    b) "$measure" "$dir" cp "$disk" "$dir/" ;;
    c) "$measure" "$dir" imgtool getall "$imgtool_format" "$disk" ;;
    d) "$measure" "$dir" cp -r "$work/expected/." "$dir/" ;;
    e) "$measure" "$dir" "$trovalix" --drive-a="$work/empty.dsk" -q A: C: ;;
    f) "$measure" "$dir" "$least" "$disk" ;;
    g) "$measure" "$dir" "$trovalix" --images="$work/corpus/list" --into=out --jobs=1 A: C: ;;
    h) make_folders "$dir"; "$measure" "$dir" bash "$work/loop.sh" ;;
    i) "$measure" "$dir" "$trovalix" --images="$work/corpus/list" --into=out A: C: ;;
    j) make_folders "$dir"; "$measure" "$dir" xargs -P "$processors" -L 1 -a "$work/corpus/runs" "$trovalix" ;;
    esac
    if [[ $tool == a && ! -e "$work/checked" ]]; then
        diff -r "$work/expected" "$dir" >/dev/null || die "trovalix did not copy the disk exactly"
        touch "$work/checked"
    fi
    if [[ $tool == f && ! -e "$work/checked-least" ]]; then
        diff -r "$work/expected" "$dir" >/dev/null || die "bench-least did not copy the disk exactly"
        touch "$work/checked-least"
    fi
    rm -rf "$dir"
}

tools="a b f d e"
(( have_imgtool )) && tools="a b c f d e"
collection_tools="g h i j"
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

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# stat -f names ext4 by the magic it shares with ext2 and ext3; df reads the mount table.
filesystem=$(df --output=fstype "$work" 2>/dev/null | tail -n 1)
[[ -n $filesystem ]] || filesystem=$(stat -f -c %T "$work")
echo "full disk: 68 granules, 72 entries, 36 files, $(stat -c %s "$disk") bytes;" \
    "$processors processors; work folder on $filesystem; $runs rounds, $collection_runs of the collection"
declare -A medians
declare -A names=([a]="trovalix -q A: C:" [b]="cp full.dsk" [c]="imgtool getall" [d]="cp of the 36 files"
    [e]="trovalix, empty disk" [f]="bench-least (C)" [g]="--images --jobs=1" [h]="a loop of runs"
    [i]="--images" [j]="xargs -P $processors")
for tool in $tools $collection_tools; do
    medians[$tool]=$(median <<<"${times[$tool]}")
    printf '(%s) %-20s median %8.2f ms   peak resident %6.2f MiB\n' "$tool" "${names[$tool]}" \
        "$(awk -v m="${medians[$tool]}" 'BEGIN { print m / 1000 }')" \
        "$(awk -v k="${peaks[$tool]}" 'BEGIN { print k / 1024 }')"
done
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.2f", x / y }'; }
echo "(a)/(b) = $(ratio "${medians[a]}" "${medians[b]}")   (target: at most 1.5)"
echo "(a)/(f) = $(ratio "${medians[a]}" "${medians[f]}")   (target: at most 1.15)"
if [[ $tools == *c* ]]; then
    echo "(a)/(c) = $(ratio "${medians[a]}" "${medians[c]}")   (target: at most 0.28)"
fi
echo "(d)/(b) = $(ratio "${medians[d]}" "${medians[b]}")   (writing the 36 files alone; no target)"
echo "(e)/(b) = $(ratio "${medians[e]}" "${medians[b]}")   (start, machine and image alone; no target)"
echo "trovalix peak resident memory: $(awk -v k="${peaks[a]}" 'BEGIN { printf "%.2f", k / 1024 }') MiB   (target: at most 8)"
rate() { awk -v n="$collection" -v m="$1" 'BEGIN { printf "%.0f", n / (m / 1e6) }'; }
echo "collection of $collection images: (g) $(rate "${medians[g]}")/s, (h) $(rate "${medians[h]}")/s," \
    "(i) $(rate "${medians[i]}")/s, (j) $(rate "${medians[j]}")/s"
echo "(h)/(g) = $(ratio "${medians[h]}" "${medians[g]}")   (target: at least 3)"
echo "(j)/(i) = $(ratio "${medians[j]}" "${medians[i]}")   (target: at least 2)"
echo "(g)/(i)/$processors = $(awk -v g="${medians[g]}" -v i="${medians[i]}" -v p="$processors" \
    'BEGIN { printf "%.2f", g / i / p }')   (scaling against linear; target: at least 0.8)"
echo "batch peak resident memory per job: $(awk -v k="${peaks[i]}" 'BEGIN { printf "%.2f", k / 1024 }') MiB   (target: under 16)"
