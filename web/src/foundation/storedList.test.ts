import { afterEach, describe, expect, it, vi } from 'vitest';
import { createRecordListWriter } from './recordListJson';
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

describe('a list written for the readers of a shared parse', () => {
  afterEach(() => vi.restoreAllMocks());
  const setUp = (initial: string) => {
    const storage = new TestStorage({ 'k.written': initial });
    const writer = createRecordListWriter();
    const list = createStoredList<object[]>({
      key: 'k.written',
      parse: (items) => (items ?? []) as object[],
      fallback: () => [],
      storage,
      stringify: writer,
      sharedParse: true,
      readsBack: writer.readsBack,
    });
    return { storage, list, loaded: list.load() };
  };

  it('is what the next reader of its text gets, with its very records and no parse', () => {
    const { storage, list, loaded } = setUp('[{"id":1}]');
    const added = { id: 2, desc: 'Żółć' };
    const next = [added, ...loaded];
    expect(list.save(next)).toBe(true);
    const parse = vi.spyOn(JSON, 'parse');
    const read = readStoredArray(storage, 'k.written', true);
    expect(parse).not.toHaveBeenCalled();
    expect(read.state === 'ok' && read.items).toEqual([{ id: 2, desc: 'Żółć' }, { id: 1 }]);
    expect(read.state === 'ok' && read.items[0]).toBe(added);
    // A copy: the holder's own array may still change.
    expect(read.state === 'ok' && read.items).not.toBe(next);
    expect(parseSharedStoredText('k.written', storage.getItem('k.written') as string)).toEqual(JSON.parse(storage.getItem('k.written') as string));
  });

  it.each<[string, (storage: TestStorage) => void, object]>([
    ['a refused write', (s) => s.refused.add(s.writes + 1), { id: 3 }],
    ['a record that does not read back as itself', () => {}, { id: 3, amount: NaN }],
    ['another writer after it', (s) => queueMicrotask(() => s.setItem('k.written', '[{"id":4}]')), { id: 3 }],
  ])('is not handed out after %s: the reader parses what storage holds', async (_name, before, record) => {
    const { storage, list, loaded } = setUp('[{"id":1}]');
    before(storage);
    list.save([record, ...loaded]);
    await Promise.resolve();
    const read = readStoredArray(storage, 'k.written', true);
    expect(read.state === 'ok' && read.items).toEqual(JSON.parse(storage.getItem('k.written') as string));
    expect(read.state === 'ok' && read.items[0]).not.toBe(record);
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

describe('writing back the list just read', () => {
  const normalise = (items: unknown[] | undefined) =>
    (items ?? []).map((item) => (typeof item === 'object' && item !== null && 'old' in item ? { renamed: true } : item));
  const setUp = (text: string) => {
    const storage = new TestStorage({ 'k.list': text });
    const stringify = vi.fn((value: unknown[]) => JSON.stringify(value));
    const list = createStoredList<unknown[]>({ key: 'k.list', parse: normalise, fallback: () => [], storage, stringify });
    return { storage, stringify, list };
  };

  it('is skipped without building the text while the key holds the text it was read from', () => {
    // Spaced text: the list is what it holds, so nothing is rewritten.
    const { storage, stringify, list } = setUp('[{"id":1}, {"id":2}]');
    expect(list.save(list.load())).toBe(true);
    expect(list.save(list.reload() as unknown[])).toBe(true);
    expect([storage.writes, stringify.mock.calls.length, list.needsRetry()]).toEqual([0, 0, false]);
  });

  it('writes the list when another writer changed the key after the read, or parsing changed an element', () => {
    const changedKey = setUp('[{"id":1}]');
    const read = changedKey.list.load();
    changedKey.storage.setItem('k.list', '[{"id":9}]');
    expect(changedKey.list.save(read)).toBe(true);
    expect(changedKey.storage.getItem('k.list')).toBe('[{"id":1}]');

    const normalised = setUp('[{"id":1},{"old":1}]');
    expect(normalised.list.save(normalised.list.load())).toBe(true);
    expect([normalised.storage.writes, normalised.storage.getItem('k.list')]).toEqual([1, '[{"id":1},{"renamed":true}]']);

    // A copy of the read list is another list: written (as an identical text, skipped by the text check).
    const copied = setUp('[{"id":1}]');
    expect(copied.list.save([...copied.list.load()])).toBe(true);
    expect([copied.stringify.mock.calls.length, copied.storage.writes]).toEqual([1, 0]);

    // The very array read, changed in place, still holds a change: written.
    const inPlace = setUp('[{"id":1},{"id":2}]');
    const list = inPlace.list.load();
    list.push({ id: 3 });
    expect(inPlace.list.save(list)).toBe(true);
    list[0] = { id: 7 };
    expect(inPlace.list.save(list)).toBe(true);
    expect(inPlace.storage.getItem('k.list')).toBe('[{"id":7},{"id":2},{"id":3}]');
  });

  it('a missing key, an unreadable text or a refused write is never taken as written', () => {
    const missing = new TestStorage();
    const fromNothing = createStoredList<unknown[]>({ key: 'k.none', parse: normalise, fallback: () => [], storage: missing });
    expect(fromNothing.save(fromNothing.load())).toBe(true);
    expect(missing.getItem('k.none')).toBe('[]');

    const { storage, list } = setUp('[1');
    const fallback = list.load();
    storage.refused.add(1);
    expect(list.save([...fallback, 5])).toBe(false);
    expect([storage.getItem('k.list'), list.needsRetry()]).toEqual(['[1', true]);
    expect(list.save([...fallback, 5])).toBe(true);
    expect([storage.getItem('k.list.unreadable'), storage.getItem('k.list')]).toEqual(['[1', '[5]']);
  });
});

describe('a text builder that keeps what it built', () => {
  afterEach(() => vi.useRealTimers());

  it('builds the skipped list once the frame has been drawn, the last of several skips only', () => {
    vi.useFakeTimers();
    const storage = new TestStorage({ 'k.list': '[1,2]' });
    const stringify = vi.fn((value: unknown[]) => JSON.stringify(value));
    const list = createStoredList<unknown[]>({ key: 'k.list', parse: (items) => items ?? [], fallback: () => [], storage, stringify, stringifyAhead: true });
    list.save(list.load());
    const last = list.reload() as unknown[];
    list.save(last);
    expect(stringify).not.toHaveBeenCalled();
    vi.advanceTimersByTime(300);
    expect(stringify.mock.calls).toEqual([[last]]);
    expect(storage.writes).toBe(0);
  });
});
