#!/bin/sh
# Keeps the layers of the tree: a folder only uses the folders below it.
#   check_layers.sh CMAKE SOURCE_DIR WORK_DIR
# The order of the layers is the order of add_subdirectory() in the root
# CMakeLists.txt; which library links which comes from CMake itself
# (--graphviz), and a folder whose CMakeLists.txt says "No Qt." may neither
# include a Qt header nor link a Qt library. Exit 1 names every breach.
set -eu
cmake=$1
src=$2
work=$3

rm -rf "$work"
mkdir -p "$work"
if ! "$cmake" -S "$src" -B "$work/build" --graphviz="$work/targets.dot" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "check_layers: configuring failed" >&2
    exit 2
fi

# rank.txt: "target folder rank" for every target of ours; folders in the
# root's order, targets of the root itself on top of all.
rank=0
: >"$work/rank.txt"
: >"$work/folders.txt"
for folder in $(sed -n 's/^add_subdirectory(\([A-Za-z0-9_-]*\)).*/\1/p' "$src/CMakeLists.txt"); do
    rank=$((rank + 1))
    echo "$folder $rank" >>"$work/folders.txt"
    sed -n 's/^[[:space:]]*add_\(library\|executable\)(\([A-Za-z0-9_-]\{1,\}\).*/\2/p' \
        "$src/$folder/CMakeLists.txt" | while read -r target; do
        echo "$target $folder $rank" >>"$work/rank.txt"
    done
done
sed -n 's/^[[:space:]]*add_\(library\|executable\)(\([A-Za-z0-9_-]\{1,\}\).*/\2/p' "$src/CMakeLists.txt" |
    while read -r target; do echo "$target . 999" >>"$work/rank.txt"; done

# Edges as "from to", read from the comments CMake writes beside each edge.
sed -n 's/.*\/\/ \([^ ]*\) -> \([^ ]*\)$/\1 \2/p' "$work/targets.dot" | sort -u >"$work/edges.txt"
if [ ! -s "$work/edges.txt" ]; then
    echo "check_layers: no links found in CMake's graph" >&2
    exit 2
fi

failed=0
# A library that links one above it.
awk 'NR == FNR { folder[$1] = $2; rank[$1] = $3; next }
     ($1 in rank) && ($2 in rank) && rank[$2] > rank[$1] {
         printf "%s (%s/) links %s (%s/), which lies above it\n", $1, folder[$1], $2, folder[$2]
         bad = 1
     }
     END { exit bad }' "$work/rank.txt" "$work/edges.txt" >&2 || failed=1

# A Qt-free folder that links Qt or includes a Qt header.
while read -r folder frank; do
    grep -q 'No Qt\.' "$src/$folder/CMakeLists.txt" || continue
    awk -v f="$folder" 'NR == FNR { if ($2 == f) ours[$1] = 1; next }
         ($1 in ours) && $2 ~ /^Qt6?::/ { printf "%s (%s/, no Qt) links %s\n", $1, f, $2; bad = 1 }
         END { exit bad }' "$work/rank.txt" "$work/edges.txt" >&2 || failed=1
    if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Q' \
        "$src/$folder"/*.h "$src/$folder"/*.cpp >"$work/qt-includes.txt" 2>/dev/null; then
        sed 's/$/  (a Qt header in a folder without Qt)/' "$work/qt-includes.txt" >&2
        failed=1
    fi
done <"$work/folders.txt"

# A file that includes a header from a folder above its own.
while read -r folder frank; do
    for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([A-Za-z0-9_-]*\)\/.*/\1/p' "$file" |
            sort -u | while read -r used; do
            urank=$(awk -v u="$used" '$1 == u { print $2 }' "$work/folders.txt")
            if [ -n "$urank" ] && [ "$urank" -gt "$frank" ]; then
                echo "${file#"$src"/} includes a header of $used/, which lies above $folder/"
            fi
        done
    done
done <"$work/folders.txt" >"$work/includes.txt"
if [ -s "$work/includes.txt" ]; then
    cat "$work/includes.txt" >&2
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "check_layers: the layers are broken (order: $(cut -d' ' -f1 "$work/folders.txt" | tr '\n' ' '))" >&2
    exit 1
fi
echo "layers hold: $(cut -d' ' -f1 "$work/folders.txt" | tr '\n' ' ')"
