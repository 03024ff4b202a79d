// Every operation of several writes is all or nothing, restore points included: on the real
// storage layer, full to its quota, with the backups' room maker registered (so each write that
// grows the storage really takes the room of the oldest automatic points), refusing the
// operation's Nth write for every N leaves the storage byte for byte as it was.
import { afterEach, describe, expect, it, vi } from 'vitest';

const quota = await vi.hoisted(async () => (await import('./quotaStorage')).installQuotaStorage());

import { createAccount, deleteAccount, renameAccount } from '../budgets/accounts';
import { createTransfer, deleteTransfer, updateTransfer } from '../budgets/transfers';
import { installAccountStorage, uninstallAccountStorage } from '../foundation/storage';
import { createStoredList } from '../foundation/storedList';
import { resetWriteGuard } from '../foundation/writeGuard';
import { addGoalContribution } from '../goals/goalContribution';
import { createGoalsList } from '../goals/goalsStore';
import { createLedgerStore } from '../ledger/ledgerStore';
import { processDueRecurring } from '../recurring/processDue';
import { itemsForRetry, itemsForStorage, parsePageItems } from '../recurring/recurringPageRules';
import type { RecurringItem } from '../recurring/recurringItem';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { importJson } from './dataOperations';
import { pageDataDeps } from './backupService';

const A = '__kestavo_account__:';
const NOW = new Date('2026-05-20T10:00:00.000Z');
const TODAY = '2026-05-20';

// Restore points small enough that every growing write takes one or more of them, and a manual
// one that no write may take.
function restorePoints(): Record<string, string> {
  const points: Record<string, string> = {};
  const kinds = ['onchange', 'daily', 'startup', 'monthly'];
  for (let i = 0; i < 24; i++) {
    const stamp = `202601${String(10 + i).padStart(2, '0')}120000`;
    points[`kstv.backup.store.${stamp}.${kinds[i % 4]}.account-default`] = `{"point":${i},"pad":"${'p'.repeat(120)}"}`;
  }
  points['kstv.backup.store.20260101120000.manual.account-default'] = '{"manual":true}';
  return points;
}

const budgets = [
  { id: 'default', name: 'Moje konto', createdAt: '2025-03-01T09:30:00.000Z' },
  { id: 'b2', name: 'Wspólne', createdAt: '2025-03-01T09:30:00.000Z' },
];
const older = { id: 1, amount: 5, desc: 'Chleb', date: '2026-05-01', addedDate: '2026-05-01', type: 'expense', tags: ['Jedzenie'] };
const pair = [
  { id: 10, amount: 50, desc: 'Przelew do: Wspólne', date: '2026-05-02', addedDate: '2026-05-02', type: 'expense', linkedTransferId: 'L' },
  { id: 11, amount: 50, desc: 'Przelew z: Moje konto', date: '2026-05-02', addedDate: '2026-05-02', type: 'income', linkedTransferId: 'L' },
];
const goal = { id: 7, name: 'Wakacje', targetAmount: 1000, currentAmount: 0, deadline: '2026-12-31', createdAt: '2026-01-01', color: '#8B5CF6' };
const item: RecurringItem = {
  id: 3,
  name: 'Abonament',
  desc: 'Abonament',
  amount: 40,
  type: 'expense',
  dayOfMonth: 1,
  nextDueDate: '2026-05-01',
  createdAt: '2026-01-01',
  lastAddedDate: '2026-04-01',
};

function seed(extra: Record<string, string> = {}): void {
  const data: Record<string, string> = {
    'kstv.accounts': JSON.stringify(budgets),
    'kstv.activeAccount': 'default',
    'kstv.backup.prefs': JSON.stringify({ preimport: false }),
    [`${A}default:kstv.txs`]: JSON.stringify([pair[0], older]),
    [`${A}default:kstv.goals`]: JSON.stringify([goal]),
    [`${A}default:kstv.recurring_expenses`]: JSON.stringify([item]),
    [`${A}b2:kstv.txs`]: JSON.stringify([pair[1]]),
    ...restorePoints(),
    ...extra,
  };
  for (const [key, value] of Object.entries(data)) localStorage.setItem(key, value);
}

const oneBudgetFile = JSON.stringify({
  txs: [{ id: 40, amount: 12, desc: 'Kino', date: '2026-05-03', type: 'expense' }],
  taxTxs: [{ id: 41, gross: 100, rate: 12, date: '2026-05-03' }],
  goals: [{ id: 8, name: 'Rower', targetAmount: 300, deadline: '2026-09-01' }],
  descCustomPresets: ['Paliwo'],
  tagCustomColors: [{ name: 'Własny kolor', value: '#abcdef' }],
});

interface Case {
  name: string;
  /** Seeds the storage (and installs the scoping, unless that is the operation). */
  prepare(): void;
  /** Runs the operation; whether it reports its change as stored. */
  run(): boolean | Promise<boolean>;
  /** Its writes only shrink the storage, so no restore point gives way to them. */
  shrinks?: boolean;
}

