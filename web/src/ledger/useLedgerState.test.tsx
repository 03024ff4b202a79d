import { act, cleanup, render } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent } from '../foundation/events';
import { flushPendingWrites } from '../foundation/pendingWrites';
import { DEFAULT_TAGS } from '../tags/tagModel';
import { TestStorage } from '../foundation/testStorage';
import { useLedgerState, type LedgerState } from './useLedgerState';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { type Entry } from '../foundation/records';

let ledger: LedgerState;

// The ledger's steps in the order the application's start-up runs them, without the steps of
// other subsystems between them.
function Harness({ storage, recomputeGoals }: { storage: TestStorage; recomputeGoals?: (left: readonly Entry[]) => boolean }) {
  const state = useLedgerState({ storage, recomputeGoals });
  const { effects, entries, taxEntries, tags } = state;
  useEffect(() => effects.listenForBudgetSync(), [effects]);
  useEffect(() => effects.storeTags(tags), [effects, tags]);
  useEffect(() => effects.listenForCategoriesSync(), [effects]);
  useEffect(() => effects.normalizeLedgerEntries(entries, taxEntries), [effects, entries, taxEntries]);
  useEffect(() => effects.storeEntries(entries), [effects, entries]);
  useEffect(() => effects.storeTaxEntries(taxEntries), [effects, taxEntries]);
  ledger = state;
  return null;
}

function mount(initial: Record<string, string> = {}, recomputeGoals?: (left: readonly Entry[]) => boolean) {
  const storage = new TestStorage(initial);
  render(<Harness storage={storage} recomputeGoals={recomputeGoals} />);
  return storage;
}

beforeEach(() => {
  resetWriteGuard();
  window.localStorage.clear();
});
afterEach(() => {
  cleanup();
  resetWriteGuard();
  delete window.appConfirmDelete;
});

const entry = (fields: Partial<Entry>): Entry => ({ id: 1, amount: 10, desc: 'x', date: '2025-03-01', type: 'expense', ...fields });

describe('loading and writing back at mount', () => {
  it('stores the lists in their normalised form right after mounting, tags first', () => {
    const storage = mount({
      'kstv.txs': JSON.stringify([
        { id: 1, amount: 5, desc: 'a', date: '2025-03-01', type: 'expense', tag: 'Dom' },
        { id: 2, amount: -20, desc: 'b', date: '2025-03-02', type: 'income', netAmount: -20 },
        { id: 3, amount: 100, desc: 'c', date: '2025-03-03', type: 'expense', linkedTaxId: 9 },
        null,
        'text',
      ]),
      'kstv.tax.txs': JSON.stringify([{ id: 9, gross: -100, rate: 23, desc: 'c', date: '2025-03-03', linkedTxId: 3 }]),
    });
    expect(storage.json('kstv.tags')).toEqual(DEFAULT_TAGS);
    expect(storage.json('kstv.txs')).toEqual([
      { id: 1, amount: 5, desc: 'a', date: '2025-03-01', type: 'expense', tags: ['Dom'] },
      { id: 2, amount: 20, desc: 'b', date: '2025-03-02', type: 'expense' },
      { id: 3, amount: 100, desc: 'c', date: '2025-03-03', type: 'income', linkedTaxId: 9, netAmount: 77 },
    ]);
    expect(storage.json('kstv.tax.txs')).toEqual([
      { id: 9, gross: 100, rate: 23, desc: 'c', date: '2025-03-03', linkedTxId: 3 },
    ]);
    expect(ledger.linkedTaxRate({ linkedTaxId: 9 })).toBe(23);
  });

  it('keeps unreadable stored lists in place until the user changes them, then sets them aside', () => {
    const storage = mount({ 'kstv.txs': '{"broken', 'kstv.tags': '"no list"' });
    expect(ledger.entries).toEqual([]);
    expect(ledger.tags).toEqual(DEFAULT_TAGS);
    expect(storage.getItem('kstv.txs')).toBe('{"broken');
    expect(storage.getItem('kstv.tags')).toBe('"no list"');

    act(() => ledger.setEntries((list) => [entry({ id: 5 }), ...list]));
    expect(storage.getItem('kstv.txs.unreadable')).toBe('{"broken');
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 5 })]);
    expect(storage.getItem('kstv.tags')).toBe('"no list"');
  });
});

describe('normalising after changes', () => {
  it('repairs what each change brings in, and the taxed entries whenever the tax entries change', () => {
    const storage = mount({
      'kstv.txs': JSON.stringify([entry({ id: 1 }), entry({ id: 3, amount: 100, type: 'income', netAmount: 77, linkedTaxId: 9 })]),
      'kstv.tax.txs': JSON.stringify([{ id: 9, gross: 100, rate: 23, desc: 'c', date: '2025-03-03', linkedTxId: 3 }]),
    });
    act(() => ledger.setEntries((list) => [entry({ id: 5, amount: -20, type: 'income', netAmount: -20 }), ...list]));
    expect(ledger.entries[0]).toEqual(entry({ id: 5, amount: 20 }));
    act(() => ledger.setEntries((list) => list.map((e) => (e.id === 1 ? { ...e, amount: -7 } : e))));
    expect(ledger.entries.find((e) => e.id === 1)).toEqual(entry({ id: 1, amount: 7 }));
    act(() => ledger.setTaxEntries((list) => list.map((t) => ({ ...t, rate: 8 }))));
    expect(ledger.entries.find((e) => e.id === 3)).toMatchObject({ type: 'income', amount: 100, netAmount: 92 });
    act(() => flushPendingWrites());
    expect(storage.json('kstv.txs')).toEqual(ledger.entries);
  });
});

