#!/usr/bin/env bash
# Builds Kestavo (front end and host) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKESTAVO_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target kestavo
exec build/release/src/main/kestavo