const scoped = (extra?: Record<string, string>) => () => {
  seed(extra);
  installAccountStorage(NOW);
};

function recurringPageList() {
  return createStoredList<RecurringItem[]>({ key: RECURRING_ITEMS_KEY, parse: parsePageItems, fallback: () => [] });
}

const cases: Case[] = [
  {
    name: 'giving budgets safe ids at start',
    prepare: () =>
      seed({
        'kstv.accounts': JSON.stringify([budgets[0], { ...budgets[1], id: 'a b' }]),
        'kstv.activeAccount': 'a b',
        [`${A}a b:kstv.txs`]: '[{"id":2,"amount":3}]',
        [`${A}a b:kstv.goals`]: '[]',
      }),
    run: () => {
      installAccountStorage(NOW, () => 'fresh');
      return localStorage.getItem('kstv.activeAccount') === 'fresh';
    },
  },
  {
    name: 'the recurring page booking an item with its list',
    prepare: scoped(),
    run: () => {
      const list = recurringPageList();
      const items = list.load();
      const booked = { id: 99, amount: 40, desc: 'Abonament', date: TODAY, addedDate: TODAY, type: 'expense' as const, linkedRecurringExpenseId: 3 };
      const next = [{ ...items[0], lastAddedDate: TODAY, nextDueDate: '2026-06-01' }];
      const ledger = createLedgerStore();
      const entries = ledger.load().entries;
      return ledger.saveEntriesWith([booked, ...entries], () => list.save(itemsForStorage(next)) || list.save(itemsForRetry(next, TODAY)));
    },
  },
  {
    name: 'a goal contribution from the entry form',
    prepare: scoped(),
    run: () => {
      const ledger = createLedgerStore();
      const goals = createGoalsList();
      const result = addGoalContribution({
        goalId: 7,
        amountText: '25',
        desc: '',
        date: TODAY,
        entries: ledger.load().entries,
        goals: goals.load(),
        now: NOW.getTime(),
        today: TODAY,
        saveEntriesWith: (list, alongside) => ledger.saveEntriesWith(list, alongside),
        saveGoals: (list) => goals.save(list),
      });
      return result.status === 'done';
    },
  },
  {
    name: 'a new transfer',
    prepare: scoped(),
    run: () => createTransfer({ sourceId: 'default', targetId: 'b2', amount: 150.5, date: TODAY }, { now: () => NOW, makeLinkId: () => 'M' }).ok,
  },
  { name: 'editing a transfer', prepare: scoped(), run: () => updateTransfer('L', 1234.56, TODAY).ok },
  { name: 'undoing a transfer', prepare: scoped(), run: () => deleteTransfer('L').ok, shrinks: true },
  {
    name: 'booking due recurring items at start-up',
    prepare: scoped(),
    run: () => processDueRecurring({ today: TODAY, makeId: () => 99.5, replaceEntries: () => {} }) === 'booked',
  },
  { name: 'creating a budget', prepare: scoped(), run: () => createAccount('Firma', { now: () => NOW, makeId: () => 'b3' }).ok },
  { name: 'renaming a budget', prepare: scoped(), run: () => renameAccount('b2', 'Wspólne konto').ok },
  { name: 'deleting a budget', prepare: scoped(), run: () => deleteAccount('b2').ok, shrinks: true },
  {
    name: 'importing a one-budget file',
    prepare: scoped(),
    run: async () => {
      const told: string[] = [];
      const deps = { ...pageDataDeps(), alert: async (text: string) => void told.push(text), confirm: async () => true };
      const ledger = { txs: [], taxTxs: [], tags: [], setTxs: () => {}, setTaxTxs: () => {}, setTags: () => {} };
      await importJson(deps, ledger, async () => oneBudgetFile);
      return told.length === 1 && told[0].startsWith('Dane zaimportowane');
    },
  },
];

function reset(): void {
  uninstallAccountStorage();
  resetWriteGuard();
  quota.lift();
  quota.clear();
}

afterEach(reset);

describe('an operation refused at any of its writes leaves storage exactly as it was, restore points included', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', async (_name, c) => {
    // Unrefused, the operation goes through, and its writes take the room of restore points.
    reset();
    c.prepare();
    const before = quota.dump();
    quota.fill();
    expect(await c.run()).toBe(true);
    const writes = quota.dataWrites();
    quota.lift();
    const points = (dump: Array<[string, string]>) => dump.filter(([k]) => k.startsWith('kstv.backup.store.')).length;
    if (!c.shrinks) expect(points(quota.dump())).toBeLessThan(points(before));
    expect(writes).toBeGreaterThan(0);

    for (let n = 1; n <= writes; n++) {
      reset();
      c.prepare();
      const seeded = quota.dump();
      quota.fill();
      quota.refuseNth(n);
      expect(await c.run(), `write ${n} of ${writes}`).toBe(false);
      quota.lift();
      expect(quota.dump(), `write ${n} of ${writes}`).toEqual(seeded);
    }
  });
});
