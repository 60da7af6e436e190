#!/usr/bin/env bash
# Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
# Measures speed and memory on the sample workspace and prints them as a table:
#   - instructions per key (callgrind), as the difference between a start-up with K keys and one
#     with K + N more, divided by N; the median of three such pairs;
#   - start-up to the first drawn Throne Room, headless and in a window under Xvfb;
#   - CPU while the window waits for a key, and peak memory.
# Usage: scripts/perf_figures.sh [BUILD_DIR]   (default build-perf, built here as RelWithDebInfo)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-perf}

scripts/setup.sh
if [ ! -x /usr/bin/time ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends time
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quarvel >/dev/null
quarvel="$root/$build/quarvel"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$quarvel" --make-sample "$work/sample" >/dev/null
cd "$work/sample"

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
repeat() { local out="" i; for ((i = 0; i < $2; i++)); do out+="$1"; done; printf '%s' "$out"; }

# Instructions of one headless run that types $1; $2 = "plain" or "vector" (see below).
instructions() {
  local env=()
  # glibc clears large blocks with "rep stosb", which callgrind counts as one instruction per
  # byte: a 640x480 screen clear then weighs 307,200. The second count makes glibc use its vector
  # stores instead, so it shows what the clears cost the processor.
  if [ "$2" = vector ]; then env=(env GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=4294967295); fi
  "${env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$quarvel" --headless --keys "$1" SAMPLE.NES 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' || true
}

# Median over three runs of (instructions with $1$2 - instructions with $1) / $3.
per_key() {
  local base with n=$3 mode=$4 i
  for i in 1 2 3; do
    base=$(instructions "$1" "$mode")
    with=$(instructions "$1$2" "$mode")
    echo $(((with - base) / n))
  done | median
}

goal_row() {  # name, keys, goal ("-" for none), plain, vector
  local ratio="-"
  if [ "$3" != - ]; then ratio=$(awk -v v="$4" -v g="$3" 'BEGIN {printf "%.2f", v / g}'); fi
  printf '| %s | `%s` | %s | %s | %s | %s |\n' "$1" "$2" "$4" "$5" "$3" "$ratio"
}

revision=$(git -C "$root" describe --always --dirty 2>/dev/null || echo "no git revision")
echo "Quarvel $("$quarvel" --version | awk '{print $2}') ($revision), $(nproc) cores, $(date -u +%F)"
echo
echo "## Instructions per key (callgrind, median of 3)"
echo
echo "| action | keys (K / added N) | instructions per key | same, screen clears as vector stores | goal | ratio |"
echo "|---|---|---|---|---|---|"
row() {  # name, K keys, added keys, N, goal, shown keys
  local plain vector
  plain=$(per_key "$2" "$3" "$4" plain)
  vector=$(per_key "$2" "$3" "$4" vector)
  goal_row "$1" "$6" "$5" "$plain" "$vector"
}
row "cursor move (Throne Room)" "" "$(repeat '{RIGHT}' 100)" 100 50000 '"" / {RIGHT}x100'
row "paint (Space)" "" "$(repeat '{SPACE}' 100)" 100 50000 '"" / {SPACE}x100'
# Page Down from the Throne Room reaches Tantegel Castle (30x30), the next page is Breconary
# (30x30, roofed): alternating between them changes to a 30x30 map on every key.
row "page change between 30x30 maps (Tantegel / Breconary)" "{PGDN}" \
  "$(repeat '{PGDN}{PGUP}' 25)" 50 1000000 '{PGDN} / ({PGDN}{PGUP})x25'
row "page change Throne Room / Tantegel (10x10 / 30x30)" "" \
  "$(repeat '{PGDN}{PGUP}' 25)" 50 1000000 '"" / ({PGDN}{PGUP})x25'
# Page Up from the Throne Room enters the overworld (the super editor's browse mode); ESC comes
# back. The first figure is the pair, the second the enter alone after three pairs.
row "overworld enter + return (Page Up, ESC)" "" "$(repeat '{PGUP}{ESC}' 50)" 50 3000000 \
  '"" / ({PGUP}{ESC})x50'
row "overworld enter alone (Page Up)" "$(repeat '{PGUP}{ESC}' 3)" "{PGUP}" 1 3000000 \
  '({PGUP}{ESC})x3 / {PGUP}'
row "run editor edit (+ and -)" "O" "$(repeat '+-' 50)" 100 - 'O / (+-)x50'
# A 100-cell draw-mode stroke on Tantegel Castle (30x30): along row 0, back along row 1, along
# row 2, then 10 cells of row 3. The figure is one undo and one redo of the whole stroke.
stroke="{PGDN}+{TAB}$(repeat '{RIGHT}' 29){DOWN}$(repeat '{LEFT}' 29){DOWN}$(repeat '{RIGHT}' 29){DOWN}$(repeat '{LEFT}' 9){TAB}"
row "undo + redo of a 100-cell stroke (the pair)" "$stroke" "{CTRLZ}{CTRLY}" 1 1000000 \
  'stroke / {CTRLZ}{CTRLY}'

echo
echo "## Start-up to the first drawn Throne Room"
echo
# Headless: the run ends as soon as the town editor waits for its first key (status 3).
headless_ms=$(for i in $(seq 31); do
  s=$EPOCHREALTIME
  "$quarvel" --headless --keys "" SAMPLE.NES >/dev/null 2>&1 || true
  e=$EPOCHREALTIME
  awk -v s="$s" -v e="$e" 'BEGIN {printf "%.1f\n", (e - s) * 1000}'
done | median)

# The window: an Xvfb of our own on the first free display number.
display=""
for n in $(seq 90 120); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
# The first key wait presents the Throne Room before it takes the scripted ESC, which ends the
# program at once: the time to exit bounds the time to the first frame from above.
window_ms=$(for i in $(seq 15); do
  s=$EPOCHREALTIME
  DISPLAY=$display "$quarvel" --keys "{ESC}" SAMPLE.NES >/dev/null 2>&1 || true
  e=$EPOCHREALTIME
  awk -v s="$s" -v e="$e" 'BEGIN {printf "%.1f\n", (e - s) * 1000}'
done | median)
echo "| run | command | median of | ms | goal |"
echo "|---|---|---|---|---|"
echo "| headless, exec to exit at the first key wait | \`quarvel --headless --keys \"\" SAMPLE.NES\` | 31 | $headless_ms | 50 |"
echo "| window under Xvfb, exec to exit after the first frame | \`quarvel --keys \"{ESC}\" SAMPLE.NES\` | 15 | $window_ms | - |"

echo
echo "## Waiting for a key in the window, and memory"
echo
DISPLAY=$display "$quarvel" SAMPLE.NES >/dev/null 2>&1 &
idle_pid=$!
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
runtime_ns() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {print t}'; }
t0=$(ticks "$idle_pid")
r0=$(runtime_ns "$idle_pid")
s=$EPOCHREALTIME
sleep 10
t1=$(ticks "$idle_pid")
r1=$(runtime_ns "$idle_pid")
e=$EPOCHREALTIME
hz=$(getconf CLK_TCK)
idle_pct=$(awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$s" -v e="$e" \
  'BEGIN {printf "%.2f", 100 * t / hz / (e - s)}')
idle_sched_pct=$(awk -v r="$((r1 - r0))" -v s="$s" -v e="$e" 'BEGIN {printf "%.3f", r / 1e7 / (e - s)}')
window_kb=$(awk '/VmHWM/ {print $2}' "/proc/$idle_pid/status")
kill "$idle_pid"
wait "$idle_pid" 2>/dev/null || true

peak_kb() {
  /usr/bin/time -f %M "$quarvel" --headless --keys "$1" SAMPLE.NES 2>&1 >/dev/null | tail -1 || true
}
startup_kb=$(for i in 1 2 3 4 5; do peak_kb ""; done | median)
tour='{PGUP}{ESC}O{RIGHT}+-{ESC}NT{ESC}NM{ESC}{PGDN}{PGDN}{PGDN}'
tour_kb=$(for i in 1 2 3 4 5; do peak_kb "$tour"; done | median)
echo "| figure | command | value | goal |"
echo "|---|---|---|---|"
echo "| CPU while waiting for a key, window under Xvfb, 10 s (/proc/PID/stat ticks) | \`quarvel SAMPLE.NES\` | ${idle_pct}% of one core | 1% |"
echo "| the same from the scheduler's run time of all threads (/proc/PID/task/*/schedstat) | | ${idle_sched_pct}% of one core | 1% |"
echo "| peak memory headless, start-up (max RSS, median of 5) | \`quarvel --headless --keys \"\" SAMPLE.NES\` | $((startup_kb / 1024)) MB ($startup_kb kB) | 40 MB |"
echo "| peak memory headless, through overworld, run editor, specials, music | \`--keys \"$tour\"\` | $((tour_kb / 1024)) MB ($tour_kb kB) | 40 MB |"
echo "| peak memory in the window (VmHWM after the idle wait) | \`quarvel SAMPLE.NES\` | $((window_kb / 1024)) MB ($window_kb kB) | - |"
