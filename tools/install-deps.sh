#!/bin/sh
# Installs the Debian packages the build, the tests and `make run` need, but
# only those that are missing, so a second run costs nothing.
#   --package  also what `make package` needs to check the package (lintian)
#   --test     also what `make test` needs to open the results page in a real
#              browser (chromium, headless), to check that pictures are
#              well-formed XML (xmllint) and to watch and hold the program's
#              system calls (strace)
#   --cluster  also what `make cluster-test` needs to run the README's Slurm
#              recipe on a private one-node cluster (slurm-wlm, munge, and
#              procps for pgrep and ps)
set -e
PACKAGES="cmake g++ ninja-build make qt6-base-dev qt6-svg-dev qt6-translations-l10n \
fonts-liberation xvfb xauth x11-utils imagemagick \
desktop-file-utils appstream dpkg-dev file clang libclang-rt-14-dev libbenchmark-dev zlib1g-dev"
# `telmaris check` reads mailboxes with GMime, found with pkg-config.
PACKAGES="$PACKAGES pkg-config libgmime-3.0-dev"
# The manual page of `telmaris` is checked by rendering it.
PACKAGES="$PACKAGES man-db"
[ "${1:-}" = "--package" ] && PACKAGES="$PACKAGES lintian"
[ "${1:-}" = "--test" ] && PACKAGES="$PACKAGES chromium libxml2-utils strace"
[ "${1:-}" = "--cluster" ] && PACKAGES="$PACKAGES slurm-wlm munge procps"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
