// An export of all budgets at volume (8 budgets, three years of ten entries a day in the main one,
// 30 goals, 40 recurring items, Polish text) on the web view's 5 MiB storage, counted as the
// engine counts.
import { describe, expect, it } from 'vitest';
import { IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE, IMPORT_TOO_LARGE_MESSAGE, importJson } from './dataOperations';
import { ALL_IMPORTED_MESSAGE, REPLACE_ALL_QUESTION } from './importPlan';
import { STORAGE_QUOTA_BYTES } from './storageRoom';
import { ACCOUNT_PREFIX as A, dataOperationsSetup, POINT_PREFIX } from './testDataDeps';

const WORDS = ['Zakupy spożywcze', 'Prąd i gaz', 'Obiad w barze', 'Czynsz', 'Bilety do kina', 'Paliwo', 'Apteka', 'Książki'];

function entriesOf(count: number, firstId: number): unknown[] {
  return Array.from({ length: count }, (_, i) => {
    const d = new Date(Date.UTC(2023, 0, 1 + Math.floor(i / 10)));
    const date = d.toISOString().slice(0, 10);
    return { id: firstId + i, amount: 5 + (i % 300) + 0.25, desc: `${WORDS[i % WORDS.length]} ${i} – płatność kartą`, date, addedDate: date, type: i % 7 === 0 ? 'income' : 'expense', tags: ['Jedzenie'] };
  });
}

/** The file: its sections, the bundle of every budget and the main budget's lists again. */
function exportFile(mainEntries: number): string {
  const accounts = Array.from({ length: 8 }, (_, b) => ({ id: b === 0 ? 'default' : `budzet-${b}`, name: b === 0 ? 'Moje konto' : `Budżet ${b}`, createdAt: '2025-01-01T00:00:00.000Z' }));
  const goals = Array.from({ length: 30 }, (_, i) => ({ id: i + 1, name: `Cel oszczędnościowy ${i}`, targetAmount: 1000, currentAmount: 0, deadline: '2030-01-01', createdAt: '2025-01-01', color: '#22c55e' }));
  const recurring = Array.from({ length: 40 }, (_, i) => ({ id: i + 1, name: `Opłata ${i}`, desc: `Opłata miesięczna ${i}`, amount: 40, type: 'expense', dayOfMonth: 1, nextDueDate: '2099-01-01', createdAt: '2025-01-01' }));
  const main = entriesOf(mainEntries, 1_600_000_000_000);
  const bundle = {
    accounts: accounts.map((account, b) => ({
      account,
      data:
        b === 0
          ? { 'kstv.txs': JSON.stringify(main), 'kstv.tax.txs': '[]', 'kstv.goals': JSON.stringify(goals), 'kstv.recurring_expenses': JSON.stringify(recurring), 'kstv.pdfCharts': 'true' }
          : { 'kstv.txs': JSON.stringify(entriesOf(730 + 30 * b, 1_700_000_000_000 + 10_000 * b)) },
    })),
    activeAccountId: 'default',
  };
  return JSON.stringify({ descCustomPresets: [], categories: [], goals, goalCustomColors: [], tagCustomColors: [], recurringExpenses: recurring, tags: [], exportedAt: '2026-02-20T10:00:00.000Z', version: '1.6.7', accountBundle: bundle, txs: main, taxTxs: [] }, null, 2);
}

const OLD = { [`${A}default:kstv.txs`]: JSON.stringify(entriesOf(2_000, 1)), [`${A}default:kstv.goals`]: '[{"id":1,"name":"Stary cel"}]' };

function storage(extra: Record<string, string> = {}) {
  const t = dataOperationsSetup({ ...OLD, ...extra });
  t.engine.saveBackupPrefs({ preimport: false });
  t.store.quotaBytes = STORAGE_QUOTA_BYTES;
  t.deps.storageQuotaBytes = STORAGE_QUOTA_BYTES;
  return t;
}

describe('an export of all budgets at volume', () => {
  const file = exportFile(10_522);

  it('whose data fits an empty storage is imported, though its Polish texts as they are would not fit', async () => {
    const data = (JSON.parse(file) as { accountBundle: { accounts: Array<{ data: Record<string, string> }> } }).accountBundle.accounts.flatMap((a) => Object.values(a.data));
    const chars = data.reduce((n, text) => n + text.length, 0);
    expect(2 * chars).toBeGreaterThan(STORAGE_QUOTA_BYTES);
    const t = storage();
    await importJson(t.deps, t.ledger, async () => file);
    expect(t.questions).toEqual([REPLACE_ALL_QUESTION]);
    expect(t.alerts).toEqual([ALL_IMPORTED_MESSAGE]);
    const stored = t.store.get(`${A}default:kstv.txs`)!;
    expect(JSON.parse(stored)).toHaveLength(10_522);
    expect(JSON.parse(stored)[0].desc).toBe('Zakupy spożywcze 0 – płatność kartą');
    expect(t.store.usedBytes()).toBeLessThan(STORAGE_QUOTA_BYTES);
  });

  it('refused for room beside the user’s own restore point puts the old data back whole and says what helps', async () => {
    const manual = `${POINT_PREFIX}20260101000000.manual.account-default`;
    const t = storage({ [manual]: 'm'.repeat(2_700_000) });
    const before = t.store.snapshot().sort();
    await importJson(t.deps, t.ledger, async () => file);
    expect(t.alerts).toEqual([IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE]);
    expect(t.store.snapshot().sort()).toEqual(before);
    expect(t.events).toEqual([]);
  });

  it('too large even for an empty storage keeps its own message', async () => {
    const t = storage();
    const before = t.store.snapshot().sort();
    await importJson(t.deps, t.ledger, async () => exportFile(40_000));
    expect(t.alerts).toEqual([IMPORT_TOO_LARGE_MESSAGE]);
    expect(t.store.snapshot().sort()).toEqual(before);
  });
});
