# Set-up shared by ./run, ./test and .ci/run (sourced, not run): the system packages the
# build needs, installed when missing, and the configured build in build/.
TK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TK_PACKAGES="build-essential cmake ninja-build pkg-config libncurses-dev libsqlite3-dev libsodium-dev
googletest libgtest-dev libbenchmark-dev tmux libcairo2-dev fonts-dejavu-core zbar-tools socat"
# What scripts/fuzz needs besides: clang with its sanitizer and libFuzzer runtimes (not for ./test).
TK_FUZZ_PACKAGES="clang libclang-rt-14-dev"

# Packages of TK_PACKAGES that are not installed.
tk_missing_packages() {
  local package
  for package in $TK_PACKAGES; do
    dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed' || echo "$package"
  done
}

# Installs what is missing with apt-get, as root or through sudo; the package index is
# only updated when something has to be installed.
tk_install_packages() {
  local missing
  missing=$(tk_missing_packages | tr '\n' ' ' | sed 's/ *$//')
  [ -z "${missing// /}" ] && return 0
  echo "Installing missing packages: $missing"
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "error: apt-get is not available; install these packages by hand: $missing" >&2
    return 1
  fi
  local as_root=()
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "error: installing packages needs root, and sudo is not available." >&2
      echo "       Run as root, or install these packages: $missing" >&2
      return 1
    fi
  fi
  # shellcheck disable=SC2086
  ${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get update &&
    ${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing || {
      echo "error: apt-get could not install: $missing" >&2
      return 1
    }
}

# Parallel compile jobs: one per processor, but no more than the available memory holds at
# about 1 GiB a job (a compile of the larger tests peaks near half of that, a sanitizer
# build near all of it), and at least one. TK_JOBS overrides.
tk_jobs() {
  if [ -n "${TK_JOBS:-}" ]; then echo "$TK_JOBS"; return; fi
  local processors available_kb by_memory
  processors=$(nproc 2>/dev/null || echo 1)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)
  by_memory=$(( ${available_kb:-1048576} / 1048576 ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$processors" ] && processors=$by_memory
  echo "$processors"
}

# Configures build/ the first time and builds the named targets (all of them when none is
# named): ./run builds only the programs, ./test everything.
tk_build() {
  cmake -S "$TK_ROOT" -B "$TK_ROOT/build" -G Ninja >/dev/null &&
    ninja -C "$TK_ROOT/build" -j"$(tk_jobs)" "$@"
}

# The four programs a shop runs: the counter, the two journal programs and the shop tool.
TK_PROGRAMS="tkdesk jrnupd jrnprn tkshop"
