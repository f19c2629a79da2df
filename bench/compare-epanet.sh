#!/usr/bin/env bash
# Times the batch tool as a whole process against EPANET 2.3 (WebAssembly, the npm package of
# tests/epanet) on the same networks: every large generated network of telva-bench-networks and
# EPANET's own examples. Each network is exported with --inp; EPANET solves that file at time
# 0 (bench/epanet-solve.mjs: the solution alone, no results written out). The two run in
# alternated pairs (A B A B ...); the table gives the medians of the wall times, the median of
# the ratios pair by pair and each one's peak memory. A measuring tool, not a test: the
# figures depend on the machine and its load. TELVA_EPANET_EXAMPLES names the folder of the
# examples (by default shared/data/epanet beside the checkout or beside its parent).
#   bench/compare-epanet.sh [-n PAIRS] [BUILD_DIR] [NETWORK ...]
# NETWORK names a generated network (grid44701) or an EPANET example (Net1); none: all of them.
set -euo pipefail

pairs=5
if [[ "${1:-}" == "-n" ]]; then
  pairs="$2"
  shift 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/default}"
[[ $# -gt 0 ]] && shift
calc="$build/app/telva-calc"
writer="$build/bench/telva-bench-networks"
solve="$root/bench/epanet-solve.mjs"
examples="${TELVA_EPANET_EXAMPLES:-$root/../shared/data/epanet}"
[[ -d "$examples" || -n "${TELVA_EPANET_EXAMPLES:-}" ]] || examples="$root/../../shared/data/epanet"
for tool in "$calc" "$writer"; do
  [[ -x "$tool" ]] || { echo "Brak programu $tool (zbuduj projekt)" >&2; exit 2; }
done
[[ -d "$root/tests/epanet/node_modules/epanet-js" ]] ||
  { echo "Brak epanet-js w tests/epanet (scripts/install-deps.sh)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "Brak /usr/bin/time (pakiet time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$writer" "$work" >/dev/null

# The cases by name: the generated networks, then the examples read from their .inp and
# saved as our data file and catalogue.
cases=()
for tlv in "$work"/*.tlv; do
  name="$(basename "$tlv" .tlv)"
  cases+=("$name")
done
if [[ -d "$examples" ]]; then
  for inp in "$examples"/*.inp; do
    name="$(basename "$inp" .inp)"
    if "$calc" --from-inp "$inp" --save "$work/$name.tlv" --save-pipes "$work/$name.rur" \
      >/dev/null 2>&1; then
      cases+=("$name")
    else
      echo "$name: import z EPANET nie powiódł się, pominięty" >&2
    fi
  done
fi
if [[ $# -gt 0 ]]; then
  cases=("$@")
fi

# One run of a command: "SECONDS KILOBYTES EXIT" on one line; the wall time to the
# microsecond from the clock around it, the peak memory from time(1).
measure() {
  local out="$work/time.txt" start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %x" -o "$out" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  # time itself writes a first line "Command exited with non-zero status N" then.
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", (b - a) / 1e9}') $(tail -n 1 "$out")"
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

printf '%-14s %10s %10s %8s %10s %10s %s\n' sieć "TELVA [s]" "EPANET [s]" "T/E" \
  "TELVA MiB" "EPANET MiB" uwagi
for name in "${cases[@]}"; do
  tlv="$work/$name.tlv"
  rur="$work/$name.rur"
  inp="$work/$name.inp"
  if [[ ! -f "$tlv" ]]; then
    echo "$name: nie ma takiej sieci" >&2
    continue
  fi
  note=""
  if ! "$calc" "$tlv" "$rur" --inp "$inp" >/dev/null 2>&1 && [[ ! -s "$inp" ]]; then
    echo "$name: eksport --inp nie powiódł się" >&2
    continue
  fi
  teltimes=() epatimes=() ratios=() telmem=0 epamem=0
  # One warm-up of each, then the pairs.
  measure "$calc" "$tlv" "$rur" --csv "$work/$name.csv" >/dev/null
  measure node "$solve" "$inp" >/dev/null
  for ((i = 0; i < pairs; ++i)); do
    read -r ts tk tx < <(measure "$calc" "$tlv" "$rur" --csv "$work/$name.csv")
    read -r es ek ex < <(measure node "$solve" "$inp")
    [[ "$tx" == 0 ]] || note="TELVA kod $tx"
    [[ "$ex" == 0 ]] || note="$note EPANET kod $ex"
    teltimes+=("$ts")
    epatimes+=("$es")
    ratios+=("$(awk -v a="$ts" -v b="$es" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}')")
    ((tk > telmem)) && telmem=$tk
    ((ek > epamem)) && epamem=$ek
  done
  printf '%-14s %10s %10s %8s %10.1f %10.1f %s\n' "$name" \
    "$(printf '%s\n' "${teltimes[@]}" | median)" "$(printf '%s\n' "${epatimes[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(awk -v k="$telmem" 'BEGIN {print k / 1024}')" "$(awk -v k="$epamem" 'BEGIN {print k / 1024}')" \
    "$note"
done
