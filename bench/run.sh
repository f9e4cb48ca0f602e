#!/usr/bin/env bash
# Prints the speed figures: start-up to the main window (the splash apart), wording,
# the print renderer, spreadsheets, the counterparty list, the bank-bill forms and
# address recognition (with its accuracy), the cheque history at 100,000 and 1,000,000 cheques and
# the waybill batch (import, list, print, and the print job streamed at up to 10,000
# waybills) and the acceptance draft batch (print).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" >/dev/null
cmake --build "$top/build" --target bench_wording -j2 >/dev/null
bin="$top/build/slipcraft"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"

# One start on a fresh home (creates the database and pictures), then warm starts.
start_once() {
  local from to
  from=$(date +%s%N)
  "$bin" --home "$work/home" --quit-after-start --timings 2>"$work/timings"
  to=$(date +%s%N)
  local shown splash
  shown=$(sed -n 's/^main window shown: \([0-9]*\) ms$/\1/p' "$work/timings")
  splash=$(sed -n 's/^splash: \([0-9]*\) ms$/\1/p' "$work/timings")
  echo "$(( (to - from) / 1000000 )) $shown $splash"
}

read -r wall shown splash < <(start_once)
echo "first start (fresh home): main window shown after ${shown} ms in the process, splash ${splash} ms, process ${wall} ms in all"
runs=10
: >"$work/runs"
for _ in $(seq $runs); do start_once >>"$work/runs"; done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall=$(cut -d' ' -f1 "$work/runs" | median)
shown=$(cut -d' ' -f2 "$work/runs" | median)
splash=$(cut -d' ' -f3 "$work/runs" | median)
echo "start to main window shown (median of $runs): ${shown} ms in the process; $((wall - splash)) ms of process time without the splash (target < 300 ms)"
echo "splash: ${splash} ms (shown for 500 ms by design)"
"$top/build/bench/bench_wording"
cmake --build "$top/build" --target bench_renderer -j2 >/dev/null
"$top/build/bench/bench_renderer"
for bench in bench_spreadsheet bench_parties bench_bills bench_address bench_search bench_import bench_designer bench_drafts bench_batch_print; do
  cmake --build "$top/build" --target "$bench" -j2 >/dev/null
  QT_QPA_PLATFORM=offscreen "$top/build/bench/$bench"
done
