import { describe, expect, it } from 'vitest';
import { MemoryStore } from './rawStore';
import { applyMakingRoom, hasFreeRoom, setMakingRoom, FREE_ROOM_PROBE_KEY, FREE_ROOM_PROBE_CHARS } from './yieldingWrites';

const P = 'kstv.backup.store.';
const point = (stamp: string, kind: string) => `${P}${stamp}.${kind}.account-default`;

function full(extra: Record<string, string> = {}): MemoryStore {
  const store = new MemoryStore({
    [point('20200101000000', 'manual')]: 'm'.repeat(1000),
    [point('20210101000000', 'daily')]: 'd'.repeat(1000),
    [point('20220101000000', 'preimport')]: 'p'.repeat(1000),
    [point('20230101000000', 'onchange')]: 'o'.repeat(1000),
    '__kestavo_account__:default:kstv.txs': '[]',
    ...extra,
  });
  store.quotaBytes = store.usedBytes();
  return store;
}

describe('writes that make room from automatic restore points', () => {
  it('remove the oldest automatic points one by one until the write fits', () => {
    const store = full();
    const removed = setMakingRoom(store, '__kestavo_account__:default:kstv.txs', 'x'.repeat(1500));
    expect(removed.map((p) => p.key)).toEqual([point('20210101000000', 'daily'), point('20220101000000', 'preimport')]);
    expect(store.get(point('20230101000000', 'onchange'))).not.toBeNull();
  });

  it('never remove manual or spared points; a write that does not fit without the others leaves every point stored', () => {
    const store = full();
    const before = store.snapshot().sort();
    const spared = new Set([point('20220101000000', 'preimport')]);
    const removedWhileTrying: string[] = [];
    const remove = store.remove.bind(store);
    store.remove = (key) => {
      removedWhileTrying.push(key);
      remove(key);
    };
    expect(() => setMakingRoom(store, '__kestavo_account__:default:kstv.txs', 'x'.repeat(5000), spared)).toThrow(/quota/);
    expect(removedWhileTrying.sort()).toEqual([point('20210101000000', 'daily'), point('20230101000000', 'onchange')]);
    expect(store.snapshot().sort()).toEqual(before);
  });

  it('do not swallow errors that are not about space', () => {
    const store = full();
    store.set = () => {
      throw new TypeError('broken');
    };
    expect(() => setMakingRoom(store, 'k', 'v')).toThrow('broken');
    expect(store.keys()).toHaveLength(5);
  });

  it('an all-or-nothing change that does not fit puts back the user data and the points freed for it', () => {
    const store = full({ '__kestavo_account__:default:kstv.tags': '[1]', '__kestavo_account__:default:kstv.goals': 'g'.repeat(1200) });
    const before = store.snapshot().sort();
    // the first write fits once two points are gone, the second one never does
    const result = applyMakingRoom(store, [
      ['__kestavo_account__:default:kstv.tags', null],
      ['__kestavo_account__:default:kstv.goals', 'g'.repeat(2800)],
      ['__kestavo_account__:default:kstv.txs', 'x'.repeat(10_000)],
    ]);
    expect(result.ok).toBe(false);
    expect(store.snapshot().sort()).toEqual(before);
  });
});

describe('the free-room probe', () => {
  it('fits only with 512 KiB free and leaves nothing behind', () => {
    const store = new MemoryStore({}, 2 * FREE_ROOM_PROBE_CHARS + FREE_ROOM_PROBE_KEY.length);
    expect(hasFreeRoom(store)).toBe(true);
    expect(store.keys()).toEqual([]);
    store.set('a', 'b');
    expect(hasFreeRoom(store)).toBe(false);
    expect(store.keys()).toEqual(['a']);
  });
});
