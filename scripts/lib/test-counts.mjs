// Counts the passed, failed and skipped tests in the reports scripts/test-all.sh collects, so
// that a skipped test is neither a pass nor lost: Vitest's JSON report, CTest's output and
// node --test's TAP output.
//
//   node scripts/lib/test-counts.mjs vitest|ctest|tap REPORT
// prints "PASSED FAILED SKIPPED" on its first line, then one skipped test's name per line.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

/** Vitest's JSON report (parsed). A file that failed outside its tests (an import that throws,
 * an error between tests) counts as one failed test. */
export function countVitest(report) {
  const counts = { passed: 0, failed: 0, skipped: [] };
  for (const file of report.testResults) {
    let failedHere = 0;
    for (const test of file.assertionResults) {
      if (test.status === 'passed') counts.passed++;
      else if (test.status === 'failed') failedHere++;
      // skipped, pending, todo, disabled
      else counts.skipped.push(`${file.name}: ${test.fullName} (${test.status})`);
    }
    if (file.status === 'failed' && failedHere === 0) failedHere = 1;
    counts.failed += failedHere;
  }
  return counts;
}

/** CTest's output. Its total counts a skipped test (GTEST_SKIP, through the skip expression
 * gtest_discover_tests sets) as passed; disabled tests are outside the total. Both are listed
 * under "The following tests did not run:". */
export function countCtest(log) {
  const summary = [...log.matchAll(/(\d+) tests? failed out of (\d+)/g)].at(-1);
  if (!summary) return null;
  const failed = Number(summary[1]);
  const total = Number(summary[2]);
  const skipped = [];
  let skippedInTotal = 0;
  const section = log.split('The following tests did not run:')[1] ?? '';
  for (const line of section.split('\n').slice(1)) {
    const match = /^\s+\d+ - (.*) \((Skipped|Disabled)\)\s*$/.exec(line);
    if (!match) break;
    skipped.push(`${match[1]} (${match[2].toLowerCase()})`);
    if (match[2] === 'Skipped') skippedInTotal++;
  }
  return { passed: total - failed - skippedInTotal, failed, skipped };
}

/** node --test's TAP output. Its summary keeps skipped and todo tests out of "pass"; a
 * cancelled test (its file timed out or ended early) did not pass, so it counts as failed.
 * A skipped test's name carries the names of the tests (and the file) it runs in. */
export function countTap(log) {
  const summaryValue = (name) => {
    const match = [...log.matchAll(new RegExp(`^# ${name} (\\d+)$`, 'gm'))].at(-1);
    return match ? Number(match[1]) : null;
  };
  const passed = summaryValue('pass');
  const failed = summaryValue('fail');
  if (passed === null || failed === null) return null;
  const skipped = [];
  const open = []; // the names of the subtests being run, by indent
  for (const line of log.split('\n')) {
    const subtest = /^( *)# Subtest: (.*)$/.exec(line);
    if (subtest) {
      const depth = subtest[1].length / 4;
      open.length = depth;
      open[depth] = subtest[2];
      continue;
    }
    const result = /^( *)(?:not )?ok \d+ - (.*?) # (SKIP|TODO)\b ?(.*)$/.exec(line);
    if (result) {
      const depth = result[1].length / 4;
      const path = [...open.slice(0, depth), result[2]].join(' > ');
      const reason = result[4] ? `: ${result[4]}` : '';
      skipped.push(`${path} (${result[3].toLowerCase()}${reason})`);
    }
  }
  return { passed, failed: failed + (summaryValue('cancelled') ?? 0), skipped };
}

const counters = { vitest: (text) => countVitest(JSON.parse(text)), ctest: countCtest, tap: countTap };

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [kind, file] = process.argv.slice(2);
  const count = counters[kind];
  if (!count || !file) {
    console.error('usage: test-counts.mjs vitest|ctest|tap REPORT');
    process.exit(2);
  }
  const counts = count(readFileSync(file, 'utf8'));
  if (!counts) {
    console.error(`test-counts: no summary in ${file}`);
    process.exit(1);
  }
  console.log(`${counts.passed} ${counts.failed} ${counts.skipped.length}`);
  for (const name of counts.skipped) console.log(name);
}
