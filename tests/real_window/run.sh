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

# Line matching (unit 3 part B, the exercise on page 19): an item dragged with the real pointer pulls a
# green line from its start point, and the line stays when the item snaps onto its target.
# True when a pixel of the line's green lies within 3 pixels of (X, Y) in the screenshot.
line_near() {
  convert "$work/$1.png" -crop 7x7+$(($2 - 3))+$(($3 - 3)) +repage txt:- |
    awk -F'[(),]' 'NR > 1 && $3 < 120 && $4 > 160 && $5 < 90 { found = 1 } END { exit !found }'
}
# The points at 20 %, 40 % and 60 % of the way from (X0, Y0) to (X1, Y1) are on the line (the item
# and the target, drawn over the line, hide its far end).
line_between() {
  local shot=$1 x0=$2 y0=$3 x1=$4 y1=$5 f
  for f in 2 4 6; do
    line_near "$shot" $((x0 + (x1 - x0) * f / 10)) $((y0 + (y1 - y0) * f / 10)) ||
      fail "$shot: no line at $((f * 10)) % of the way from ($x0, $y0) to ($x1, $y1)"
  done
}
read -r ux uy < <(where "AppShell@2/book@1/index/btn2")
step line_unit "$ux" "$uy" "the unit title" "sound: play AllUn/un1/sounds/btn3.mp3"
read -r bx by < <(where "Tab3_1@1/btn1")
clickat "$bx" "$by"
expect_trace "sound: play AllUn/un3/sounds/part2.mp3"
read -r sx sy < <(where "Unit3_B@1/btn2")
clickat "$sx" "$sy"
expect_trace "page: Unit3_B frame 10"
read -r nx ny < <(where "Unit3_B@10/next_mc")
for _ in $(seq 11 19); do clickat "$nx" "$ny"; done
expect_trace "page: Unit3_B frame 19"
expect_trace "sound: play contents/mainScenes/units/unit3/sounds/sound/word9.mp3"
read -r hx hy < <(where "Unit3_B@19/exercise/drag0")
read -r tx ty < <(where "Unit3_B@19/exercise/drop0")
move "$hx" "$hy"
xdotool mousedown 1
for i in 1 2 3 4 5; do move $((hx + 60 * i)) $((hy + 12 * i)); done
sleep 0.3
shot line_drag
line_between line_drag "$hx" "$hy" $((hx + 300)) $((hy + 60))
line_near line_drag $((hx + 100)) $((hy + 60)) && fail "line_drag: green where no line runs"
move "$tx" "$ty"
xdotool mouseup 1
sleep 0.4
shot line_placed
line_between line_placed "$hx" "$hy" "$tx" "$ty"
read -r hx hy < <(where "Book_data0/home_btn")
clickat "$hx" "$hy"
expect_trace "sound: stop all"
move 5 790
sleep 1.2

# Exercises with real clicks and typing: unit 4 part A, where a choice exercise stands on page 3 and a
# typing exercise on page 15.
# How far two screenshots differ inside a box: X Y W H.
differ_in() {
  convert "$work/$1.png" -crop "$5x$6+$3+$4" +repage "$work/crop1.png"
  convert "$work/$2.png" -crop "$5x$6+$3+$4" +repage "$work/crop2.png"
  compare -metric RMSE "$work/crop1.png" "$work/crop2.png" null: 2>&1 | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}
