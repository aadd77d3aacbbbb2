#!/usr/bin/env bash
# Installs the Debian packages that are missing (with apt-get as root, through
# sudo otherwise), then builds.
#   tools/setup.sh            everything, into build/: the reader, vorne-issue,
#                             every test, the benchmarks and the fuzzers (and
#                             the npm packages of the web page's tests)
#   tools/setup.sh --reader   only what the reader needs (CMake, g++, make,
#                             toml++); builds the reader into build/
#   tools/setup.sh --package  what the Debian package needs; builds it into
#                             build-package/
#   tools/setup.sh --no-build the Debian packages of everything, and nothing more
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

readonly READER_PACKAGES=(cmake g++ make libtomlplusplus-dev)
# vorne-issue's glyphs and zlib, the tools that make the package and compute its
# dependencies, and emscripten for the web page the package holds (for
# vorne-issue publish).
readonly PACKAGE_PACKAGES=(console-data zlib1g-dev dpkg-dev file emscripten)
# ansilove draws the art that vorne-issue's tests compare pack with; libpng
# reads its pictures; the tests of serving an issue over SSH run a server and
# a client of their own.
readonly TEST_PACKAGES=(
  pkg-config libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
  clang clang-14 libclang-rt-14-dev clang-format python3 less
  lintian man-db ansilove libpng-dev openssh-server openssh-client
  emscripten chromium firefox-esr nodejs
)

# Words after a first column, wrapped to the help's width.
wrapped() {
  local line="$1" word
  shift
  for word in "$@"; do
    if ((${#line} + 1 + ${#word} > 78)); then
      echo "${line}"
      line="$(printf '%14s' '')"
    fi
    line+=" ${word}"
  done
  echo "${line}"
}

usage() {
  sed -n '2,11s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  echo
  echo "The Debian packages of each mode (only those missing are installed):"
  wrapped "  --reader    " "${READER_PACKAGES[@]}"
  wrapped "  --package   " "the reader's and" "${PACKAGE_PACKAGES[@]}"
  wrapped "  everything  " "the package's and" "${TEST_PACKAGES[@]}" npm \
    "and the packages they recommend"
  cat <<'SIZES'

On a minimal Debian 12 that is, to download and then on the disk, about
  --reader     90 MiB, 350 MiB (g++ and CMake)
  --package    250 MiB, 1.2 GiB (emscripten 0.8 GiB of it, for the page)
  everything   700 MiB, 3.5 GiB: emscripten 0.8 GiB, chromium and
               firefox-esr 0.9 GiB, clang, LLVM, node and the rest 1.8 GiB
The builds then take, with 4 cores, about 20 seconds for the reader, 2 minutes
for the package (the web page among it) and 2 minutes for everything.
SIZES
}

mode="${1:-}"
case "${mode}" in
  "")
    packages=("${READER_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    apt_options=()
    build_dir=build
    cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNE_TESTS=ON -DVORNE_BENCH=ON)
    ;;
  --reader)
    packages=("${READER_PACKAGES[@]}")
    apt_options=(--no-install-recommends)
    build_dir=build
    cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNE_TESTS=OFF -DVORNE_BENCH=OFF)
    ;;
  --package)
    packages=("${READER_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}")
    apt_options=(--no-install-recommends)
    build_dir=build-package
    cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNE_TESTS=OFF -DVORNE_BENCH=OFF)
    ;;
  --no-build)
    packages=("${READER_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    apt_options=()
    build_dir=""
    ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    echo "setup: unknown option ${mode}" >&2
    usage >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "${package}" 2>/dev/null || true)"
  if [[ "${status}" != "install ok installed" ]]; then
    missing+=("${package}")
  fi
done

# The page's tests run under npm; Debian keeps it apart from node.
if [[ " ${packages[*]} " == *" nodejs "* ]] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if ((EUID != 0)); then
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${apt_options[@]}" "${missing[@]}"
fi

if [[ -z "${build_dir}" ]]; then
  exit 0
fi

# The npm packages of the page's tests, as its lockfile pins them.
if [[ -z "${mode}" ]]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi

# The package holds the web page for vorne-issue publish; emscripten, which
# builds it, is among the package's packages above. A machine where it cannot
# be installed still gets a package, whose publish then needs --page.
if [[ "${mode}" == --package ]]; then
  if command -v emcmake >/dev/null; then
    tools/build_page.sh -b "${build_dir}/web"
    cmake_options+=("-DVORNE_PAGE_FILES=$(pwd)/${build_dir}/web/page")
  else
    echo "setup: no emscripten: the package is built without the web page," \
      "and its vorne-issue publish needs --page" >&2
  fi
fi

# Word splitting of VORNE_CMAKE_ARGS is intended: it may carry several options.
# shellcheck disable=SC2086
cmake -S . -B "${build_dir}" "${cmake_options[@]}" ${VORNE_CMAKE_ARGS:-}
cmake --build "${build_dir}" -j"$(nproc)"
if [[ "${mode}" == --package ]]; then
  (cd "${build_dir}" && cpack -G DEB)
fi
