import { afterEach, describe, expect, it, vi } from 'vitest';
import { createStoredList, parseSharedStoredText, readStoredArray } from './storedList';
import { TestStorage } from './testStorage';

describe('a stored text parsed once for all its readers', () => {
  afterEach(() => vi.restoreAllMocks());

  it('hands the same text the same value, and any other text its own', () => {
    const first = parseSharedStoredText('k.shared', '[{"id":1}]');
    expect(parseSharedStoredText('k.shared', '[{"id":1}]')).toBe(first);
    expect(parseSharedStoredText('k.shared', '[{"id":2}]')).toEqual([{ id: 2 }]);
    expect(parseSharedStoredText('k.other', '[{"id":2}]')).toEqual([{ id: 2 }]);
    expect(parseSharedStoredText('k.shared', '[{"id":1}]')).toEqual([{ id: 1 }]);
  });

  it('a text that is not JSON fails as JSON.parse does and leaves the last good parse of the key', () => {
    const good = parseSharedStoredText('k.bad', '[1]');
    expect(() => parseSharedStoredText('k.bad', '[1')).toThrow(SyntaxError);
    expect(parseSharedStoredText('k.bad', '[1]')).toBe(good);
  });

  it('a list reading with a shared parse reads the text once for every reader; a plain one parses again', () => {
    const storage = new TestStorage({ 'k.list': '[{"id":1},{"id":2}]' });
    const parse = vi.spyOn(JSON, 'parse');
    const list = createStoredList({ key: 'k.list', parse: (items) => items ?? [], fallback: () => [], storage, sharedParse: true });
    list.load();
    list.reload();
    readStoredArray(storage, 'k.list', true);
    expect(parse).toHaveBeenCalledTimes(1);
    readStoredArray(storage, 'k.list');
    expect(parse).toHaveBeenCalledTimes(2);
    storage.setItem('k.list', '{"not":"a list"}');
    expect(list.reload()).toBeNull();
  });
});

describe('writing a list back', () => {
  it('skips a write of the text the key holds, and writes once another writer has changed it', () => {
    const storage = new TestStorage({ 'k.same': '[1,2]' });
    const list = createStoredList<unknown[]>({ key: 'k.same', parse: (items) => items ?? [], fallback: () => [], storage });
    // the first write-back after a read: the refusal of a write would not even be reached
    storage.refused.add(1);
    expect(list.save(list.load())).toBe(true);
    expect([storage.writes, list.needsRetry()]).toEqual([0, false]);
    storage.refused.clear();
    expect(list.save([1, 2, 3])).toBe(true);
    expect(storage.writes).toBe(1);
    storage.setItem('k.same', '[9]');
    expect(list.save([1, 2, 3])).toBe(true);
    expect([storage.writes, storage.getItem('k.same')]).toEqual([3, '[1,2,3]']);
  });
});