# Fails unless two screenshots differ inside a box by more than MIN (with a negative MIN: by less).
# usage: changed_in A B X Y W H MIN WHAT
changed_in() {
  local d
  # compare exits 1 when the pictures differ.
  d=$(differ_in "$1" "$2" "$3" "$4" "$5" "$6") || true
  awk -v d="$d" -v m="$7" 'BEGIN { exit !(m >= 0 ? d > m : d < -m) }' || fail "$8 ($d)"
}
# A click that must bring trace lines (and no sound).
act() {
  local x=$1 y=$2 line
  shift 2
  clickat "$x" "$y"
  for line in "$@"; do expect_trace "$line"; done
}
# The exercises lay every panel's origin at this point of the page; a panel's close button is found
# from there.
panel_x=860
panel_y=300
# A click on Check: its trace lines, the panel's sound heard, the panel on the screen.
# usage: check_step SHOT BEFORE X Y WHAT TRACE...
check_step() {
  local name=$1 before=$2 x=$3 y=$4 what=$5 at
  shift 5
  at=$(mark)
  act "$x" "$y" "$@"
  heard_since "$at" "$what"
  shot "$name"
  changed_in "$before" "$name" $panel_x $panel_y 380 220 0.05 "$what: the panel does not show"
}
read -r u4x u4y < <(where "AppShell@2/book@1/index/btn3")
step unit4 "$u4x" "$u4y" "the title of unit 4" "sound: play AllUn/un1/sounds/btn4.mp3"
read -r p4x p4y < <(where "Tab4_1@1/btn0")
step part4 "$p4x" "$p4y" "the title of unit 4 part A" "sound: play AllUn/un4/sounds/part1.mp3"
read -r n4x n4y < <(where "Unit4_A@1/next_mc")
act "$n4x" "$n4y" "page: Unit4_A frame 2"
act "$n4x" "$n4y" "page: Unit4_A frame 3"
sleep 0.5
shot choice_fresh
choice=Unit4_A@3/exercise@2
read -r wx wy < <(where "Wrong4a@2/exitTry")
read -r gx gy < <(where "Good4a@2/exitTry")
# Row 1 wrong (choice 2), rows 2 to 5 right (2 1 1 2).
for c in ch12 ch22 ch31 ch41 ch52; do
  read -r cx cy < <(where "$choice/$c")
  clickat "$cx" "$cy"
done
shot choice_picked
read -r c1x c1y < <(where "$choice/ch12")
changed_in choice_fresh choice_picked $((c1x - 60)) $((c1y - 15)) 120 30 0.05 "the mark of row 1 does not show"
read -r kx ky < <(where "$choice/checkBtn")
check_step choice_wrong choice_picked "$kx" "$ky" "the wrong answer" \
  "check: ChoiceExercise InputExecopy23_136 wrong, wrong panel on frame 2" "sound: play AllUn/effect/false.mp3"
changed_in choice_fresh choice_wrong $((c1x - 60)) $((c1y - 15)) 120 30 -0.02 "the wrong row's mark is still shown"
clickat $((panel_x + wx)) $((panel_y + wy))
read -r cx cy < <(where "$choice/ch11")
clickat "$cx" "$cy"
check_step choice_right choice_wrong "$kx" "$ky" "the right answer" \
  "check: ChoiceExercise InputExecopy23_136 right" "sound: play AllUn/effect/true.mp3"
clickat $((panel_x + gx)) $((panel_y + gy))

# A typing exercise with the real keyboard: section 3 (page 9), then on to page 15.
read -r s3x s3y < <(where "Unit4_A@1/btn2")
act "$s3x" "$s3y" "page: Unit4_A frame 9"
for f in 10 11 12 13 14 15; do act "$n4x" "$n4y" "page: Unit4_A frame $f"; done
sleep 0.5
shot typing_fresh
typing=Unit4_A@15/exercise@2
read -r f0x f0y < <(where "$typing/inPut0")
read -r kx ky < <(where "$typing/checkBtn")
# Fields "w s w s": capitals and a blank are accepted; the last is typed wrong.
typed=(" W " "s" "w" "x")
for k in 0 1 2 3; do
  read -r fx fy < <(where "$typing/inPut$k")
  clickat "$fx" "$fy"
  xdotool type --delay 60 "${typed[$k]}"
  sleep 0.2
done
shot typing_typed
changed_in typing_fresh typing_typed $((f0x - 150)) $((f0y - 20)) 300 250 0.01 "the typed text does not show"
check_step typing_wrong typing_typed "$kx" "$ky" "the wrong typed answer" \
  "check: TypingExercise InputExecopy29_231 wrong, wrong panel on frame 2" "sound: play AllUn/effect/false.mp3"
clickat $((panel_x + wx)) $((panel_y + wy))
# The wrong field was emptied: type into it again, mending a slip with Backspace.
read -r fx fy < <(where "$typing/inPut3")
clickat "$fx" "$fy"
xdotool type --delay 60 "sq"
xdotool key BackSpace
sleep 0.2
check_step typing_right typing_typed "$kx" "$ky" "the right typed answer" \
  "check: TypingExercise InputExecopy29_231 right" "sound: play AllUn/effect/true.mp3"
clickat $((panel_x + gx)) $((panel_y + gy))

read -r hx hy < <(where "Book_data0/home_btn")
clickat "$hx" "$hy"
expect_trace "sound: stop all"
move 5 790
sleep 1.2

