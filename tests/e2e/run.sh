#!/usr/bin/env bash
# Runs the end-to-end tests against an existing build (nothing is built here):
#   tests/e2e/run.sh [BUILD_DIR [TEST_FILE...]]     (default: build/, every *.test.mjs)
# The tests run under one Xvfb screen of 1920×1080.
# KESTAVO_E2E_TIMEOUT (seconds, default 900) bounds the whole run,
# KESTAVO_E2E_FILE_TIMEOUT (ms, default 600000) each test file.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-$repo/build}
if ! build=$(cd "$build" 2>/dev/null && pwd); then
  echo "e2e: no build directory ${1:-$repo/build}" >&2
  exit 2
fi
for exe in kestavo kestavo-automation; do
  if [ ! -x "$build/src/main/$exe" ]; then
    echo "e2e: $build/src/main/$exe is missing; build it first" >&2
    exit 2
  fi
done
for tool in node xvfb-run WebKitWebDriver cc; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 2; }
done

export KESTAVO_BUILD_DIR=$build
mkdir -p "$here/.out"
rm -f "$here"/.out/*.png

shopt -s nullglob
if (($# > 1)); then
  tests=("${@:2}")
else
  tests=("$here"/*.test.mjs)
fi
if ((${#tests[@]} == 0)); then
  echo "e2e: no tests found" >&2
  exit 2
fi

# timeout signals its whole process group, so every test file's cleanup runs. -noreset, as in
# the harness's own screens: a program connecting while the screen resets (its last client
# gone) fails to open the display.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  timeout --kill-after=20 "${KESTAVO_E2E_TIMEOUT:-900}" \
  node --test --test-concurrency="${KESTAVO_E2E_CONCURRENCY:-2}" --test-timeout="${KESTAVO_E2E_FILE_TIMEOUT:-600000}" "${tests[@]}"
status=$?
if [ "$status" = 124 ]; then echo "e2e: the run took longer than ${KESTAVO_E2E_TIMEOUT:-900} s" >&2; fi
exit "$status"
