#!/usr/bin/env bash
# Every example command of the README and the man page, pasted into a POSIX
# shell as it stands, runs to status 0 on a disk that holds what it names.
set -euo pipefail
trovalix=$1
mkdisk=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin" "$work/files" "$work/run"
ln -s "$trovalix" "$work/bin/trovalix"
cp "$source"/samples/files/* "$work/files/"
printf '10 PRINT "P"\n' > "$work/files/program.bas"
printf 'no extension\n' > "$work/files/readme"
"$mkdisk" "$work/games.dsk" "$work"/files/*
for name in coco broken; do cp "$work/games.dsk" "$work/$name.dsk"; done
"$mkdisk" "$work/flippy.dsk" "$work"/files/hello.bas --back "$work"/files/dice.bas
"$mkdisk" --format=hdb --hdb-drives=13 "$work/hard.vhd" "$work"/files/*
"$mkdisk" --format=hdb --hdb-drives=4 --hdb-partition=368640 "$work/hard.img" "$work"/files/*
"$mkdisk" --os9 "$work/os9.dsk" "$work"/files/*
"$mkdisk" --os9 --format=hdb --hdb-drives=2 "$work/hard9.vhd" "$work"/files/*

# README and docs/reference.md: indented command lines, and each row of the table of arguments
# after --drive-a=games.dsk.
readme_examples() {
    sed -n 's/^    \(trovalix [^[]*\)$/\1/p' "$source/README.md" "$source/docs/reference.md"
    awk '/^\| After `--drive-a=games.dsk`/ { table = 1; getline; next }
         table && !/^\|/ { table = 0 }
         table { split($0, cell, "`"); print "trovalix --drive-a=games.dsk " cell[2] }' "$source/README.md"
}

# Man page: the bold command lines of EXAMPLES, roff escapes undone.
man_examples() {
    awk '/^\.SH EXAMPLES/ { on = 1; next } /^\.SH/ { on = 0 } on && /^\.B trovalix/ { sub(/^\.B /, ""); print }' \
        "$source/docs/trovalix.1" | sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}

failed=0
count=0
while IFS= read -r example; do
    count=$((count + 1))
    rm -rf "$work/run" && mkdir -p "$work/run/out" "$work/run/OUT"
    cp "$work"/*.dsk "$work"/*.vhd "$work"/*.img "$work/run/"
    printf 'games.dsk\ncoco.dsk\n' > "$work/run/list"
    status=0
    (cd "$work/run" && PATH="$work/bin:$PATH" sh -c "$example" < /dev/null > "$work/out.txt" 2> "$work/err.txt") || status=$?
    if [ "$status" -ne 0 ]; then
        echo "status $status: $example" >&2
        cat "$work/err.txt" >&2
        failed=1
    fi
    # A backslash the shell ate would still give status 0, into another folder.
    folder=$(printf '%s' "$example" | tr -d "'\"" | grep -o 'C:\\[A-Z]*\\' | head -n 1 || true)
    if [ -n "$folder" ] && ! grep -qF "to $folder" "$work/out.txt"; then
        echo "nothing copied into $folder: $example" >&2
        failed=1
    fi
done < <(readme_examples; man_examples)

if [ "$count" -lt 10 ]; then
    echo "only $count examples found; the extraction no longer fits the documents" >&2
    exit 1
fi
[ "$failed" -eq 0 ] && echo "$count examples ok"
