#!/usr/bin/env bash
# Sectors read from a spoiled capture against the timing noise: a 35-track
# disk of 68 one-sector files as an SCP image of 2 revolutions, a normal
# spread of SIGMA ns on every flux interval and each track at its own speed
# within +-0.4 %. Usage: bench/flux_noise.sh BUILD_DIR [SEEDS] [SIGMA...]
set -euo pipefail
build=${1:?usage: flux_noise.sh BUILD_DIR [SEEDS] [SIGMA...]}
seeds=${2:-3}
shift $(($# < 2 ? $# : 2))
sigmas=("$@")
[ ${#sigmas[@]} -gt 0 ] || sigmas=(150 175 185 200 212 225 237 250 262 275 300)
tool=$build/bench/bench-flux-noise
mkdisk=$build/tools/coco-mkdisk/coco-mkdisk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" files "$work"
files=("$work"/F*.BIN)
"$mkdisk" --format=scp "$work/clean.scp" "${files[@]}"

printf '%8s %8s %10s %8s %6s\n' "sigma ns" sectors recovered percent wrong
for sigma in "${sigmas[@]}"; do
    total=0 got=0 bad=0
    for seed in $(seq 1 "$seeds"); do
        "$tool" spoil "$work/clean.scp" "$work/spoiled.scp" "$sigma" 0.004 "$seed"
        read -r t g w < <("$tool" count "$work/clean.scp" "$work/spoiled.scp")
        total=$((total + t)) got=$((got + g)) bad=$((bad + w))
    done
    printf '%8s %8s %10s %8s %6s\n' "$sigma" "$total" "$got" \
        "$(awk -v g="$got" -v t="$total" 'BEGIN { printf "%.1f", 100 * g / t }')" "$bad"
done
