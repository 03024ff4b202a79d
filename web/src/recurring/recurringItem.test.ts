import { afterEach, describe, expect, it } from 'vitest';
import { TestStorage } from '../foundation/testStorage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { retagStoredRecurringItems } from './recurringItem';

afterEach(() => resetWriteGuard());

const items = [{ id: 1, name: 'Kawiarnia', tag: 'KAWA' }, { id: 2, name: 'Czynsz', tag: 'Dom' }, { id: 3, name: 'Bez' }, null];

describe('retagStoredRecurringItems', () => {
  it.each([
    ['renames a matching tag under Polish lower-casing', 'Herbata', ['Herbata', 'Dom', undefined]],
    ['removes a matching tag', null, [undefined, 'Dom', undefined]],
  ])('%s', (_label, replacement, tags) => {
    const storage = new TestStorage({ [RECURRING_ITEMS_KEY]: JSON.stringify(items) });
    expect(retagStoredRecurringItems('kawa', replacement, storage)).toBe(true);
    const stored = storage.json(RECURRING_ITEMS_KEY) as ({ tag?: string } | null)[];
    expect(stored.slice(0, 3).map((i) => i?.tag)).toEqual(tags);
    expect(stored[3]).toBeNull();
  });

  it.each([
    ['absent', undefined],
    ['unreadable', '[{"id":1'],
    ['without the tag', JSON.stringify([{ id: 2, tag: 'Dom' }])],
  ])('writes nothing when the stored list is %s', (_label, text) => {
    const storage = new TestStorage(text === undefined ? {} : { [RECURRING_ITEMS_KEY]: text });
    retagStoredRecurringItems('kawa', null, storage);
    expect(storage.writes).toBe(0);
    expect(storage.getItem(RECURRING_ITEMS_KEY)).toBe(text ?? null);
  });

  it('reports a refused write', () => {
    const storage = new TestStorage({ [RECURRING_ITEMS_KEY]: JSON.stringify(items) });
    storage.refuseFrom = 1;
    expect(retagStoredRecurringItems('kawa', null, storage)).toBe(false);
  });
});
