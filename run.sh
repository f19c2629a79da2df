#!/usr/bin/env bash
# Installs what is missing, builds the default preset and runs TELVA on the example network
# (or on the data file given as the only argument): the desktop program when a display is
# there, otherwise the batch calculation, which prints its report.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

if [[ $# -gt 1 ]]; then
  echo "Użycie: ./run.sh [plik-danych.tlv]" >&2
  exit 2
fi
data=${1:-examples/siec-przykladowa.tlv}
# A file name starting with "-" must not be taken for an option by the program.
if [[ $data == -* ]]; then
  data=./$data
fi

echo "== Sprawdzanie pakietów =="
bash scripts/install-deps.sh

echo "== Budowanie (preset default) =="
cmake --preset default
cmake --build --preset default -j "$(nproc)"

build=build/default
telva=$build/app/telva
telvaCalc=$build/app/telva-calc

HasDisplay() {
  [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]
}

RequireData() {
  if [[ ! -f $data ]]; then
    echo "Brak pliku danych: $data" >&2
    exit 2
  fi
}

# The example network's diameters come from the example catalogues.
files=()
if [[ $data == examples/siec-przykladowa.tlv ]]; then
  files=(examples/rury-pe.rur examples/pompy.pmp)
fi

if [[ -x $telva ]] && HasDisplay; then
  RequireData
  echo "== Uruchamianie programu telva: $data =="
  exec "$telva" "${files[@]}" "$data"
fi

if [[ -x $telvaCalc ]]; then
  RequireData
  if [[ -x $telva ]]; then
    echo "Brak ekranu (DISPLAY/WAYLAND_DISPLAY): zamiast programu okienkowego obliczenie wsadowe."
  fi
  echo "== Obliczenie wsadowe telva-calc: $data =="
  report=$build/raport-$(basename "${data%.*}").txt
  status=0
  "$telvaCalc" "${files[@]}" "$data" --report "$report" --names --legend --losses --pumps \
    --connections || status=$?
  if [[ $status -eq 0 && -f $report ]]; then
    echo
    echo "== Tabela Danych i Wyników ($report) =="
    iconv -f WINDOWS-1250 -t UTF-8 "$report"
  fi
  exit "$status"
fi

if [[ -x $telva ]]; then
  echo "Program telva jest zbudowany ($telva), ale brak ekranu (DISPLAY/WAYLAND_DISPLAY)," \
    "a narzędzie wsadowe telva-calc jeszcze nie istnieje."
  exit 0
fi

# No program yet: tell what the build holds.
echo
echo "== Co zostało zbudowane =="
mapfile -t libraries < <(find "$build" -name 'libtelva_*.a' -type f -printf '%f\n' |
  sed 's/^lib//; s/\.a$//' | grep -v '^telva_test_support$' | sort)
mapfile -t tests < <(find "$build/tests" -name 'telva_*_tests' -type f -perm -u+x \
  -printf '%f\n' 2>/dev/null | sort)
if [[ ${#libraries[@]} -gt 0 ]]; then
  echo "Biblioteki: ${libraries[*]}"
else
  echo "Biblioteki: brak"
fi
if [[ ${#tests[@]} -gt 0 ]]; then
  echo "Programy testowe: ${tests[*]} (uruchamia je ./test.sh)"
else
  echo "Programy testowe: brak"
fi
if [[ -x $build/bench/telva_bench ]]; then
  echo "Pomiary wydajności: $build/bench/telva_bench"
fi
echo "Program okienkowy telva i narzędzie wsadowe telva-calc powstaną w kolejnych etapach;" \
  "wtedy ./run.sh uruchomi je na pliku $data."
