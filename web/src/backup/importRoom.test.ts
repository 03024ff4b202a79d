// An import on a storage without room: the pre-import copy that could not be made, and a file
// too large for the storage whatever is removed.
import { describe, expect, it } from 'vitest';
import {
  IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE,
  IMPORT_TOO_LARGE_MESSAGE,
  IMPORT_WITHOUT_POINT_QUESTION,
  importJson,
} from './dataOperations';
import { REPLACE_ALL_QUESTION } from './importPlan';
import { writtenBytes } from './storageRoom';
import { ACCOUNT_PREFIX as A, DEFAULT_ACCOUNT as account, dataOperationsSetup } from './testDataDeps';
import { FREE_ROOM_PROBE_CHARS, FREE_ROOM_PROBE_KEY } from './yieldingWrites';

const MANUAL_POINT = 'kstv.backup.store.20260101000000.manual.account-default';
const STORED_TXS = JSON.stringify([{ id: 1, amount: 5, desc: 'Stare', date: '2026-01-01', type: 'expense' }]);
const singleFile = JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'Nowe', date: '2026-02-01' }], taxTxs: [] });
const bundleFile = JSON.stringify({
  accountBundle: { accounts: [{ account, data: { 'kstv.txs': '[{"id":9}]' } }], activeAccountId: 'default' },
});

/** Storage with room for the import's writes but not for a restore point beside the free room it keeps. */
function fullStorage(answers: boolean[] = []) {
  const t = dataOperationsSetup({ [`${A}default:kstv.txs`]: STORED_TXS }, answers);
  t.store.quotaBytes = t.store.usedBytes() + 2 * FREE_ROOM_PROBE_CHARS + FREE_ROOM_PROBE_KEY.length + 1_000;
  return t;
}

describe('an import whose pre-import copy found no room', () => {
  it.each([
    ['a one-budget file', singleFile, [IMPORT_WITHOUT_POINT_QUESTION]],
    ['a file of all budgets', bundleFile, [REPLACE_ALL_QUESTION, IMPORT_WITHOUT_POINT_QUESTION]],
  ])('%s asks before replacing anything, and Anuluj changes nothing', async (_l, file, questions) => {
    const answers = questions.map((_q, i) => i < questions.length - 1);
    const t = fullStorage(answers);
    const before = t.store.snapshot().sort();
    await importJson(t.deps, t.ledger, async () => file);
    expect(t.questions).toEqual(questions);
    expect(t.alerts).toEqual([]);
    expect(t.store.snapshot().sort()).toEqual(before);
    expect(t.events).toEqual([]);
    expect(t.handed).toEqual({});
  });

  it.each([
    ['a one-budget file', singleFile, 'Dane zaimportowane.', '[{"id":5'],
    ['a file of all budgets', bundleFile, 'Dane wszystkich kont zaimportowane.', '[{"id":9}]'],
  ])('%s is imported without the copy once the user agrees', async (_l, file, message, stored) => {
    const t = fullStorage();
    await importJson(t.deps, t.ledger, async () => file);
    expect(t.questions.at(-1)).toBe(IMPORT_WITHOUT_POINT_QUESTION);
    expect(t.alerts).toEqual([message]);
    expect(t.store.get(`${A}default:kstv.txs`)!.startsWith(stored)).toBe(true);
    expect(t.points()).toEqual([]);
  });

  it('a file that is refused anyway is reported without the question', async () => {
    const t = fullStorage();
    await importJson(t.deps, t.ledger, async () => '{"goals":[]}');
    expect(t.questions).toEqual([]);
    expect(t.alerts).toEqual(['Import nie powiódł się: Nieprawidłowy plik (brak pól txs/taxTxs).']);
  });

  it.each([
    ['the copy was made', (t: ReturnType<typeof fullStorage>) => (t.store.quotaBytes = Number.POSITIVE_INFINITY)],
    ['pre-import copies are switched off', (t: ReturnType<typeof fullStorage>) => t.engine.saveBackupPrefs({ preimport: false })],
    ['another restore point was being made (the request was dropped)', (t: ReturnType<typeof fullStorage>) => (t.engine.requestBackup = async () => ({ key: '', dropped: 'busy' }))],
  ])('no question when %s', async (_l, arrange) => {
    const t = fullStorage();
    arrange(t);
    await importJson(t.deps, t.ledger, async () => singleFile);
    expect(t.questions).toEqual([]);
    expect(t.alerts).toEqual(['Dane zaimportowane.']);
  });
});

describe('an import refused for room', () => {
  const QUOTA = 1_000_000;
  it.each([
    // what the file writes would not fit even into empty storage
    ['a one-budget file larger than the storage', JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'x'.repeat(1_100_000), date: '2026-02-01' }], taxTxs: [] }), IMPORT_TOO_LARGE_MESSAGE],
    ['a file of all budgets larger than the storage', JSON.stringify({ accountBundle: { accounts: [{ account, data: { 'kstv.txs': 'x'.repeat(1_100_000) } }], activeAccountId: 'default' } }), IMPORT_TOO_LARGE_MESSAGE],
    ['Polish text counted at two bytes a character', JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'ą'.repeat(600_000), date: '2026-02-01' }], taxTxs: [] }), IMPORT_TOO_LARGE_MESSAGE],
    // the user's own restore point takes the room; the pre-import point was switched off
    ['a file that fits only without a manual restore point', JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'x'.repeat(600_000), date: '2026-02-01' }], taxTxs: [] }), IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE],
  ])('%s: says so, and nothing changes', async (_l, file, message) => {
    const t = dataOperationsSetup({ [`${A}default:kstv.txs`]: STORED_TXS, [MANUAL_POINT]: 'm'.repeat(500_000) });
    t.engine.saveBackupPrefs({ preimport: false });
    t.store.quotaBytes = QUOTA;
    t.deps.storageQuotaBytes = QUOTA;
    const before = t.store.snapshot().sort();
    await importJson(t.deps, t.ledger, async () => file);
    expect(t.alerts).toEqual([message]);
    expect(t.store.snapshot().sort()).toEqual(before);
  });
});

it('a file whose data fits the storage alone is imported, with Latin-1 text counted at one byte a character', async () => {
  const t = dataOperationsSetup({ [`${A}default:kstv.txs`]: STORED_TXS });
  t.engine.saveBackupPrefs({ preimport: false });
  t.store.quotaBytes = 1_000_000;
  await importJson(t.deps, t.ledger, async () => JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'x'.repeat(600_000), date: '2026-02-01' }], taxTxs: [] }));
  expect(t.alerts).toEqual(['Dane zaimportowane.']);
});

describe('what a write costs the storage', () => {
  it('counts keys and texts written, removals nothing', () => {
    expect(writtenBytes([['ab', 'cd'], ['x', null], ['k', 'ł']])).toBe(4 + 1 + 2);
  });
});
