#!/usr/bin/env bash
# No source may climb out of its folder with "../", which include folders
# cannot stop.
set -uo pipefail
sources=$1

if climbing=$(grep -rn --include='*.h' --include='*.cpp' '#include "\.\./' "$sources"); then
    echo "FAIL: includes that climb out of their folder:"
    echo "$climbing"
    exit 1
fi
echo "no include climbs out of its folder"
