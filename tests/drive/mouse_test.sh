#!/usr/bin/env bash
# The real program on an X server: a file from the command line, converted by a mouse click on
# Convert, and the closing message answered with the keyboard.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap finish EXIT
export XDG_CONFIG_HOME=$dir/config QT_QPA_PLATFORM=xcb
# The server takes a free display and writes its number, so that tests side by side never share one.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$dir/display" 2>/dev/null &
pids+=($!)
for _ in {1..100}; do [[ -s $dir/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$dir/display")
for _ in {1..50}; do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 "$dir/tone.wav"
"$bin/clipconv" "$dir/tone.wav" &
pids+=($!)
window=$(xdotool search --sync --name 'Moxan Streamwright' | head -1)
sleep 1
# Convert: right of the Source group, above the Destination, below the slim menu bar.
xdotool mousemove --window "$window" 411 62 click 1
for _ in {1..100}; do
    [[ -s $dir/tone.mp2 ]] && break
    sleep 0.1
done
sleep 0.5
xdotool key Return
codec=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$dir/tone.mp2")
[[ $codec == mp2 ]] || { echo "mouse_test: no MP2 written (${codec:-nothing})" >&2; exit 1; }
grep -q 'Conversion finished.' "$dir/config/moxan/moxan.dat/clipconv.log"
echo "mouse_test: converted by a click"
