import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { processDueRecurring } from './processDue';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';

afterEach(() => resetWriteGuard());

const ENTRIES = 'kstv.txs';

const fridge = {
  id: 5,
  name: 'Lodówka',
  desc: 'Lodówka rata',
  amount: 150,
  type: 'expense',
  dayOfMonth: 20,
  createdAt: '2026-01-20',
  lastAddedDate: '2026-04-20',
  nextDueDate: '2026-05-20',
};

const older: Entry = { id: 1, amount: 10, date: '2026-05-01', type: 'expense', tag: 'Dom' } as Entry;

class RemovableStorage extends TestStorage {
  removeItem(key: string): void {
    this.data.delete(key);
  }
}

/** `null` leaves a key absent. */
function storageWith(items: unknown, entries: unknown = [older]) {
  const initial: Record<string, string> = {};
  if (items !== null) initial[RECURRING_ITEMS_KEY] = typeof items === 'string' ? items : JSON.stringify(items);
  if (entries !== null) initial[ENTRIES] = typeof entries === 'string' ? entries : JSON.stringify(entries);
  return new RemovableStorage(initial);
}

function run(storage: TestStorage, today: string) {
  const replaceEntries = vi.fn<(entries: Entry[]) => void>();
  let id = 100;
  const outcome = processDueRecurring({ storage, today, makeId: () => id++, replaceEntries });
  return { outcome, replaceEntries };
}

function items(storage: TestStorage) {
  return storage.json(RECURRING_ITEMS_KEY) as Record<string, unknown>[];
}