# Something was heard.
level=$(audible)
awk -v l="$level" 'BEGIN { exit !(l > 0.0005) }' || fail "the mixed output is silent (RMS $level)"

# A drag exercise (unit 1 part A, page 22), with real pointer input: a card pressed, moved in steps and
# let go over its box snaps onto it with its placed look; a card let go over nothing goes home; Check
# answers with the wrong panel and its sound.
# Stage colour at a point of a screenshot, as RRGGBB.
colour_at() { convert "$work/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | grep -oE '#[0-9A-Fa-f]{6}' | head -1 | tr -d '#'; }
# Presses at (x1, y1), moves to (x2, y2) in several motion events, lets go there.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 k
  move "$x1" "$y1"
  xdotool mousedown 1
  for k in 1 2 3 4 5 6; do xdotool mousemove $(( x1 + (x2 - x1) * k / 6 )) $(( y1 + (y2 - y1) * k / 6 )); sleep 0.05; done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
read -r ux uy < <(where "AppShell@2/book@1/index/btn0")
clickat "$ux" "$uy"
read -r ax ay < <(where "Tab1_1@1/btn0")
clickat "$ax" "$ay"
for page in $(seq 2 22); do move "$nx" "$ny"; xdotool click 1; sleep 0.12; done
expect_trace "page: Unit1_A frame 22"
sleep 0.5
read -r d0x d0y < <(where "Unit1_A@22/exercise/drag0")
read -r t0x t0y < <(where "Unit1_A@22/exercise/drop0")
read -r d1x d1y < <(where "Unit1_A@22/exercise/drag1")
read -r d2x d2y < <(where "Unit1_A@22/exercise/drag2")
read -r t3x t3y < <(where "Unit1_A@22/exercise/drop3")
read -r cx cy < <(where "Unit1_A@22/exercise/checkBtn")
shot drag_before
checks=$(grep -c "check: " "$work/stderr" || true)
[ "$(colour_at drag_before $(( d0x - 65 )) "$d0y")" = 3B7DD8 ] || fail "card 0 is not at home before the drag"
drag "$d0x" "$d0y" $(( t0x + 6 )) $(( t0y + 5 ))
drag "$d1x" "$d1y" 700 560
shot drag_after
[ "$(colour_at drag_after $(( t0x - 70 )) $(( t0y - 30 )))" = 3D4A66 ] || fail "card 0 does not lie on box 0 in its placed look"
[ "$(colour_at drag_after $(( d0x - 65 )) "$d0y")" = FBF8EF ] || fail "card 0 is still drawn at home"
[ "$(colour_at drag_after $(( d1x - 65 )) "$d1y")" = 3B7DD8 ] || fail "card 1, let go over nothing, is not back at home"
drag "$d2x" "$d2y" $(( t3x - 4 )) $(( t3y + 3 ))
[ "$(grep -c "check: " "$work/stderr" || true)" = "$checks" ] || fail "a drag made a check"
at=$(mark)
clickat "$cx" "$cy"
expect_trace "check: DragDropExercise singleTarget InputExecopy4_496 wrong, wrong panel on frame 2"
expect_trace "sound: play AllUn/effect/false.mp3"
heard_since "$at" "the wrong sound of the drag exercise"
shot drag_checked
[ "$(colour_at drag_checked $(( d2x - 65 )) "$d2y")" = 3B7DD8 ] || fail "the wrong card did not go home at the check"
[ "$(colour_at drag_checked $(( t3x - 70 )) $(( t3y - 30 )))" = FFFFFF ] || fail "box 3 is not empty after the check"
[ "$(colour_at drag_checked $(( t0x - 70 )) $(( t0y - 30 )))" = 3D4A66 ] || fail "the right card did not stay on its box"

# Exit: the dialog, then yes ends the program.
read -r ex ey < <(where "AppShell@2/exit_btn")
clickat "$ex" "$ey"
read -r yx yy < <(where "Exit_mov/yes_mc")
clickat "$yx" "$yy"
for _ in $(seq 1 50); do kill -0 "$book_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$book_pid" 2>/dev/null; then fail "yes did not quit"; fi
wait "$book_pid" || fail "the book ended with an error"
book_pid=""
echo "real window: intro, unit, part, two pages, home, a line drawn by dragging, a choice, a typing and a drag exercise and exit work; RMS level $level"
