#!/bin/bash
# Instructions per history and the shares of the top functions, counted by
# callgrind (repeatable on a busy machine, unlike times) for the beams of
# bench/histories.cpp: 100, 150 and 200 MeV protons and 290 MeV/u carbon ions
# in water with the default cards and a 1-mm depth-dose mesh. Only the
# histories are counted (everything below gentre), not the set-up or the
# saves; the count per history is the marginal one, from HISTORIES and twice
# as many (the first history also clears the whole particle tree).
#
#   bench/profile.sh [-n HISTORIES] [-t TOP] [-b BEAMS] [-p] PROGRAM [OTHER_PROGRAM]
#
# PROGRAM is a built kalvento (e.g. build/kalvento). With OTHER_PROGRAM (an
# older build, say) both are counted on the same histories and the ratio is
# given; the function shares are those of PROGRAM. BEAMS is a list out of
# p100 p150 p200 c290 (default: all four).
#
# With -p the shares are of TIME instead, sampled by perf's software clock
# over the whole run (set-up included; use enough histories), by function
# and by instruction address: instructions do not show where the processor
# waits (a cache miss, a long chain of dependent operations), and the
# sampled address is where it waited. Shares of one profile are steadier
# than times on a busy machine.
set -euo pipefail

n=200
top=15
beams="p100 p150 p200 c290"
timed=0
while getopts "n:t:b:p" opt; do
  case $opt in
    n) n=$OPTARG ;;
    t) top=$OPTARG ;;
    b) beams=$OPTARG ;;
    p) timed=1 ;;
    *) exit 78 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
  echo "usage: $0 [-n HISTORIES] [-t TOP] [-b BEAMS] [-p] PROGRAM [OTHER_PROGRAM]" >&2
  exit 78
fi
prog=$(realpath "$1")
other=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kv_profile_XXXXXX")
trap 'rm -rf "$work"' EXIT

beam_cards() {
  case $1 in
    p100) printf 'JPART0 2\nTMAX0 100.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n' ;;
    p150) printf 'JPART0 2\nTMAX0 150.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n' ;;
    p200) printf 'JPART0 2\nTMAX0 200.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n' ;;
    c290) printf 'HIPROJ 12 6\nJPART0 25\nTMAX0 290.0 0.0\nBEAMPOS 0.0 0.0 -5.0\n' ;;
    *) echo "unknown beam $1" >&2; exit 78 ;;
  esac
}

# Instructions counted under gentre for $4 histories; the callgrind file is
# left in $work/$2.out.
count() {
  local bin=$1 tag=$2 beam=$3 histories=$4
  local dir=$work/$tag
  rm -rf "$dir"
  cp -r "$here/water" "$dir"
  beam_cards "$beam" >"$dir/beam.dat"
  valgrind --tool=callgrind --callgrind-out-file="$work/$tag.out" --toggle-collect='kv::gentre*' \
    "$bin" -s -n "$histories" "$dir/" >/dev/null 2>"$work/$tag.err"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$tag.err"
}

# Marginal instructions per history: the difference of n and 2n histories.
marginal() {
  local short long
  short=$(count "$1" "$2-short" "$3" "$n")
  long=$(count "$1" "$2" "$3" $((2 * n)))
  echo "($long - $short) / $n" | bc -l
}

# The share and the function name of a line of callgrind_annotate.
names='function pct() { s = $0; sub(/^ *[0-9,]+ +\(/, "", s); sub(/\).*$/, "", s); return s }
function name() { s = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", s); sub(/ \[[^]]*\]$/, "", s);
  sub(/^[^:]*:/, "", s); gsub(/\(anonymous namespace\)::/, "", s); sub(/\(.*$/, "", s); return s }
'

# Time shares of $2 histories of beam $1 with PROGRAM: by function, then by
# address.
sample() {
  local beam=$1 histories=$2 dir=$work/timed
  rm -rf "$dir"
  cp -r "$here/water" "$dir"
  beam_cards "$beam" >"$dir/beam.dat"
  perf record -q -e cpu-clock -F 10000 -o "$work/perf.data" "$prog" -s -n "$histories" "$dir/" >/dev/null 2>"$work/perf.err" ||
    { cat "$work/perf.err" >&2; exit 70; }
  echo "$beam: time shares ($histories histories, perf cpu-clock)"
  echo "  the top $top functions by their own time:"
  perf report -i "$work/perf.data" --no-children --sort symbol --stdio 2>/dev/null |
    awk -v top="$top" '/^ *[0-9.]+%/ && k < top { s = $0; sub(/\[[.k]\] /, "", s); sub(/[ -]*$/, "", s); printf "    %s\n", s; ++k }'
  echo "  the top $top addresses (where the processor waited):"
  perf script -i "$work/perf.data" -F ip,sym,symoff 2>/dev/null >"$work/sites"
  awk '{ $1 = ""; sub(/^ /, ""); gsub(/\(anonymous namespace\)::/, ""); ++c[$0] }
    END { for (k in c) printf "%d %s\n", c[k], k }' "$work/sites" | sort -rn | head -n "$top" |
    awk -v all="$(wc -l <"$work/sites")" '{ c = $1; sub(/^[0-9]+ /, ""); printf "    %6.2f%%  %s\n", 100 * c / all, $0 }'
}

if [ "$timed" = 1 ]; then
  command -v perf >/dev/null || { echo "$0: -p needs perf" >&2; exit 69; }
  for beam in $beams; do sample "$beam" $((25 * n)); done
  exit 0
fi

for beam in $beams; do
  ir=$(marginal "$prog" new "$beam")
  printf '%s: %.0f instructions per history' "$beam" "$ir"
  if [ -n "$other" ]; then
    ir0=$(marginal "$other" old "$beam")
    printf ' (other program %.0f, ratio %.3f)' "$ir0" "$(echo "$ir / $ir0" | bc -l)"
  fi
  printf '\n'
  echo "  the top $top functions by their own instructions ($((2 * n)) histories):"
  callgrind_annotate "$work/new.out" 2>/dev/null |
    awk -v top="$top" "$names"'/file:function/ {on = 1; next} on && /^ *[0-9,]+ \(/ && k < top {
      printf "    %7s  %s\n", pct(), name(); ++k }'
  echo "  and with what they call (below gentre):"
  callgrind_annotate --inclusive=yes "$work/new.out" 2>/dev/null |
    awk -v top="$top" "$names"'/file:function/ {on = 1; next} on && /^ *[0-9,]+ \(/ && k < top {
      p = pct(); f = name(); if (f == "" || f ~ /^(main|\(below main\)|kv::kv_main|kv::ventra|kv::gentre|0x.*|__libc_start.*)$/) next;
      printf "    %7s  %s\n", p, f; ++k }'
done
