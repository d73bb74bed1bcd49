#!/usr/bin/env bash
# Checks the format, then builds and runs every test: a normal build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers for a
# bounded time where the compiler has libFuzzer. Each step's output is kept
# back and shown only when the step fails; otherwise one line says what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# step TITLE COMMAND...: runs the command quietly, or shows its output and stops.
step() {
    local title=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        echo "test.sh: $title failed" >&2
        exit 1
    fi
    local summary
    summary=$(grep -E 'tests passed|^fuzz: .*(number_of_executed_units|not available)' "$log" | tr '\n' ' ' | sed 's/ $//' || true)
    echo "$title: ok${summary:+ - $summary}"
}

# The sources keep the one style of .clang-format.
format_check() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
step "format" format_check

step "configure" cmake -S . -B build -DTROVALIX_WERROR=ON
step "build" cmake --build build -j"$jobs"
step "tests" ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

step "configure sanitizers" cmake -S . -B build-sanitize -DTROVALIX_SANITIZE=ON -DTROVALIX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
step "build sanitizers" cmake --build build-sanitize -j"$jobs"
step "tests with sanitizers" ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j"$jobs"

if [ -x fuzz/run.sh ]; then
    step "fuzzers" fuzz/run.sh
fi
