// Recurring items brought up to date at import and restore: dates no booking could be right for,
// and more bookings than the storage could hold, refuse the document before anything is written.
import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import { catchUpRecurring, rollForwardDueDates } from '../recurring/catchUp';
import { applyBackupPayload, importJson } from './dataOperations';
import type { RecurringCatchUp } from './importPlan';
import type { RebuiltEntry } from './importRebuild';
import { ACCOUNT_PREFIX as A, dataOperationsSetup } from './testDataDeps';

const recurring: RecurringCatchUp = {
  catchUp: (items, entries, today) => {
    const result = catchUpRecurring(items, entries as unknown as Entry[], { today, makeId: () => 1 });
    return { items: result.expenses, booked: result.newTransactions as unknown as RebuiltEntry[] };
  },
  rollForward: (items, today) => rollForwardDueDates(items, today),
};

function setup() {
  const t = dataOperationsSetup({ [`${A}default:kstv.txs`]: '[{"id":1,"amount":5,"desc":"Stare","date":"2026-01-01"}]' });
  t.deps.recurring = recurring;
  t.engine.saveBackupPrefs({ preimport: false });
  return t;
}

const item = (id: number, fields: Record<string, unknown>) => ({ id, name: `Pozycja ${id}`, amount: 10, dayOfMonth: 1, ...fields });
const file = (items: unknown[]) => JSON.stringify({ txs: [], taxTxs: [], recurringExpenses: items });
const stored = (t: ReturnType<typeof setup>, key: string) => t.store.get(`${A}default:${key}`);

// Today is 2026-02-20: an item created on 1 January 1900 books every 1st from February 1900 on.
const FROM_1900 = 126 * 12 + 2 - 1;

describe('importing recurring items', () => {
  it.each([
    ['created in the first year taken', [item(1, { createdAt: '1900-01-01' })], FROM_1900],
    ['last booked in the last year taken (nothing due)', [item(1, { createdAt: '2026-01-01', lastAddedDate: '9999-12-31' })], 0],
    ['as many bookings as one import may make', Array.from({ length: 26 }, (_, i) => item(i + 1, { createdAt: '1900-01-01' })), 26 * FROM_1900],
  ])('an item %s is imported with its bookings', async (_l, items, booked) => {
    const t = setup();
    await importJson(t.deps, t.ledger, async () => file(items));
    expect(t.alerts).toEqual(['Dane zaimportowane.']);
    expect(JSON.parse(stored(t, 'kstv.txs')!)).toHaveLength(booked);
    expect(JSON.parse(stored(t, 'kstv.recurring_expenses')!)).toHaveLength(items.length);
  });

  it.each([
    ['created the year before the first taken', [item(1, { createdAt: '1899-12-31' })], 'Pozycja cykliczna „Pozycja 1” ma datę spoza lat 1900–9999: 1899-12-31.'],
    ['created on 1 January of year 1', [item(1, { createdAt: '0001-01-01' })], 'Pozycja cykliczna „Pozycja 1” ma datę spoza lat 1900–9999: 0001-01-01.'],
    ['last booked in year 1, written as a time', [item(1, { createdAt: '2026-01-01', lastAddedDate: '0001-01-01T00:00:00Z' })], 'Pozycja cykliczna „Pozycja 1” ma datę spoza lat 1900–9999: 0001-01-01.'],
    ['due in a year of five digits', [item(1, { nextDueDate: '10000-01-01' })], 'Pozycja cykliczna „Pozycja 1” ma datę spoza lat 1900–9999: 10000-01-01.'],
    ['booking more than the storage could hold', Array.from({ length: 27 }, (_, i) => item(i + 1, { createdAt: '1900-01-01' })), 'Pozycje cykliczne dodałyby ponad 40000 zaległych wpisów, więcej, niż mieści pamięć aplikacji.'],
    ['of 2,000 items from 1970', Array.from({ length: 2000 }, (_, i) => item(i + 1, { createdAt: '1970-01-01' })), 'Pozycje cykliczne dodałyby ponad 40000 zaległych wpisów, więcej, niż mieści pamięć aplikacji.'],
  ])('a file with items %s is refused with nothing written', async (_l, items, message) => {
    const t = setup();
    const before = t.store.snapshot().sort();
    await importJson(t.deps, t.ledger, async () => file(items));
    expect(t.alerts).toEqual([`Import nie powiódł się: ${message}`]);
    expect(t.store.snapshot().sort()).toEqual(before);
    expect(t.events).toEqual([]);
    expect(t.handed).toEqual({});
  });

  it('an older restore point with such an item fails the restore with nothing written', async () => {
    const t = setup();
    const before = t.store.snapshot().sort();
    const doc = { txs: [], taxTxs: [], recurringExpenses: [item(1, { createdAt: '0001-01-01' })] };
    await expect(applyBackupPayload(t.deps, t.ledger, doc)).rejects.toThrow(/spoza lat 1900–9999/);
    expect(t.store.snapshot().sort()).toEqual(before);
  });
});
