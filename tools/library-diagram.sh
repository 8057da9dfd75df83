#!/bin/sh
# Draws the diagram of the program's libraries from CMake's own link graph, so
# that it cannot drift from the build:
#   tools/library-diagram.sh            writes docs/libraries.dot and .svg
#   tools/library-diagram.sh --check    exit 1 when docs/libraries.dot is stale
# Needs cmake, and dot (Debian's graphviz) for the picture.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/build"
# Only the program's own libraries and its two programs: tests, benchmarks,
# fuzzers and build-time tools would bury the layers.
cat >"$work/build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "libraries")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_" "^bench" "^fuzz_" "^screens$" "^render-tiles$" "^rendericon$"
    "Threads::Threads" "Qt6::Platform" "Qt6::GlobalConfig" "Qt6::GlobalConfigPrivate"
    "WrapAtomic::WrapAtomic" "Qt6::Test" "Qt6::Svg")
OPTIONS
"${CMAKE:-cmake}" -S "$src" -B "$work/build" --graphviz="$work/raw.dot" >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log" >&2
    echo "library-diagram: configuring failed" >&2
    exit 2
}

# CMake numbers its nodes in an order that changes with unrelated edits;
# name them by their targets and sort, so the committed file only changes
# when a link does.
{
    echo 'digraph libraries {'
    echo '    rankdir = TB;'
    echo '    node [shape = box, fontname = "Liberation Sans", fontsize = 11];'
    sed -n 's/^ *"\(node[0-9]*\)" \[ label *= *"\([^"]*\)".*/\1 \2/p' "$work/raw.dot" >"$work/names.txt"
    # Our targets are those of the folders the root adds; of the rest only
    # the libraries they link directly are drawn, dashed.
    for folder in $(sed -n 's/^add_subdirectory(\([A-Za-z0-9_-]*\)).*/\1/p' "$src/CMakeLists.txt"); do
        sed -n 's/^[[:space:]]*add_\(library\|executable\)(\([A-Za-z0-9_-]\{1,\}\).*/\2/p' \
            "$src/$folder/CMakeLists.txt"
    done | grep -v -E "^(test_|bench|fuzz_|screens$|render-tiles$|rendericon$|fsyncfail$)" >"$work/ours.txt" || true
    awk 'FILENAME == ARGV[1] { ours[$1] = 1; next }
         FILENAME == ARGV[2] { name[$1] = $2; next }
         /->/ { gsub(/"/, "")
                from = name[$1]; to = name[$3]
                if (!(from in ours) || to == "" || to ~ /_resources_|^Qt6::(moc|rcc)$/) next
                print "    \"" from "\" -> \"" to "\";"
                if (!(to in ours)) print "    \"" to "\" [style = dashed];" }' \
        "$work/ours.txt" "$work/names.txt" "$work/raw.dot" | sort -u
    echo '}'
} >"$work/libraries.dot"

if [ "${1:-}" = "--check" ]; then
    if ! cmp -s "$work/libraries.dot" "$src/docs/libraries.dot"; then
        echo "docs/libraries.dot is out of date; run tools/library-diagram.sh" >&2
        diff "$src/docs/libraries.dot" "$work/libraries.dot" >&2 || true
        exit 1
    fi
    exit 0
fi
cp "$work/libraries.dot" "$src/docs/libraries.dot"
dot -Tsvg "$src/docs/libraries.dot" -o "$src/docs/libraries.svg"
echo "wrote docs/libraries.dot and docs/libraries.svg"
