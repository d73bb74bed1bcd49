#!/usr/bin/env bash
# Installs the build into a temporary prefix, then makes a disk with the
# installed coco-mkdisk, runs the installed binary on it and on the sample
# disk, and renders the installed man page.
set -euo pipefail
build=$1
sample=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/trovalix"
test -x "$prefix/bin/coco-mkdisk"
test -f "$prefix/share/man/man1/trovalix.1"

mkdir "$prefix/out"
"$prefix/bin/trovalix" --drive-a="$sample" --mount=C:"$prefix/out" -q A: C: >/dev/null
test -s "$prefix/out/HELLO.BAS"
printf 'made here\n' > "$prefix/note.txt"
"$prefix/bin/coco-mkdisk" --format=dmk "$prefix/made.dmk" "$prefix/note.txt"
"$prefix/bin/trovalix" --drive-a="$prefix/made.dmk" --mount=C:"$prefix/out" --files=exact -q A: C: >/dev/null
cmp "$prefix/note.txt" "$prefix/out/NOTE.TXT"

if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/trovalix.1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "man page warnings:" >&2
        echo "$warnings" >&2
        exit 1
    fi
fi
echo "install tree ok"
