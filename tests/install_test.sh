#!/usr/bin/env bash
# Installs the build into a temporary prefix, then runs the installed binary
# on the sample disk and renders the installed man page.
set -euo pipefail
build=$1
sample=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/trovalix"
test -f "$prefix/share/man/man1/trovalix.1"

mkdir "$prefix/out"
"$prefix/bin/trovalix" --drive-a="$sample" --mount=C:"$prefix/out" -q A: C: >/dev/null
test -s "$prefix/out/HELLO.BAS"

if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/trovalix.1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "man page warnings:" >&2
        echo "$warnings" >&2
        exit 1
    fi
fi
echo "install tree ok"
