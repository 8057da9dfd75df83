#!/bin/sh
# Takes a cluster recipe out of the README exactly as it stands there, so that
# the recipe a package installs and the one `make cluster-test` runs are the
# one a reader sees:
#   readme-recipe.sh slurm|kubernetes README OUTPUT
# slurm: the sh block with #SBATCH lines; kubernetes: the yaml block of a Job.
set -eu
kind=$1 readme=$2 out=$3
case $kind in
slurm) lang=sh pattern='#SBATCH' ;;
kubernetes) lang=yaml pattern='kind: Job' ;;
*) echo "readme-recipe: unknown recipe $kind" >&2; exit 2 ;;
esac
tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
awk -v lang="$lang" -v pattern="$pattern" '
    /^```/ { if (inblock) { if (index(text, pattern)) { printf "%s", text; exit } inblock = 0; text = "" }
             else if ($0 == "```" lang) { inblock = 1; text = "" }
             next }
    inblock { text = text $0 "\n" }
' "$readme" >"$tmp"
if [ ! -s "$tmp" ]; then
    echo "readme-recipe: $readme has no $kind recipe (a $lang block with $pattern)" >&2
    exit 1
fi
[ "$kind" = slurm ] && chmod 755 "$tmp"
mv "$tmp" "$out"
