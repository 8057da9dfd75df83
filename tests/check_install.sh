#!/bin/sh
# Checks the installation as a desktop program.
#
#   check_install.sh CHECK BUILD_DIR SOURCE_DIR VERSION
#
# CHECK is one of
#   validate  the desktop file and the AppStream metadata pass their validators
#             and name the same id, program, icon and version
#   install   `cmake --install` into a scratch prefix puts every file in place
#   package   the two Debian packages that CPack builds hold every file under
#             /usr between them, each file in one, carry the right fields,
#             install side by side, and the contestants' package holds
#             neither the command nor a record (lintian itself runs in
#             `make package`, which installs it)
# CMAKE and CPACK in the environment name the tools (default: from PATH).
set -eu

check=$1 build=$2 src=$3 version=$4
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
id=example.telmaris.Prijsvraag
program=telmaris-prijsvraag
desktop=share/applications/$id.desktop
metainfo=share/metainfo/$id.metainfo.xml
svg=share/icons/hicolor/scalable/apps/$id.svg
png=share/icons/hicolor/128x128/apps/$id.png
man=share/man/man6/$program.6.gz
doc=share/doc/$program
cli=telmaris
climan=share/man/man1/$cli.1.gz
clidoc=share/doc/$cli
records=share/$cli/records
# The window's package, for contestants, and the command's, for the jury.
window_files="games/$program $desktop $metainfo $svg $png $man $doc/copyright $doc/changelog.Debian.gz"
cli_files="games/$cli $climan $clidoc/copyright $clidoc/changelog.Debian.gz
$clidoc/records.md $clidoc/examples/langste-rit.sh $clidoc/examples/langste-rit.yaml
$records/T2012auto4.txt $records/T2012auto8.txt $records/T2012auto25.txt"
files="$window_files $cli_files"
# The Debian revision of this version (dist/CMakeLists.txt, dist/changelog.Debian).
revision=2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is not installed (tools/install-deps.sh installs it)"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "Key=value" line of the desktop file's main group, value only.
desktop_value() {
    sed -n "s/^$1=//p" "$src/dist/$id.desktop" | head -n 1
}

contains() {
    grep -qF -- "$2" "$1" || fail "$1 does not contain: $2"
}

check_validate() {
    need desktop-file-validate
    need appstreamcli
    # Not even a hint is accepted: one with two main categories, for one,
    # lists the program twice in some menus.
    desktop-file-validate "$src/dist/$id.desktop" >"$tmp/desktop.log" 2>&1 || true
    cat "$tmp/desktop.log"
    if grep -qE 'error:|warning:|hint:' "$tmp/desktop.log"; then
        fail "desktop-file-validate refused $id.desktop"
    fi
    appstreamcli validate --no-net "$src/dist/$id.metainfo.xml" ||
        fail "appstreamcli refused $id.metainfo.xml"

    # Desktops find the window by the name the program gives itself, the
    # icon by the Icon key and the launcher by the metadata's desktop id.
    [ "$(desktop_value Icon)" = "$id" ] || fail "Icon is not $id"
    [ "$(desktop_value Exec)" = "$program" ] || fail "Exec is not $program"
    contains "$src/window/application.cpp" "setDesktopFileName(QStringLiteral(\"$id\"))"
    contains "$src/dist/$id.metainfo.xml" "<id>$id</id>"
    contains "$src/dist/$id.metainfo.xml" "<launchable type=\"desktop-id\">$id.desktop</launchable>"
    contains "$src/dist/$id.metainfo.xml" "<binary>$program</binary>"
    contains "$src/dist/$id.metainfo.xml" "<release version=\"$version\""

    # The manual page of the command renders without a warning.
    need man
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$src/dist/$cli.1" 2>"$tmp/man.log" >/dev/null ||
        fail "man cannot render dist/$cli.1"
    [ ! -s "$tmp/man.log" ] || { cat "$tmp/man.log"; fail "dist/$cli.1 has warnings"; }
}

