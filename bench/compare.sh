#!/usr/bin/env bash
# bench/compare.sh [BUILD_DIR]: times a copy of a whole full disk side by side
# with the least any tool must do, and with imgtool where it is installed:
#   (a) trovalix --drive-a=full.dsk -q A: C:   into an empty folder
#   (b) cp full.dsk                             into an empty folder
#   (c) imgtool getall FORMAT full.dsk          into an empty folder
# and, to show what bounds (a), two rows that are no target:
#   (d) cp of the 36 files (a) makes            into an empty folder
#   (e) trovalix on an empty disk               into an empty folder
# Each round runs the three in turn; the medians over RUNS rounds (default
# 21, after one warm-up round) give the ratios. Peak resident memory comes
# from wait4 through bench-measure. The build folder (default build) must be
# configured with the benchmarks on; the targets are brought up to date.
set -euo pipefail

build=${1:-build}
runs=${RUNS:-21}
imgtool_format=${IMGTOOL_FORMAT:-coco_jvc_rsdos}

die() { echo "compare.sh: $*" >&2; exit 1; }

[[ -f "$build/CMakeCache.txt" ]] || die "$build is no configured build folder (cmake -S . -B $build)"
cmake --build "$build" --target trovalix bench-full-disk bench-measure coco-mkdisk >/dev/null ||
    die "could not build trovalix, bench-full-disk, bench-measure and coco-mkdisk in $build (are the benchmarks on?)"
trovalix=$(cd "$build" && pwd)/trovalix
measure=$(cd "$build" && pwd)/bench/bench-measure

work=$(mktemp -d "${TMPDIR:-/tmp}/trovalix-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
disk=$work/full.dsk
"$build/bench/bench-full-disk" "$disk" "$work/expected"
"$build/tests/image_builder/coco-mkdisk" "$work/empty.dsk" >/dev/null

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
    esac
    if [[ $tool == a && ! -e "$work/checked" ]]; then
        diff -r "$work/expected" "$dir" >/dev/null || die "trovalix did not copy the disk exactly"
        touch "$work/checked"
    fi
    rm -rf "$dir"
}

tools="a b d e"
(( have_imgtool )) && tools="a b c d e"
declare -A times peaks
for tool in $tools; do times[$tool]=""; peaks[$tool]=0; done

for (( round = 0; round <= runs; round++ )); do
    for tool in $tools; do
        line=$(run_tool "$tool")
        read -r micros kib status <<<"$line"
        if (( status != 0 )); then
            if [[ $tool == c ]]; then
                echo "imgtool getall $imgtool_format failed (status $status): (c) is skipped"
                tools=${tools/c /}
                continue
            fi
            die "($tool) ended with status $status"
        fi
        (( round == 0 )) && continue
        times[$tool]+="$micros "
        (( kib > peaks[$tool] )) && peaks[$tool]=$kib
    done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "full disk: 68 granules, 72 entries, 36 files, $(stat -c %s "$disk") bytes;" \
    "$(nproc) cores; work folder on $(stat -f -c %T "$work"); $runs rounds"
declare -A medians
declare -A names=([a]="trovalix -q A: C:" [b]="cp full.dsk" [c]="imgtool getall" [d]="cp of the 36 files" [e]="trovalix, empty disk")
for tool in $tools; do
    medians[$tool]=$(median <<<"${times[$tool]}")
    printf '(%s) %-20s median %7.2f ms   peak resident %6.2f MiB\n' "$tool" "${names[$tool]}" \
        "$(awk -v m="${medians[$tool]}" 'BEGIN { print m / 1000 }')" \
        "$(awk -v k="${peaks[$tool]}" 'BEGIN { print k / 1024 }')"
done
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.2f", x / y }'; }
echo "(a)/(b) = $(ratio "${medians[a]}" "${medians[b]}")   (target: at most 1.5)"
if [[ $tools == *c* ]]; then
    echo "(a)/(c) = $(ratio "${medians[a]}" "${medians[c]}")   (target: below 1)"
fi
echo "(d)/(b) = $(ratio "${medians[d]}" "${medians[b]}")   (writing the 36 files alone; no target)"
echo "(e)/(b) = $(ratio "${medians[e]}" "${medians[b]}")   (start, machine and image alone; no target)"
echo "trovalix peak resident memory: $(awk -v k="${peaks[a]}" 'BEGIN { printf "%.2f", k / 1024 }') MiB   (target: at most 8)"
