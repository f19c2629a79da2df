#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running TELVA need.
# Only what is missing is installed; as a non-root user the install goes through sudo.
# The package lists are refreshed before installing, so stale or absent lists do no harm.
set -euo pipefail

packages=(
  build-essential g++ clang cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libeigen3-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang-format clang-tidy
  xvfb xauth fonts-liberation2 fontconfig
)

IsInstalled() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# libFuzzer and the sanitizer runtimes for clang come in a package named after clang's major
# version (clang is installed by then).
ClangMajor() {
  local version
  version=$(clang -dumpversion 2>/dev/null || true)
  version=${version%%.*}
  [[ $version =~ ^[0-9]+$ ]] || version=14
  echo "$version"
}

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Brak uprawnień administratora i polecenia sudo: zainstaluj pakiety jako root." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

Apt() {
  # sudo drops the environment, so the non-interactive front end goes on the command line.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

listsRefreshed=false
RefreshLists() {
  if ! Apt update -qq; then
    echo "Ostrzeżenie: nie udało się odświeżyć list pakietów; próba instalacji mimo to." >&2
  fi
  listsRefreshed=true
}

Missing() {
  local p
  for p in "$@"; do
    IsInstalled "$p" || echo "$p"
  done
}

Install() {
  local missing
  mapfile -t missing < <(Missing "$@")
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  echo "Instalacja brakujących pakietów: ${missing[*]}"
  if [[ $listsRefreshed == false ]]; then
    RefreshLists
  fi
  if ! Apt install -y -qq --no-install-recommends "${missing[@]}"; then
    # A list refreshed while a mirror was changing can still point at removed files: refresh
    # once more and retry before giving up.
    echo "Ponowna próba instalacji po odświeżeniu list pakietów." >&2
    RefreshLists
    Apt install -y -qq --no-install-recommends --fix-missing "${missing[@]}"
  fi
}

Install "${packages[@]}"
Install "libclang-rt-$(ClangMajor)-dev"

# EPANET (WebAssembly, npm package pinned in tests/epanet) for the tests of the exchange with
# EPANET; never a part of the program.
# Node.js from Debian only when the machine has none (another Node.js brings its own npm).
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  Install nodejs npm
fi
epanetDir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/epanet"
pinned=$(sed -n 's/.*"epanet-js": *"\([^"]*\)".*/\1/p' "$epanetDir/package.json")
installed=$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' \
  "$epanetDir/node_modules/epanet-js/package.json" 2>/dev/null | head -1 || true)
if [[ $pinned != "$installed" ]]; then
  echo "Instalacja EPANET dla testów (npm ci w tests/epanet)"
  npm ci --prefix "$epanetDir" --no-audit --no-fund --loglevel=error
fi

echo "Wszystkie potrzebne pakiety są zainstalowane."
