#!/usr/bin/env bash
# Checks the format, then builds and runs every test: a normal build and, beside it,
# a build with AddressSanitizer and UndefinedBehaviorSanitizer (without the
# benchmarks, which no test runs), and beside them the fuzzers for a
# bounded time where the compiler has libFuzzer (they take a core each, so they
# run while the rest builds and tests). Each step's output is kept back and shown
# only when the step fails; otherwise one line says what it did and how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
log=$(mktemp)
fuzz_log=$(mktemp)
fuzz_pid=
trap '[ -n "$fuzz_pid" ] && kill "$fuzz_pid" 2>/dev/null; rm -f "$log" "$fuzz_log"' EXIT

# step TITLE COMMAND...: runs the command quietly, or shows its output and stops.
step() {
    local title=$1 start=$SECONDS
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        echo "test.sh: $title failed" >&2
        exit 1
    fi
    local summary
    summary=$(grep -E 'tests passed|^fuzz: .*(number_of_executed_units|not available)' "$log" | tr '\n' ' ' | sed 's/ $//' || true)
    echo "$title: ok ($((SECONDS - start)) s)${summary:+ - $summary}"
}

# The sources keep the one style of .clang-format.
format_check() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
step "format" format_check

if [ -x fuzz/run.sh ]; then
    fuzz/run.sh >"$fuzz_log" 2>&1 &
    fuzz_pid=$!
fi
# The fuzzers' own output, once they are done: their status is the step's.
fuzz_result() {
    local status=0
    wait "$fuzz_pid" || status=$?
    fuzz_pid=
    cat "$fuzz_log"
    return "$status"
}

step "configure" cmake -S . -B build -DTROVALIX_WERROR=ON
step "configure sanitizers" cmake -S . -B build-sanitize -DTROVALIX_SANITIZE=ON -DTROVALIX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DTROVALIX_BENCH=OFF

# Both builds side by side: each leaves cores idle while it links or waits
# on its longest files, which the other then uses.
build_both() {
    local sanitize_log status=0
    sanitize_log=$(mktemp)
    cmake --build build-sanitize -j"$jobs" >"$sanitize_log" 2>&1 &
    local sanitize_pid=$!
    cmake --build build -j"$jobs" || status=$?
    wait "$sanitize_pid" || { status=$?; cat "$sanitize_log"; }
    rm -f "$sanitize_log"
    return "$status"
}
step "build, both" build_both
step "tests" ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
step "tests with sanitizers" ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j"$jobs"

if [ -n "$fuzz_pid" ]; then
    step "fuzzers" fuzz_result
fi
echo "test.sh: all steps ok in $SECONDS s"