describe('processDueRecurring', () => {
  it('books a due item once on its day, and not the day before nor twice', () => {
    const storage = storageWith([fridge]);
    expect(run(storage, '2026-05-19').outcome).toBe('nothing');
    expect(storage.writes).toBe(0);

    const { outcome, replaceEntries } = run(storage, '2026-05-20');
    expect(outcome).toBe('booked');
    const booked = { id: 100, amount: 150, desc: 'Lodówka rata', date: '2026-05-20', addedDate: '2026-05-20', type: 'expense', linkedRecurringExpenseId: 5 };
    // Booked entries go first; the stored ones follow with their tags in today's form.
    const expected = [booked, { id: 1, amount: 10, date: '2026-05-01', type: 'expense', tags: ['Dom'] }];
    expect(storage.json(ENTRIES)).toEqual(expected);
    expect(replaceEntries).toHaveBeenCalledWith(expected);
    expect(items(storage)).toEqual([{ ...fridge, lastAddedDate: '2026-05-20', nextDueDate: '2026-06-20' }]);

    const writes = storage.writes;
    expect(run(storage, '2026-05-20').outcome).toBe('nothing');
    expect(run(storage, '2026-05-31').outcome).toBe('nothing');
    expect(storage.writes).toBe(writes);
  });

  it('books one entry dated today for an item months behind, and moves it to next month', () => {
    const storage = storageWith([{ ...fridge, lastAddedDate: '2026-02-20', nextDueDate: '2026-03-20' }]);
    run(storage, '2026-05-03');
    expect((storage.json(ENTRIES) as Entry[]).map((e) => e.date)).toEqual(['2026-05-03', '2026-05-01']);
    expect(items(storage)[0]).toMatchObject({ lastAddedDate: '2026-05-03', nextDueDate: '2026-06-20' });
  });

  it('stored items dated in year 1 book one entry each at start, and keep every field but the booking ones', () => {
    const ancient = Array.from({ length: 3 }, (_, i) => ({ ...fridge, id: i + 1, createdAt: '0001-01-01', lastAddedDate: '0001-01-01', nextDueDate: '0001-02-20' }));
    const storage = storageWith(ancient);
    run(storage, '2026-05-03');
    expect((storage.json(ENTRIES) as Entry[]).map((e) => e.date)).toEqual(['2026-05-03', '2026-05-03', '2026-05-03', '2026-05-01']);
    expect(items(storage)).toEqual(ancient.map((a) => ({ ...a, lastAddedDate: '2026-05-03', nextDueDate: '2026-06-20' })));
  });

  it('books an item with an empty due date at the first run of every month', () => {
    const storage = storageWith([{ ...fridge, nextDueDate: '', lastAddedDate: undefined }]);
    expect(run(storage, '2026-05-03').outcome).toBe('booked');
    storage.data.set(RECURRING_ITEMS_KEY, JSON.stringify([{ ...items(storage)[0], nextDueDate: '' }]));
    expect(run(storage, '2026-05-30').outcome).toBe('nothing');
    expect(run(storage, '2026-06-01').outcome).toBe('booked');
  });

  it.each([
    [0, '2026-02-01'],
    [32, '2026-02-28'],
    ['15', '2026-02-15'],
    [15.5, '2026-02-01'],
    [-3, '2026-02-01'],
    ['NaN', '2026-02-01'],
    [undefined, '2026-02-01'],
  ])('moves an item with dayOfMonth %j to %s', (dayOfMonth, next) => {
    const storage = storageWith([{ ...fridge, dayOfMonth, lastAddedDate: '2025-12-20', nextDueDate: '2026-01-20' }]);
    run(storage, '2026-01-20');
    expect(items(storage)[0].nextDueDate).toBe(next);
  });

  it('books items in stored order, reads tolerantly, and leaves items that are not due untouched', () => {
    const notDue = { ...fridge, id: 6, nextDueDate: '2026-05-25' };
    const salary = { id: 7, name: 'Pensja', amount: '5000', type: 'income', nextDueDate: ' 2026-05-10 ', tag: 'Praca' };
    const storage = storageWith([{ ...fridge, amount: 'x' }, notDue, 42, salary]);
    run(storage, '2026-05-20');
    const [first, second] = storage.json(ENTRIES) as Entry[];
    expect(first).toMatchObject({ id: 100, amount: 0, linkedRecurringExpenseId: 5, type: 'expense' });
    expect(second).toEqual({ id: 101, amount: 5000, desc: 'Pensja', date: '2026-05-20', addedDate: '2026-05-20', type: 'income', linkedRecurringExpenseId: 7, tag: 'Praca' });
    expect(items(storage)[1]).toEqual(notDue);
    expect(items(storage)[2]).toBe(42);
  });

  it.each([
    ['absent', null],
    ['empty', ''],
    ['not JSON', '[{'],
    ['not a list', '{"id":1}'],
    ['an empty list', '[]'],
  ])('does nothing when the stored items are %s', (_label, stored) => {
    const storage = storageWith(stored);
    expect(run(storage, '2026-05-20').outcome).toBe('nothing');
    expect(storage.writes).toBe(0);
  });

  it.each([
    ['not JSON', '[{"id":1'],
    ['not a list', '{"txs":[]}'],
  ])('books nothing when the stored entries are %s, so the history is never replaced', (_label, stored) => {
    const storage = storageWith([fridge], stored);
    const { outcome, replaceEntries } = run(storage, '2026-05-20');
    expect(outcome).toBe('entriesUnreadable');
    expect(storage.writes).toBe(0);
    expect(storage.getItem(ENTRIES)).toBe(stored);
    expect(replaceEntries).not.toHaveBeenCalled();
  });

  it('starts the history with the booked entries when there are none stored', () => {
    const storage = storageWith([fridge], null);
    run(storage, '2026-05-20');
    expect((storage.json(ENTRIES) as Entry[]).map((e) => e.id)).toEqual([100]);
  });
});

describe('processDueRecurring when the storage refuses a write', () => {
  function refusing(writeNumber: number, entries: unknown = [older]) {
    const storage = storageWith([fridge], entries);
    storage.refused.add(writeNumber);
    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));
    return { storage, notices, before: new Map(storage.data) };
  }

  it('changes nothing when the entries cannot be written', () => {
    const { storage, notices, before } = refusing(1);
    const { outcome, replaceEntries } = run(storage, '2026-05-20');
    expect(outcome).toBe('refused');
    expect(storage.data).toEqual(before);
    expect(replaceEntries).not.toHaveBeenCalled();
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
  });

  it('takes the written entries back when the items cannot be written, so the next start books the month once', () => {
    const { storage, notices, before } = refusing(2);
    const { outcome, replaceEntries } = run(storage, '2026-05-20');
    expect(outcome).toBe('refused');
    expect(storage.data).toEqual(before);
    expect(replaceEntries).not.toHaveBeenCalled();
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);

    expect(run(storage, '2026-05-21').outcome).toBe('booked');
    expect((storage.json(ENTRIES) as Entry[]).filter((e) => e.linkedRecurringExpenseId === 5)).toHaveLength(1);
  });

  it('removes the entries again when there were none stored before', () => {
    const { storage } = refusing(2, null);
    run(storage, '2026-05-20');
    expect(storage.getItem(ENTRIES)).toBeNull();
  });
});
