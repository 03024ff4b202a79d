import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_TAGS } from '../tags/tagModel';
import { createLedgerStore } from './ledgerStore';
import { createDescriptionPresetStore } from './quickDescriptions';
import { createSavedTagColorStore } from '../tags/tagPageRules';
import { TestStorage } from '../foundation/testStorage';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { ENTRIES_KEY, TAGS_KEY, TAX_ENTRIES_KEY } from '../foundation/storageKeys';
import { type Entry } from '../foundation/records';

beforeEach(() => {
  vi.useFakeTimers();
  resetWriteGuard();
});
afterEach(() => {
  resetWriteGuard();
  vi.useRealTimers();
});

const stored = (entries: unknown) => JSON.stringify(entries);

describe('loading the ledger', () => {
  it('reads entries through the tag normaliser and drops elements that are not records', () => {
    const storage = new TestStorage({
      [ENTRIES_KEY]: stored([null, 5, 'x', [1], { id: 1, amount: 3, date: '2025-03-01', type: 'expense', tag: 'Dom' }]),
      [TAX_ENTRIES_KEY]: stored([{ id: 9, gross: 1, rate: 1 }, null, 'y']),
      'kstv.categories': stored([{ id: 1, name: 'Wakacje', initialAmount: 1, expenses: [] }, 7]),
    });
    const lists = createLedgerStore(storage).load();
    expect(lists.entries).toEqual([{ id: 1, amount: 3, date: '2025-03-01', type: 'expense', tags: ['Dom'] }]);
    expect(lists.taxEntries.map((t) => t.id)).toEqual([9]);
    expect(lists.categories).toHaveLength(1);
    expect(lists.tags).toEqual(DEFAULT_TAGS);
  });

  it.each([
    ['missing keys', {}],
    ['text that is not JSON', { [ENTRIES_KEY]: '{oops', [TAX_ENTRIES_KEY]: 'x', [TAGS_KEY]: '[' }],
    ['values that are not lists', { [ENTRIES_KEY]: '{}', [TAX_ENTRIES_KEY]: '5', [TAGS_KEY]: 'null' }],
  ])('%s give empty lists and the built-in tags', (_name, data) => {
    const lists = createLedgerStore(new TestStorage(data)).load();
    expect(lists.entries).toEqual([]);
    expect(lists.taxEntries).toEqual([]);
    expect(lists.tags).toEqual(DEFAULT_TAGS);
  });
});

describe('writing back the entries just read', () => {
  const asStored = [
    { id: 2, amount: 3, desc: 'Obiad', date: '2025-03-02', type: 'expense', tags: ['Dom', 'Jedzenie'] },
    { id: 1, amount: 4, date: '2025-03-01', type: 'income' },
  ];
  it.each([
    ['entries in their stored form: kept, never rewritten', asStored, 0, asStored],
    ['an older single tag: written in the current form', [{ ...asStored[1], tag: 'Dom' }], 1, [{ ...asStored[1], tags: ['Dom'] }]],
    ['repeated tags: written once each', [{ ...asStored[0], tags: ['Dom', 'dom'] }], 1, [{ ...asStored[0], tags: ['Dom'] }]],
  ])('%s', (_name, entries, writes, after) => {
    const storage = new TestStorage({ [ENTRIES_KEY]: stored(entries) });
    const store = createLedgerStore(storage);
    const lists = store.load();
    expect(store.saveEntries(lists.entries)).toBe(true);
    const reread = store.reloadEntries() as Entry[];
    expect(store.saveEntries(reread)).toBe(true);
    expect([storage.writes, storage.json(ENTRIES_KEY)]).toEqual([writes, after]);
    // the next change is written whole
    expect(store.saveEntries([{ id: 3, amount: 1, date: '2025-03-03', type: 'expense' }, ...reread])).toBe(true);
    expect((storage.json(ENTRIES_KEY) as Entry[]).map((e) => e.id)).toEqual([3, ...after.map((e) => e.id)]);
  });
});

