#!/usr/bin/env bash
# The real program in a real window: Xvfb, SDL's disk audio driver, real X input from xdotool. Walks
# intro -> unit -> part -> two pages -> home -> exit, and checks at each step the screen, the sound
# requests traced on stderr and that the mixed output is not silent.
# usage: [REAL_WINDOW_DISPLAY=:N] run.sh BOOK_DIR
set -euo pipefail

book_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool import compare sox python3; do
  command -v "$tool" >/dev/null || { echo "real window: $tool is missing (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
book_pid=""
cleanup() {
  [ -n "$book_pid" ] && kill "$book_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ "${KEEP_REAL_WINDOW:-}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  echo "real window: $*"
  echo "--- stderr of the book:"
  tail -n 40 "$work/stderr" || true
  exit 1
}

# The X display: REAL_WINDOW_DISPLAY (e.g. ":57") when set, else the first free one from :90 on.
display="${REAL_WINDOW_DISPLAY:-}"
if [ -n "$display" ]; then
  [[ "$display" =~ ^:[0-9]+$ ]] || fail "REAL_WINDOW_DISPLAY must be a display such as :57, not '$display'"
  n=${display#:}
  if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then fail "display $display is in use"; fi
else
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || fail "no free X display"
fi
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
"$book_dir/book" 2>"$work/stderr" &
book_pid=$!

where() { python3 "$here/where.py" "$book_dir/artwork.json" "$1"; }
shot() { import -window root "$work/$1.png"; }
# Mean brightness 0..1 of a screenshot.
mean() { convert "$work/$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
# How far two screenshots differ (0 same, 1 wholly different).
differ() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'; }
expect_trace() {
  for _ in $(seq 1 50); do grep -qF -- "$1" "$work/stderr" && return 0; sleep 0.1; done
  fail "no trace line with: $1"
}
# RMS level of the mixed output, over the whole file or from a byte offset on.
audible() {
  tail -c +"$(( ${1:-0} + 1 ))" "$work/audio.raw" >"$work/segment.raw"
  sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$work/segment.raw" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}
mark() { stat -c %s "$work/audio.raw"; }
# Something was heard since the mark: the disk driver writes the mix in real time.
heard_since() {
  sleep 0.8
  local level
  level=$(audible "$1")
  awk -v l="$level" 'BEGIN { exit !(l > 0.0005) }' || fail "$2: nothing was heard (RMS $level)"
}
move() { xdotool mousemove "$1" "$2"; sleep 0.15; }
clickat() { move "$1" "$2"; xdotool mousedown 1; sleep 0.05; xdotool mouseup 1; sleep 0.3; }
# One step of the walk: a click, the requests it must trace, something heard since, a screenshot.
# usage: step SHOT X Y WHAT TRACE...
step() {
  local name=$1 x=$2 y=$3 what=$4 at line
  shift 4
  at=$(mark)
  clickat "$x" "$y"
  for line in "$@"; do expect_trace "$line"; done
  heard_since "$at" "$what"
  shot "$name"
}

for _ in $(seq 1 100); do kill -0 "$book_pid" 2>/dev/null || fail "the book ended at start"; [ -s "$work/audio.raw" ] && break; sleep 0.1; done

# The intro plays; its play button works from frame 95 on (about 4 s at 24 frames a second).
sleep 1
shot intro_early
sleep 4.5
shot intro
[ "$(differ intro_early intro | cut -c1-4)" != "0" ] || fail "the intro does not move"
read -r px py < <(where "AppShell@1/intro@95/play_btn")
at=$(mark)
move "$px" "$py"
expect_trace "sound: play AllUn/effect/pop.mp3"
heard_since "$at" "the pop of the play button"
clickat "$px" "$py"
sleep 0.5
shot menu
awk -v d="$(differ intro menu)" 'BEGIN { exit !(d > 0.02) }' || fail "the screen did not change after play"

# A unit: pressed, the viewer speaks the unit title.
read -r ux uy < <(where "AppShell@2/book@1/index/btn0")
step unit "$ux" "$uy" "the unit title" "sound: play AllUn/un1/sounds/btn1.mp3"
awk -v d="$(differ menu unit)" 'BEGIN { exit !(d > 0.02) }' || fail "the unit viewer does not show"

# Part A: its pager shows and the part title is heard.
# The part menu, the pager and the exit dialog are added by code at the origin of their holders.
read -r ax ay < <(where "Tab1_1@1/btn0")
step part "$ax" "$ay" "the part title" "sound: play AllUn/un1/sounds/part1.mp3"

# Two pages forward with the next arrow: the page titles are heard.
read -r nx ny < <(where "Unit1_A@1/next_mc")
step page2 "$nx" "$ny" "the title of page 2" "page: Unit1_A frame 2" "sound: play AllUn/un1/sounds/menu1.mp3"
step page3 "$nx" "$ny" "the title of page 3" "page: Unit1_A frame 3" "sound: play AllUn/un1/sounds/menu2.mp3"
awk -v d="$(differ page2 page3)" 'BEGIN { exit !(d > 0.005) }' || fail "the second page looks like the first"

# Home: every sound stops and the unit menu is back.
read -r hx hy < <(where "Book_data0/home_btn")
clickat "$hx" "$hy"
expect_trace "sound: stop all"
move 5 790
sleep 1.2
shot home
awk -v d="$(differ menu home)" 'BEGIN { exit !(d < 0.05) }' || fail "home did not bring the unit menu back ($(differ menu home))"

# Something was heard.
level=$(audible)
awk -v l="$level" 'BEGIN { exit !(l > 0.0005) }' || fail "the mixed output is silent (RMS $level)"

# Exit: the dialog, then yes ends the program.
read -r ex ey < <(where "AppShell@2/exit_btn")
clickat "$ex" "$ey"
read -r yx yy < <(where "Exit_mov/yes_mc")
clickat "$yx" "$yy"
for _ in $(seq 1 50); do kill -0 "$book_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$book_pid" 2>/dev/null; then fail "yes did not quit"; fi
wait "$book_pid" || fail "the book ended with an error"
book_pid=""
echo "real window: intro, unit, part, two pages, home and exit work; RMS level $level"
