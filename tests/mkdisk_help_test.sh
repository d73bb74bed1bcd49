#!/usr/bin/env bash
# coco-mkdisk --help prints its usage and makes nothing; a bad call says how
# to call it.
set -euo pipefail
mkdisk=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

out=$("$mkdisk" --help)
case $out in
    "usage: coco-mkdisk [--format=F]"*) ;;
    *) echo "--help printed: $out" >&2; exit 1 ;;
esac
if [ -n "$(ls -A)" ]; then echo "--help created $(ls -A)" >&2; exit 1; fi

status=0
"$mkdisk" 2>err.txt || status=$?
if [ "$status" -ne 2 ] || ! grep -q '^usage: coco-mkdisk' err.txt; then
    echo "no arguments: status $status, $(cat err.txt)" >&2
    exit 1
fi
echo "coco-mkdisk usage ok"