describe('refused writes', () => {
  it('tells the user once per burst; refused entries give way to what is stored, refused tags are written with the next change', async () => {
    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));
    const storage = mount({ 'kstv.txs': JSON.stringify([entry({ id: 1 })]) });
    const undo = vi.fn();
    storage.refuseFrom = storage.writes + 1;

    act(() => {
      ledger.setEntries((list) => [entry({ id: 7 }), ...list]);
      ledger.onEntriesRefused(undo);
    });
    // The entries are written after the frame; the tags' write makes them first.
    expect(ledger.entries.map((e) => e.id)).toEqual([7, 1]);
    expect(undo).not.toHaveBeenCalled();
    act(() => ledger.setTags((tags) => [...tags, { name: 'Kawa', color: '#aabbcc' }]));
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(ledger.entries).toEqual([entry({ id: 1 })]);
    expect(undo).toHaveBeenCalledTimes(1);
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 1 })]);

    await new Promise((r) => setTimeout(r, 5));
    storage.refuseFrom = null;
    act(() => ledger.setTags((tags) => tags.slice(0, 18)));
    expect(storage.json('kstv.tags')).toEqual(DEFAULT_TAGS);
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 1 })]);
  });

  it('a change written after the frame is stored once the frame is drawn; only a refused one is undone', async () => {
    const storage = mount({ 'kstv.txs': JSON.stringify([entry({ id: 1 })]) });
    const undo = vi.fn();
    act(() => {
      ledger.setEntries((list) => [entry({ id: 7 }), ...list]);
      ledger.onEntriesRefused(undo);
    });
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 1 })]);
    await act(() => new Promise((r) => setTimeout(r, 300)));
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 7 }), entry({ id: 1 })]);

    // Refused: the view shows the stored list again, and the one who made the change is told.
    storage.refuseFrom = storage.writes + 1;
    act(() => {
      ledger.setEntries((list) => [entry({ id: 8 }), ...list]);
      ledger.onEntriesRefused(undo);
    });
    act(() => flushPendingWrites());
    expect(ledger.entries.map((e) => e.id)).toEqual([7, 1]);
    expect(undo).toHaveBeenCalledTimes(1);
    storage.refuseFrom = null;
    act(() => flushPendingWrites());
    expect(storage.json('kstv.txs')).toEqual([entry({ id: 7 }), entry({ id: 1 })]);
  });

  it('the write waiting for the frame is made before an event is sent, so its listeners read it', () => {
    const storage = mount({ 'kstv.txs': JSON.stringify([entry({ id: 1 })]) });
    act(() => ledger.setEntries((list) => [entry({ id: 7 }), ...list]));
    let seen: unknown = null;
    const read = () => {
      seen = storage.json('kstv.txs');
    };
    window.addEventListener('goals_sync', read);
    act(() => emitAppEvent('goals_sync'));
    window.removeEventListener('goals_sync', read);
    expect(seen).toEqual([entry({ id: 7 }), entry({ id: 1 })]);
  });
});

describe('a change of the entries stored with another list', () => {
  // The other list's write, refused or not; the entries' write is refused when `entries` is set.
  it.each([
    ['both stored', 'kept', null, true],
    ['the other list refused: the entries go back', 'refused', null, false],
    ['the entries refused: the other list is not written', 'kept', 1, false],
    ['the other list refused over unreadable stored entries: that text goes back', 'refused', null, false, '[{"id":1,'],
  ] as const)('%s', (_, other, refuseEntries, ok, storedText: string = JSON.stringify([entry({ id: 1 })])) => {
    const storage = mount({ 'kstv.txs': storedText });
    const before = { memory: ledger.entries, stored: storage.getItem('kstv.txs') };
    if (refuseEntries !== null) storage.refused.add(storage.writes + refuseEntries);
    const alongside = vi.fn(() => other === 'kept');
    let answer: boolean | undefined;
    act(() => {
      answer = ledger.commitEntries((list) => [entry({ id: 9 }), ...list], alongside);
    });
    expect(answer).toBe(ok);
    expect(alongside).toHaveBeenCalledTimes(refuseEntries === null ? 1 : 0);
    if (ok) {
      expect(ledger.entries).toEqual([entry({ id: 9 }), entry({ id: 1 })]);
      expect(storage.json('kstv.txs')).toEqual(ledger.entries);
    } else {
      expect(ledger.entries).toEqual(before.memory);
      expect(storage.getItem('kstv.txs')).toBe(before.stored);
    }
  });
});

