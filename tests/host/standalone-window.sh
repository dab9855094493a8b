#!/bin/sh
# Starts the application $1 and prints "window" as soon as a window titled $2 is shown (JUCE
# creates the window unmapped, before the plug-in and its restore, and maps it once they are done),
# or "exited" if the application ends first; after $3 seconds it gives up and prints nothing. The
# application is stopped either way. Run it on a display of its own (xvfb-run -a), so that no
# other window counts.
app=$1 title=$2 seconds=$3
"$app" >/dev/null 2>&1 &
pid=$!
end=$(( $(date +%s) + seconds ))
result=
while [ -z "$result" ] && [ "$(date +%s)" -lt "$end" ]; do
    for id in $(xwininfo -root -tree | grep -F "\"$title\"" | awk '{ print $1 }'); do
        xwininfo -id "$id" | grep -q IsViewable && result=window
    done
    [ -z "$result" ] && ! kill -0 "$pid" 2>/dev/null && result=exited
    [ -z "$result" ] && sleep 0.2
done
echo "$result"
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
