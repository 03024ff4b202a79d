import { afterEach, describe, expect, it, vi } from 'vitest';
import { TestStorage } from '../foundation/testStorage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { deleteTag, renameTag } from './tagCascade';
import { DEFAULT_TAGS } from './tagModel';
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
  });
}

describe('deleteTag', () => {
  it('removes the tag from the list, entries and older categories, and hands the step on to recurring items', () => {
    const storage = storageWithRecords();
    const untouched = entry(4, { tags: ['Dom'] });
    const retagStoredRecords = vi.fn();
    const result = deleteTag('Kawa', {
      tags,
      entries: [entry(1, { tags: ['Kawa', 'Dom'] }), entry(2, { tags: ['kawa'] }), { ...entry(3, {}), tag: 'KAWA' } as Entry, untouched],
      storage,
      retagStoredRecords,
    });
    expect(result.tags.map((t) => t.name)).not.toContain('Kawa');
    expect(result.entries).toEqual([entry(1, { tags: ['Dom'] }), entry(2, {}), entry(3, {}), untouched]);
    expect(result.entries[3]).toBe(untouched);
    expect(storage.json('kstv.categories')).toEqual([
      { id: 1, name: 'Wakacje', initialAmount: 0, expenses: [{ id: 5, amount: 1, desc: '', date: '' }] },
      { id: 2, name: 'Stare', initialAmount: 0, tag: 'Dom', expenses: [] },
    ]);
    expect(result.categories).toEqual(storage.json('kstv.categories'));
    expect(retagStoredRecords).toHaveBeenCalledWith('kawa', null, storage);
  });

  it('skips stored lists it cannot read, and still changes the ledger', () => {
    const storage = new TestStorage({ 'kstv.categories': '{x' });
    const result = deleteTag('Kawa', { tags, entries: [entry(1, { tags: ['Kawa'] })], storage });
    expect(result.entries).toEqual([entry(1, {})]);
    expect(result.categories).toBeUndefined();
    expect(storage.getItem('kstv.categories')).toBe('{x');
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

  it('keeps the tag place, changes its colour and renames category tags and, through its step, recurring ones', () => {
    const storage = storageWithRecords();
    const retagStoredRecords = vi.fn();
    const result = renameTag('Kawa', { name: 'Herbata ziołowa', color: '#000000' }, { tags, entries: [], storage, retagStoredRecords });
    expect(result.tags[18]).toEqual({ name: 'Herbata ziołowa', color: '#000000' });
    expect(result.tags).toHaveLength(tags.length);
    expect(retagStoredRecords).toHaveBeenCalledWith('kawa', 'Herbata ziołowa', storage);
    const [category] = storage.json('kstv.categories') as { tag: string; expenses: { tag: string }[] }[];
    expect([category.tag, category.expenses[0].tag]).toEqual(['Herbata ziołowa', 'Herbata ziołowa']);
  });

  it('recolouring (the very same name) changes only the colour in the list and rewrites no record', () => {
    const storage = storageWithRecords();
    const storedBefore = storage.getItem('kstv.categories');
    const retagStoredRecords = vi.fn();
    const entries = [
      entry(1, { tags: ['Dom', 'kawa'] }),
      { ...entry(2, {}), tag: 'KAWA' } as Entry,
      entry(3, { tags: [' Kawa '] }),
    ];
    const snapshot = JSON.stringify(entries);
    const result = renameTag('Kawa', { name: 'Kawa', color: '#123456' }, { tags, entries, storage, retagStoredRecords });
    expect(result.tags).toEqual(tags.map((t) => (t === kawa ? { name: 'Kawa', color: '#123456' } : t)));
    expect(result.entries).toBe(entries);
    expect(JSON.stringify(result.entries)).toBe(snapshot);
    expect(result.categories).toBeUndefined();
    expect(storage.getItem('kstv.categories')).toBe(storedBefore);
    expect(retagStoredRecords).not.toHaveBeenCalled();
  });
});
