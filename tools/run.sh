#!/bin/sh
# Starts the program. Without a display it runs under a virtual X server, saves
# a screenshot of that screen and ends, so a headless machine shows that it runs.
set -e
BUILD=${1:-build}
APP="$BUILD/telmaris-prijsvraag"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec "$APP"
fi
unset QT_QPA_PLATFORM
SHOT="$BUILD/screenshot.png"
rm -f "$SHOT"
xvfb-run -a -s "-screen 0 800x700x24" sh -c "
    \"$APP\" & pid=\$!
    sleep 3
    import -window root \"PNG24:$SHOT\"
    kill \$pid; wait \$pid 2>/dev/null || true"
[ -s "$SHOT" ] || { echo "Er is geen schermafdruk gemaakt." >&2; exit 1; }
echo "$SHOT"
