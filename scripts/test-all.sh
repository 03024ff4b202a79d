#!/usr/bin/env bash
# Builds Kestavo and runs every test: the web front end's unit tests, the host's
# unit tests (with a short fuzzing run) and the end-to-end tests in the real app.
# Ends with one line "N passed, N failed, N skipped"; the skipped tests' names are listed above it
# (and kept in build/test-reports/skipped.txt).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build/test-reports"
build="$root/build/test"

bash scripts/install-deps.sh --tests || exit 1
mkdir -p "$out"

passed=0
failed=0
skipped=0
status=0
stage_failed() { echo "=== FAILED: $1" >&2; status=1; }
: >"$out/skipped.txt"
# Adds a stage's counts from its report (vitest, ctest or tap); a report without a summary
# counts as one failed test.
count_report() {
  local report p f s
  if ! report=$(node scripts/lib/test-counts.mjs "$1" "$2"); then failed=$((failed + 1)); return; fi
  read -r p f s <<<"${report%%$'\n'*}"
  passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + s))
  if ((s)); then sed -n '2,$p' <<<"$report" | sed "s/^/$3: /" >>"$out/skipped.txt"; fi
}

echo "=== Web: typecheck"
if ! (cd web && npx tsc -b); then stage_failed "typecheck"; failed=$((failed + 1)); fi

echo "=== Web: lint"
if ! (cd web && npx eslint --max-warnings=0 .); then stage_failed "lint"; failed=$((failed + 1)); fi

echo "=== Web: folder layers"
if ! (cd web && node scripts/check-folders.mjs); then stage_failed "folder layers"; failed=$((failed + 1)); fi

echo "=== Web: unit tests"
rm -f "$out/vitest.json"
(cd web && TZ=Europe/Warsaw npx vitest run --reporter=default --reporter=json \
   --outputFile.json="$out/vitest.json") || stage_failed "web unit tests"
if [ -f "$out/vitest.json" ]; then count_report vitest "$out/vitest.json" web; else failed=$((failed + 1)); fi

echo "=== Scripts: unit tests"
node --test tests/scripts/*.test.mjs 2>&1 | tee "$out/scripts.log"
[ "${PIPESTATUS[0]}" = 0 ] || stage_failed "scripts' unit tests"
count_report tap "$out/scripts.log" scripts

# The tree is formatted with Debian 12's clang-format 14; other major versions place a few
# braces and lambdas differently, so there the check is skipped rather than failed.
format_major=14
found_major=$(clang-format --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
if [ "$found_major" = "$format_major" ]; then
  echo "=== Host: format"
  if ! find host src tests \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
       xargs -0 clang-format --dry-run --Werror; then
    stage_failed "host format (clang-format -i the files named above)"; failed=$((failed + 1))
  fi
else
  echo "=== Host: format skipped (the style is kept with clang-format $format_major, found ${found_major:-none})"
fi

echo "=== Host: build"
if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DKESTAVO_BUILD_TESTS=ON -DKESTAVO_BUILD_FUZZERS=ON >/dev/null &&
       cmake --build "$build" -j"$(nproc)"; }; then
  stage_failed "host build"
  echo "$passed passed, $((failed + 1)) failed, $skipped skipped"
  exit 1
fi

echo "=== Host: unit tests"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" 2>&1 | tee "$out/ctest.log"
[ "${PIPESTATUS[0]}" = 0 ] || stage_failed "host unit tests"
count_report ctest "$out/ctest.log" host

echo "=== End to end"
bash tests/e2e/run.sh "$build" 2>&1 | tee "$out/e2e.log"
[ "${PIPESTATUS[0]}" = 0 ] || stage_failed "end-to-end tests"
count_report tap "$out/e2e.log" e2e

if ((skipped)); then
  echo "=== Skipped tests"
  cat "$out/skipped.txt"
fi
echo "$passed passed, $failed failed, $skipped skipped"
exit $status