describe('unreadable stored text', () => {
  it('survives the write-back after mounting and is set aside before the first change', () => {
    const storage = new TestStorage({ [ENTRIES_KEY]: '[{"id":1,', [TAGS_KEY]: 'garbage' });
    const store = createLedgerStore(storage);
    const lists = store.load();
    expect(store.saveTags(lists.tags)).toBe(true);
    expect(store.saveEntries(lists.entries)).toBe(true);
    expect(store.saveEntries([])).toBe(true);
    expect(storage.getItem(ENTRIES_KEY)).toBe('[{"id":1,');
    expect(storage.getItem(TAGS_KEY)).toBe('garbage');

    const added: Entry = { id: 2, amount: 5, date: '2025-03-01', type: 'expense' };
    expect(store.saveEntries([added])).toBe(true);
    expect(storage.getItem(`${ENTRIES_KEY}.unreadable`)).toBe('[{"id":1,');
    expect(storage.json(ENTRIES_KEY)).toEqual([added]);
    // The tags were not changed, so their text still stands.
    expect(storage.getItem(TAGS_KEY)).toBe('garbage');
  });

  it('keeps the text when setting it aside is refused', () => {
    const storage = new TestStorage({ [ENTRIES_KEY]: 'not json' });
    const store = createLedgerStore(storage);
    store.load();
    storage.refuseFrom = 1;
    expect(store.saveEntries([{ id: 2, amount: 5, date: '2025-03-01', type: 'expense' }])).toBe(false);
    expect(storage.getItem(ENTRIES_KEY)).toBe('not json');
  });

  it('a re-read of unreadable text leaves the list, and the next change still sets the text aside', () => {
    const storage = new TestStorage({ [ENTRIES_KEY]: '[]' });
    const store = createLedgerStore(storage);
    store.load();
    storage.data.set(ENTRIES_KEY, '{broken');
    expect(store.reloadEntries()).toBeNull();
    store.saveEntries([]);
    expect(storage.getItem(`${ENTRIES_KEY}.unreadable`)).toBe('{broken');
  });

  it.each([
    ['quick descriptions', () => createDescriptionPresetStore, 'desc_custom_presets', [{ desc: 'Kino' }]],
    ['saved tag colours', () => createSavedTagColorStore, 'kstv.tag_custom_colors', [{ name: 'Własny kolor', value: '#aabbcc' }]],
  ] as const)('%s follow the same rule', (_name, factory, key, changed) => {
    const storage = new TestStorage({ [key]: '{"not":"a list"}' });
    const store = factory()(storage);
    expect(store.load()).toEqual([]);
    store.save([]);
    expect(storage.getItem(key)).toBe('{"not":"a list"}');
    store.save(changed as never);
    expect(storage.getItem(`${key}.unreadable`)).toBe('{"not":"a list"}');
    expect(storage.json(key)).toEqual(changed);
  });
});

describe('refused writes', () => {
  it('are announced once per burst, keep failing lists for a retry and report failure', () => {
    const storage = new TestStorage();
    const store = createLedgerStore(storage);
    const lists = store.load();
    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));

    storage.refused = new Set([2, 3]);
    const entries: Entry[] = [{ id: 1, amount: 5, date: '2025-03-01', type: 'expense' }];
    expect(store.saveChanged({ tags: lists.tags, entries, taxEntries: [] }, { ...lists, entries })).toBe(false);
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(store.pendingRetries()).toEqual(['entries', 'taxEntries']);
    expect(storage.getItem(ENTRIES_KEY)).toBeNull();

    vi.runAllTimers();
    // The next change (of the tags only) writes the lists that failed, with their current values.
    const tags = [...lists.tags, { name: 'Kawa', color: '#df4949' }];
    expect(store.saveChanged({ tags }, { tags, entries, taxEntries: [] })).toBe(true);
    expect(storage.json(ENTRIES_KEY)).toEqual(entries);
    expect(storage.json(TAX_ENTRIES_KEY)).toEqual([]);
    expect(store.pendingRetries()).toEqual([]);
  });

  it('a refusal in a later task is announced again', () => {
    const storage = new TestStorage();
    storage.refuseFrom = 1;
    const store = createLedgerStore(storage);
    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));
    store.saveEntries([]);
    store.saveTaxEntries([]);
    vi.runAllTimers();
    store.saveEntries([]);
    expect(notices).toHaveLength(2);
  });
});
