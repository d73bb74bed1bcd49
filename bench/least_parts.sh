# shellcheck shell=bash
# Sourced by compare.sh and scaling.sh. least_parts LEAST LIST N FOLDER
# writes FOLDER/run.sh: N least safe extractors side by side, each over
# every Nth image of LIST (so each gets the corpus's mix, as the batch's
# workers do), its status 1 when any of them failed.
least_parts() {
    local least=$1 list=$2 count=$3 folder=$4
    mkdir "$folder"
    (cd "$folder" && split -n "r/$count" -d -a 4 "$list" part)
    cat >"$folder/run.sh" <<LEAST
for part in "$folder"/part*; do "$least" --safe --list="\$part" & done
status=0
for job in \$(jobs -p); do wait "\$job" || status=1; done
exit \$status
LEAST
}
