// The counts scripts/test-all.sh prints: a skipped test is counted as skipped, never as passed,
// and named.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countCtest, countTap, countVitest } from '../../scripts/lib/test-counts.mjs';

test('CTest: skipped tests leave the passed count, disabled ones are named too', () => {
  const log = `
1/5 Test #1: Resolver.Ok ......   Passed    0.05 sec
2/5 Test #2: Startup.RefusesAFolderOfAnotherUser ......***Skipped   0.03 sec
4/5 Test #4: Launch.Bad ......***Failed    0.03 sec
5/5 Test #5: Old.One ......***Not Run (Disabled)   0.00 sec
6/5 Test #6: Missing.Binary ......***Not Run   0.00 sec

60% tests passed, 2 tests failed out of 5

Total Test time (real) =   0.18 sec

The following tests did not run:
\t  2 - Startup.RefusesAFolderOfAnotherUser (Skipped)
\t  3 - SocketPath/PresentChannelOf.GoesToNoPeerOfAnotherUser/false (Skipped)
\t  5 - Old.One (Disabled)

The following tests FAILED:
\t  4 - Launch.Bad (Failed)
\t  6 - Missing.Binary (Not Run)
Errors while running CTest
`;
  assert.deepEqual(countCtest(log), {
    passed: 1,
    failed: 2,
    skipped: [
      'Startup.RefusesAFolderOfAnotherUser (skipped)',
      'SocketPath/PresentChannelOf.GoesToNoPeerOfAnotherUser/false (skipped)',
      'Old.One (disabled)',
    ],
  });
  assert.deepEqual(countCtest('100% tests passed, 0 tests failed out of 84\n'), { passed: 84, failed: 0, skipped: [] });
  assert.equal(countCtest('No tests were found!!!\n'), null);
});

test('node --test: skipped and todo tests are named with the tests they run in; cancelled ones fail', () => {
  const log = `TAP version 13
# Subtest: the host
    # Subtest: renders without a GPU
    ok 1 - renders without a GPU # SKIP this machine has a GPU device
      ---
      ...
    # Subtest: plain
    ok 2 - plain
    1..2
ok 1 - the host
# Subtest: later
ok 2 - later # TODO
# Subtest: a description that mentions \\# SKIP in passing
ok 3 - a description that mentions \\# SKIP in passing
# tests 5
# pass 3
# fail 1
# cancelled 1
# skipped 1
# todo 1
`;
  assert.deepEqual(countTap(log), {
    passed: 3,
    failed: 2,
    skipped: ['the host > renders without a GPU (skip: this machine has a GPU device)', 'later (todo)'],
  });
  assert.equal(countTap('TAP version 13\n'), null);
});

test('Vitest: skipped, todo and failed files are counted apart from the passed tests', () => {
  const file = (name, status, ...tests) => ({
    name,
    status,
    assertionResults: tests.map(([fullName, testStatus]) => ({ fullName, status: testStatus })),
  });
  const report = {
    testResults: [
      file('/w/a.test.ts', 'passed', ['sums adds', 'passed'], ['sums later', 'todo'], ['sums skipped', 'skipped']),
      file('/w/b.test.ts', 'failed', ['b one', 'failed'], ['b two', 'passed']),
      file('/w/c.test.ts', 'failed'),
    ],
  };
  assert.deepEqual(countVitest(report), {
    passed: 2,
    failed: 2,
    skipped: ['/w/a.test.ts: sums later (todo)', '/w/a.test.ts: sums skipped (skipped)'],
  });
});