describe('re-reading on window events', () => {
  it('budget_sync replaces the entries; unreadable text leaves them; the categories follow theirs', () => {
    const storage = mount();
    storage.setItem('kstv.txs', JSON.stringify([{ id: 3, amount: 1, date: '2025-03-01', type: 'expense', tag: 'Dom' }]));
    act(() => emitAppEvent('budget_sync'));
    expect(ledger.entries).toEqual([{ id: 3, amount: 1, date: '2025-03-01', type: 'expense', tags: ['Dom'] }]);

    storage.setItem('kstv.txs', 'not json');
    act(() => emitAppEvent('budget_sync'));
    expect(ledger.entries).toHaveLength(1);

    storage.setItem('kstv.categories', JSON.stringify([{ id: 1, name: 'Wakacje', initialAmount: 5, expenses: [] }]));
    act(() => emitAppEvent('categories_sync'));
    expect(ledger.categories.map((c) => c.name)).toEqual(['Wakacje']);
  });
});

describe('deleteEntry', () => {
  const seeded = {
    'kstv.txs': JSON.stringify([
      { id: 1, amount: 100, desc: 'Zakupy', date: '2025-03-01', type: 'expense' },
      { id: 2, parentTxId: 1, amount: 30, desc: 'Zwrot: Zakupy', date: '2025-03-01', type: 'income' },
      { id: 3, amount: 100, desc: 'Wpłata', date: '2025-03-02', type: 'expense', linkedGoalId: 50 },
      { id: 4, amount: 250, desc: 'Wpłata', date: '2025-03-02', type: 'expense', linkedGoalId: 50 },
      { id: 5, parentTxId: 3, amount: 5, desc: 'Korekta', date: '2025-03-02', type: 'expense' },
      { id: 11, amount: 1000, netAmount: 770, desc: 'Faktura', date: '2025-03-03', type: 'income', linkedTaxId: 10 },
    ]),
    'kstv.tax.txs': JSON.stringify([{ id: 10, gross: 1000, rate: 23, desc: 'Faktura', date: '2025-03-03', linkedTxId: 11 }]),
  };

  it('does nothing when the user declines', async () => {
    mount(seeded);
    window.appConfirmDelete = vi.fn(async () => false);
    await act(() => ledger.deleteEntry(1));
    expect(ledger.entries).toHaveLength(6);
  });

  it.each([
    ['an entry with related entries', 1, [3, 4, 5, 11], 1],
    ['a taxed income with its tax entry', 11, [1, 2, 3, 4, 5], 0],
  ])('removes %s', async (_name, id, left, taxLeft) => {
    const storage = mount(seeded);
    window.appConfirmDelete = vi.fn(async () => true);
    await act(() => ledger.deleteEntry(id));
    expect(ledger.entries.map((e) => e.id)).toEqual(left);
    expect(ledger.taxEntries).toHaveLength(taxLeft);
    act(() => flushPendingWrites());
    expect((storage.json('kstv.txs') as Entry[]).map((e) => e.id)).toEqual(left);
  });

  it('takes a goal contribution out of memory and storage and has the goals recomputed from what is left', async () => {
    const recompute = vi.fn((left: readonly Entry[]) => left.length > 0);
    const storage = mount(seeded, recompute);
    window.appConfirmDelete = vi.fn(async () => true);
    const events: string[] = [];
    for (const name of ['budget_sync', 'goals_sync', 'categories_sync']) {
      window.addEventListener(name, () => events.push(name));
    }
    await act(() => ledger.deleteEntry(3));
    expect(window.appConfirmDelete).toHaveBeenCalledWith('Czy na pewno chcesz usunąć ten wpis z historii?');
    expect(events).toEqual(['budget_sync', 'goals_sync', 'categories_sync']);
    expect(ledger.entries.map((e) => e.id)).toEqual([1, 2, 4, 11]);
    expect((storage.json('kstv.txs') as Entry[]).map((e) => e.id)).toEqual([1, 2, 4, 11]);
    // The goals count every entry but the deleted one; its related entry goes afterwards.
    expect(recompute.mock.calls[0][0].map((e) => e.id)).toEqual([1, 2, 4, 5, 11]);
  });
});

describe('tag cascade through the ledger', () => {
  it('renames and deletes a tag in the list and in every entry', () => {
    mount({
      'kstv.tags': JSON.stringify([{ name: 'Kawa', color: '#aabbcc' }]),
      'kstv.txs': JSON.stringify([
        { id: 1, amount: 1, date: '2025-03-01', type: 'expense', tags: ['Dom', 'kawa'] },
        { id: 2, amount: 1, date: '2025-03-01', type: 'expense', tag: 'KAWA' },
      ]),
    });
    act(() => ledger.renameTag('Kawa', { name: 'Herbata', color: '#112233' }));
    expect(ledger.tags[18]).toEqual({ name: 'Herbata', color: '#112233' });
    expect(ledger.entries.map((e) => e.tags)).toEqual([['Dom', 'Herbata'], ['Herbata']]);
    act(() => ledger.deleteTag('herbata'));
    expect(ledger.tags).toHaveLength(18);
    expect(ledger.entries.map((e) => e.tags)).toEqual([['Dom'], undefined]);
  });
});