# The installed tree under $1 (prefix layout: games/, share/).
check_tree() {
    for f in $files; do
        [ -f "$1/$f" ] || fail "$f is not installed"
    done
    [ -x "$1/games/$program" ] || fail "games/$program is not executable"
    cmp "$1/$desktop" "$src/dist/$id.desktop" || fail "$desktop differs from dist/"
    cmp "$1/$metainfo" "$src/dist/$id.metainfo.xml" || fail "$metainfo differs from dist/"
    cmp "$1/$svg" "$src/assets/icon.svg" || fail "$svg differs from assets/icon.svg"
    file "$1/$png" | grep -q 'PNG image data, 128 x 128' ||
        fail "$png is not a 128 x 128 PNG: $(file -b "$1/$png")"
    # Compressed as Debian wants it: best compression, no name or time inside.
    for gz in $man $climan $doc/changelog.Debian.gz; do
        file -b "$1/$gz" | grep -q '^gzip compressed data, max compression, from Unix' ||
            fail "$gz is not compressed with gzip -9n: $(file -b "$1/$gz")"
    done
    gzip -dc "$1/$man" | grep -q '^\.TH TELMARIS-PRIJSVRAAG 6 ' || fail "$man is not the manual page"
    gzip -dc "$1/$man" | grep -q '^\.SH BESCHRIJVING' || fail "$man is not in Dutch"
    gzip -dc "$1/$doc/changelog.Debian.gz" | head -n 1 | grep -qF "$program ($version-$revision) " ||
        fail "changelog.Debian does not begin with version $version-$revision"
    head -n 1 "$1/$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "$doc/copyright is not in the machine-readable format"
    cmp "$1/$doc/copyright" "$src/dist/copyright" || fail "$doc/copyright differs from dist/"
    [ -x "$1/games/$cli" ] || fail "games/$cli is not executable"
    "$1/games/$cli" check --help >/dev/null || fail "games/$cli check --help fails"
    gzip -dc "$1/$climan" | cmp - "$src/dist/$cli.1" || fail "$climan differs from dist/$cli.1"
    for f in $src/records/T2012auto*.txt; do
        cmp "$f" "$1/$records/$(basename "$f")" || fail "$records/$(basename "$f") differs from records/"
    done
    for f in $src/records/exact-8/*; do
        cmp "$f" "$1/$records/exact-8/$(basename "$f")" || fail "the journal of the 8 x 8 proof is not installed whole"
    done
    cmp "$1/$clidoc/records.md" "$src/records/README.md" || fail "$clidoc/records.md differs from records/README.md"
    # The recipes are the README's, and the Slurm one is what the cluster test runs.
    grep -q '^#SBATCH --array=' "$1/$clidoc/examples/langste-rit.sh" || fail "langste-rit.sh is not the Slurm recipe"
    grep -q 'telmaris search' "$1/$clidoc/examples/langste-rit.sh" || fail "langste-rit.sh does not search"
    grep -q '^kind: Job' "$1/$clidoc/examples/langste-rit.yaml" || fail "langste-rit.yaml is not the Kubernetes Job"
}

check_install() {
    need file
    "$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log"; fail "cmake --install failed"; }
    check_tree "$tmp/prefix"
    # The window is built without the searches: none of them is linked in, so
    # the contestants' program cannot hand out a long run.
    need nm
    nm -C "$build/$program" >"$tmp/symbols" || fail "nm cannot read $program"
    if grep -E 'RunExactSearch|RunBeamSearch|RunHeuristicSearch|RunRandomRestarts' "$tmp/symbols"; then
        fail "$program links a search"
    fi
}

# The file names of package $1 (regular files and links, no folders), as
# paths under /usr without the leading ./usr/.
package_files() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort
}

check_package() {
    need file
    need dpkg-deb
    need dpkg-shlibdeps
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; fail "cpack failed"; }
    arch=$(dpkg --print-architecture)
    deb="$tmp/out/${program}_${version}-${revision}_$arch.deb"
    clideb="$tmp/out/${cli}_${version}-${revision}_$arch.deb"
    [ -f "$deb" ] || { ls "$tmp/out"; fail "no package $(basename "$deb")"; }
    [ -f "$clideb" ] || { ls "$tmp/out"; fail "no package $(basename "$clideb")"; }

    package_files "$deb" >"$tmp/window.list"
    package_files "$clideb" >"$tmp/cli.list"
    for f in $window_files; do
        grep -qx "$f" "$tmp/window.list" || fail "$program does not hold /usr/$f"
    done
    for f in $cli_files; do
        grep -qx "$f" "$tmp/cli.list" || fail "$cli does not hold /usr/$f"
    done
    # The contestants' package: no command, no records, no journal, no recipe.
    if grep -E "^games/$cli\$|records|journaal|T2012auto|langste-rit|/$cli\.1" "$tmp/window.list"; then
        fail "$program holds a file of the jury's package"
    fi
    # dpkg refuses to install two packages that hold the same file.
    both=$(comm -12 "$tmp/window.list" "$tmp/cli.list")
    [ -z "$both" ] || fail "files in both packages: $both"

    for d in "$deb" "$clideb"; do
        [ "$(dpkg-deb -f "$d" Version)" = "$version-$revision" ] || fail "wrong Version field in $d"
        [ "$(dpkg-deb -f "$d" Section)" = games ] || fail "wrong Section field in $d"
        [ "$(dpkg-deb -f "$d" Source)" = "$program" ] || fail "$d does not name the source $program"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = "$program" ] || fail "wrong Package field"
    [ "$(dpkg-deb -f "$clideb" Package)" = "$cli" ] || fail "wrong Package field of $cli"
    # The dependencies come from dpkg-shlibdeps, so they name the Qt libraries;
    # the command needs no widgets.
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
        fail "Depends lacks libqt6widgets6: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -f "$clideb" Depends | grep -q 'libqt6core6' ||
        fail "Depends of $cli lacks libqt6core6: $(dpkg-deb -f "$clideb" Depends)"
    if dpkg-deb -f "$clideb" Depends | grep -q 'libqt6widgets6'; then
        fail "$cli depends on Qt Widgets"
    fi
    dpkg-deb -f "$deb" Recommends | grep -q 'qt6-translations-l10n' ||
        fail "Recommends lacks qt6-translations-l10n"
    dpkg-deb -f "$deb" Recommends | grep -q 'fonts-liberation' ||
        fail "Recommends lacks fonts-liberation"

    # Installed both, into a root of their own, they give the whole program.
    root="$tmp/root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
        --no-triggers -i "$deb" "$clideb" >"$tmp/dpkg.log" 2>&1 ||
        { cat "$tmp/dpkg.log"; fail "dpkg cannot install both packages side by side"; }
    check_tree "$root/usr"
}

case $check in
validate) check_validate ;;
install) check_install ;;
package) check_package ;;
*) fail "unknown check $check" ;;
esac
echo "ok: $check"
