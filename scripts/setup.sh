# Shared by ./run and ./test: install what is missing, configure and build.
# Sourced, not run; leaves QD_ROOT and QD_BUILD set.
set -euo pipefail
QD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QD_BUILD=${QD_BUILD:-$QD_ROOT/build}

QD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libsqlite3-dev
  libgmp-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
  fonts-dejavu-core fonts-liberation libfaketime)

qd_install_packages() {
  local missing=() p
  for p in "${QD_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# qd_build [target...]: configures and builds (everything, or the targets named). QD_WERROR=ON
# (CI) makes the project's warnings errors; QD_SANITIZE=ON builds with the sanitizers (use a
# build directory of its own: QD_BUILD=build-asan).
qd_build() {
  local gen=() targets=()
  [ -f "$QD_BUILD/CMakeCache.txt" ] || gen=(-G Ninja)
  [ $# -gt 0 ] && targets=(--target "$@")
  # A compiler cache, where the machine has one, spares rebuilding what several checkouts
  # share; paths are taken relative to the checkout so that they share its entries.
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$QD_ROOT"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$QD_ROOT" -B "$QD_BUILD" "${gen[@]}" "${launcher[@]}" -DQD_WERROR="${QD_WERROR:-OFF}" \
    -DQD_SANITIZE="${QD_SANITIZE:-OFF}" >/dev/null
  # QD_BUILD_LOG: the build's lines go there (./run), and are shown only when it fails.
  if [ -n "${QD_BUILD_LOG:-}" ]; then
    mkdir -p "$(dirname "$QD_BUILD_LOG")"
    if ! cmake --build "$QD_BUILD" --parallel "$(nproc)" "${targets[@]}" >"$QD_BUILD_LOG" 2>&1; then
      tail -n 40 "$QD_BUILD_LOG" >&2
      echo "The build failed; its whole log is $QD_BUILD_LOG" >&2
      return 1
    fi
    return 0
  fi
  cmake --build "$QD_BUILD" --parallel "$(nproc)" "${targets[@]}"
}

# QD_SKIP_BUILD=1: the build is known to be up to date (a test starting ./run from the
# build it runs in): neither packages nor the build are looked at. QD_BUILD_TARGETS: what to
# build (./run builds the programs alone).
if [ "${QD_SKIP_BUILD:-}" != 1 ]; then
  qd_install_packages
  # shellcheck disable=SC2086
  qd_build ${QD_BUILD_TARGETS:-}
fi
