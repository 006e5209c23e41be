#!/usr/bin/env bash
# Builds Tunnelix (once, then only what changed) and starts it in the current directory.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/deps.sh"
need_packages cmake ninja-build g++ zlib1g-dev
if [ ! -f "$here/build/release/build.ninja" ]; then
  cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNNELIX_TESTS=OFF >/dev/null
fi
cmake --build "$here/build/release" -j "$(nproc)" >/dev/null
exec "$here/build/release/tunnelix" "$@"
