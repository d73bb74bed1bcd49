#!/usr/bin/env bash
# Builds every include probe and checks it builds or fails as its row says;
# a refused probe must fail on its header, not on anything else. Also no
# source may climb out of its folder with "../", which include folders
# cannot stop.
set -uo pipefail
cmake=$1
build=$2
table=$3
sources=$4
failures=0

while read -r probe library header expected; do
    output=$("$cmake" --build "$build" --target "$probe" 2>&1)
    built=$?
    if [ "$expected" = allowed ] && [ $built -ne 0 ]; then
        echo "FAIL: $library should see $header, but the probe did not build:"
        echo "$output" | grep -m5 -i error
        failures=$((failures + 1))
    elif [ "$expected" = refused ] && [ $built -eq 0 ]; then
        echo "FAIL: $library sees $header, against the direction of dependency"
        failures=$((failures + 1))
    elif [ "$expected" = refused ] && ! echo "$output" | grep -q -e "$header: No such file" -e "'$header' file not found"; then
        echo "FAIL: the $library probe of $header failed for another reason:"
        echo "$output" | grep -m5 -i error
        failures=$((failures + 1))
    fi
done <"$table"

if climbing=$(grep -rn --include='*.h' --include='*.cpp' '#include "\.\./' "$sources"); then
    echo "FAIL: includes that climb out of their folder:"
    echo "$climbing"
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "include direction ok"
exit $((failures > 0))
