import { afterEach, describe, expect, it } from 'vitest';
import { TestStorage } from '../foundation/testStorage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { deleteTag, renameTag } from './tagCascade';
import { DEFAULT_TAGS } from './tagModel';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { type Entry, type Tag } from '../foundation/records';

afterEach(() => resetWriteGuard());

const kawa: Tag = { name: 'Kawa', color: '#aabbcc' };
const tags: Tag[] = [...DEFAULT_TAGS, kawa, { name: 'Herbata', color: '#112233' }];
const entry = (id: number, fields: Partial<Entry>): Entry => ({ id, amount: 1, date: '2025-03-01', type: 'expense', ...fields });

function storageWithRecords() {
  return new TestStorage({
    'kstv.categories': JSON.stringify([
      { id: 1, name: 'Wakacje', initialAmount: 0, tag: 'Kawa', expenses: [{ id: 5, amount: 1, desc: '', date: '', tag: 'kawa' }] },
      { id: 2, name: 'Stare', initialAmount: 0, tag: 'Dom' },
    ]),
    [RECURRING_ITEMS_KEY]: JSON.stringify([{ id: 1, name: 'Kawiarnia', tag: 'Kawa' }, { id: 2, name: 'Czynsz', tag: 'Dom' }]),
  });
}

describe('deleteTag', () => {
  it('removes the tag from the list, entries, older categories and recurring items', () => {
    const storage = storageWithRecords();
    const untouched = entry(4, { tags: ['Dom'] });
    const result = deleteTag('Kawa', {
      tags,
      entries: [entry(1, { tags: ['Kawa', 'Dom'] }), entry(2, { tags: ['kawa'] }), { ...entry(3, {}), tag: 'KAWA' } as Entry, untouched],
      storage,
    });
    expect(result.tags.map((t) => t.name)).not.toContain('Kawa');
    expect(result.entries).toEqual([entry(1, { tags: ['Dom'] }), entry(2, {}), entry(3, {}), untouched]);
    expect(result.entries[3]).toBe(untouched);
    expect(storage.json('kstv.categories')).toEqual([
      { id: 1, name: 'Wakacje', initialAmount: 0, expenses: [{ id: 5, amount: 1, desc: '', date: '' }] },
      { id: 2, name: 'Stare', initialAmount: 0, tag: 'Dom', expenses: [] },
    ]);
    expect(result.categories).toEqual(storage.json('kstv.categories'));
    expect(storage.json(RECURRING_ITEMS_KEY)).toEqual([{ id: 1, name: 'Kawiarnia' }, { id: 2, name: 'Czynsz', tag: 'Dom' }]);
  });

  it('skips stored lists it cannot read, and still changes the ledger', () => {
    const storage = new TestStorage({ 'kstv.categories': '{x', [RECURRING_ITEMS_KEY]: '{"a":1}' });
    const result = deleteTag('Kawa', { tags, entries: [entry(1, { tags: ['Kawa'] })], storage });
    expect(result.entries).toEqual([entry(1, {})]);
    expect(result.categories).toBeUndefined();
    expect(storage.getItem('kstv.categories')).toBe('{x');
    expect(storage.getItem(RECURRING_ITEMS_KEY)).toBe('{"a":1}');
  });
});

describe('renameTag', () => {
  it.each([
    ['Herbata2', ['Dom', 'kawa'], ['Dom', 'Herbata2']],
    ['kawa', ['Kawa'], ['kawa']],
    // An entry that already carries the new name keeps a single copy.
    ['Latte', ['Kawa', 'latte', 'Dom'], ['Latte', 'Dom']],
  ])('renames Kawa to %s in entries', (newName, before, after) => {
    const result = renameTag('Kawa', { name: newName, color: '#aabbcc' }, { tags, entries: [entry(1, { tags: before })], storage: storageWithRecords() });
    expect(result.entries[0].tags).toEqual(after);
  });

  it('keeps the tag place, changes its colour and renames recurring and category tags', () => {
    const storage = storageWithRecords();
    const result = renameTag('Kawa', { name: 'Herbata ziołowa', color: '#000000' }, { tags, entries: [], storage });
    expect(result.tags[18]).toEqual({ name: 'Herbata ziołowa', color: '#000000' });
    expect(result.tags).toHaveLength(tags.length);
    expect((storage.json(RECURRING_ITEMS_KEY) as { tag?: string }[]).map((i) => i.tag)).toEqual(['Herbata ziołowa', 'Dom']);
    const [category] = storage.json('kstv.categories') as { tag: string; expenses: { tag: string }[] }[];
    expect([category.tag, category.expenses[0].tag]).toEqual(['Herbata ziołowa', 'Herbata ziołowa']);
  });

  it('recolouring keeps every name as it was', () => {
    const plain = entry(1, { tags: ['Dom', 'Kawa'] });
    const result = renameTag('Kawa', { name: 'Kawa', color: '#123456' }, { tags, entries: [plain], storage: new TestStorage() });
    expect(result.entries[0]).toBe(plain);
    expect(result.tags[18].color).toBe('#123456');
  });
});
