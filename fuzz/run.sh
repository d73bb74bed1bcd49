#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a bounded time
# on the seed corpus; any finding fails the run and is kept in
# build-fuzz/findings. FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "fuzz: clang++ with -fsanitize=fuzzer is not available; the fuzzers are not run"
    exit 0
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVALIX_SANITIZE=ON -DTROVALIX_WERROR=ON -DTROVALIX_FUZZ=ON -DTROVALIX_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target fuzz_images fuzz_command_line fuzz_drive_image fuzz_os9 fuzz-seeds

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz-seeds" "$seeds"
mkdir -p "$build/findings"

run_target() {
    local target=$1 corpus=$2 max_len=$3
    mkdir -p "$build/corpus/$target"
    local log="$build/$target.log"
    if ! "$build/fuzz/$target" "$build/corpus/$target" "$seeds/$corpus" \
        -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzz: $target found a problem; the input is in $build/findings"
        return 1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/fuzz: $target /"
}

# The targets run side by side, each on a core of its own, so the whole run
# takes FUZZ_SECONDS rather than their sum.
targets=(
    "fuzz_images images 524288"
    "fuzz_command_line command_line 256"
    "fuzz_drive_image drive_images 1048576"
    "fuzz_os9 os9 1048576"
)
echo "fuzz: ${#targets[@]} targets side by side for ${seconds}s (logs in $build)"
pids=()
for target in "${targets[@]}"; do
    # shellcheck disable=SC2086
    run_target $target >"$build/${target%% *}.summary" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "$build/${targets[$i]%% *}.summary"
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz: no findings"
