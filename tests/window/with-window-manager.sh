#!/bin/sh
# Runs the command on a display of its own with a window manager (openbox), which gives windows the
# input focus as a desktop does: bare Xvfb gives no window the focus, so no key would arrive.
exec xvfb-run -a -s "-screen 0 1600x1200x24" sh -c '
openbox >/dev/null 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || [ $tries -ge 100 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
"$@"
status=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $status' with-window-manager "$@"
