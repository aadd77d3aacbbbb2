#!/usr/bin/env bash
# Builds the reader's web page with Debian's emscripten into one folder,
# build-web/page/ (build DIR/page/ with -b DIR): index.html, style.css,
# host.js, vorne.js, vorne.wasm and the sample issue in issue/.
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

# Word splitting of VORNE_CMAKE_ARGS is intended, as in tools/setup.sh.
# shellcheck disable=SC2086
emcmake cmake -S . -B "${build_dir}" ${VORNE_CMAKE_ARGS:-}
cmake --build "${build_dir}" -j"$(nproc)"
echo "build_page: the page is in ${build_dir}/page"
