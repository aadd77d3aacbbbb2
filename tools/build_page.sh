#!/usr/bin/env bash
# Builds the reader's web page with Debian's emscripten into one folder,
# build-web/page/ (build DIR/page/ with -b DIR): index.html, the reader for
# JSPI (vorne.js and .wasm, vorne-catalog.js and .wasm, built in DIR) and for
# ASYNCIFY (vorne-asyncify.js and .wasm, vorne-catalog-asyncify.js and .wasm,
# built in DIR/asyncify), and the sample issue in issue/.
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

build_dir=build-web
if [[ "${1:-}" == -b ]]; then
  build_dir="${2:?build_page: -b needs a directory}"
elif [[ -n "${1:-}" ]]; then
  echo "usage: tools/build_page.sh [-b DIR]" >&2
  exit 2
fi

if ! command -v emcmake >/dev/null; then
  echo "build_page: emcmake not found (Debian package emscripten; tools/setup.sh installs it)" >&2
  exit 1
fi

page_dir="$(mkdir -p "${build_dir}" && cd "${build_dir}" && pwd)/page"
# Word splitting of VORNE_CMAKE_ARGS is intended, as in tools/setup.sh.
# shellcheck disable=SC2086
emcmake cmake -S . -B "${build_dir}" -DVORNE_PAGE_WAIT=JSPI "-DVORNE_PAGE_DIR=${page_dir}" \
  ${VORNE_CMAKE_ARGS:-}
# shellcheck disable=SC2086
emcmake cmake -S . -B "${build_dir}/asyncify" -DVORNE_PAGE_WAIT=ASYNCIFY \
  "-DVORNE_PAGE_DIR=${page_dir}" ${VORNE_CMAKE_ARGS:-}
jobs="${VORNE_JOBS:-$(nproc)}"
cmake --build "${build_dir}" -j"${jobs}"
cmake --build "${build_dir}/asyncify" -j"${jobs}"
echo "build_page: the page is in ${page_dir}"
