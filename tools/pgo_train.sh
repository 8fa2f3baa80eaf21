#!/bin/bash
# Training runs of the profile-guided build: the instrumented program runs
# each bundled example (protons in water, carbon ions in water, protons in a
# CT cube) on a scratch copy, and its counts land in COUNTS. The runs are
# skipped when the counts are newer than the program.
#
#   tools/pgo_train.sh PROGRAM COUNTS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 PROGRAM COUNTS" >&2
  exit 78
fi
prog=$(realpath "$1")
counts=$2
stamp=$counts/trained
if [ -f "$stamp" ] && [ "$stamp" -nt "$prog" ]; then exit 0; fi

here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kv_pgo_XXXXXX")
trap 'rm -rf "$work"' EXIT
# Counts of an older program would be merged into the new ones.
rm -rf "$counts"
mkdir -p "$counts"
for ex in "$here"/examples/*/; do
  name=$(basename "$ex")
  cp -r "$ex" "$work/$name"
  if ! "$prog" -s "$work/$name/" >"$work/$name.out" 2>&1; then
    # The build goes on with the counts it has (the tests will say what is
    # wrong); the runs are repeated next time.
    echo "warning: training run of examples/$name failed:" >&2
    tail -n 20 "$work/$name.out" >&2
    failed=1
  fi
done
[ -n "${failed:-}" ] || touch "$stamp"
