import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { inWriteScope, installAccountStorage, rawGetItem, rawRemoveItem, rawSetItem, rawSetItemExact, registerSpaceMaker, uninstallAccountStorage, writeMakingRoom, type UndoableStorage } from './storage';
import { TestStorage } from './testStorage';
import { guardedWrite, onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from './writeGuard';

// jsdom's storage holds 5,000,000 code units; one copy fills nearly all of it.
const COPY = 'kstv.backup.store.20200101000000.onchange.account-default';

function fillWithCopy(chars = 4_990_000): void {
  rawSetItemExact(COPY, 'x'.repeat(chars));
}

/** Frees room by removing the copy, once, and can write it back; counts its calls. */
function copyRemover() {
  const maker = { calls: 0 };
  registerSpaceMaker({
    makeRoom: () => {
      maker.calls += 1;
      const text = rawGetItem(COPY);
      if (text === null) return null;
      rawRemoveItem(COPY);
      return () => rawSetItemExact(COPY, text);
    },
    holdsKeptPoints: () => false,
  });
  return maker;
}

beforeEach(() => {
  uninstallAccountStorage();
  localStorage.clear();
  installAccountStorage(new Date('2025-03-01T09:30:00.000Z'));
});

afterEach(() => {
  registerSpaceMaker(null);
  resetWriteGuard();
  uninstallAccountStorage();
  localStorage.clear();
});

describe('writes of the user data make room from restore points', () => {
  it('a scoped write and a raw write refused for space free room and go through', () => {
    fillWithCopy();
    const maker = copyRemover();
    localStorage.setItem('kstv.txs', 'y'.repeat(20_000));
    expect(rawGetItem('__kestavo_account__:default:kstv.txs')).toHaveLength(20_000);
    expect(maker.calls).toBe(1);
    fillWithCopy(4_970_000);
    expect(() => rawSetItemExact('kstv.accounts', 'z'.repeat(20_000))).toThrow(); // restore points' own writes never do
    rawSetItem('kstv.accounts', 'z'.repeat(20_000));
    expect(rawGetItem(COPY)).toBeNull();
  });

  it('a write that does not fit even without the copy leaves the copy stored; the guard tells the user once', () => {
    fillWithCopy();
    const maker = copyRemover();
    const told: string[] = [];
    onWriteRefused((message) => told.push(message));
    expect(guardedWrite('kstv.txs', 'y'.repeat(5_000_000))).toBe(false);
    expect(maker.calls).toBeGreaterThanOrEqual(2);
    expect(told).toEqual([WRITE_REFUSED_MESSAGE]);
    expect(rawGetItem(COPY)).toHaveLength(4_990_000);
    expect(() => rawSetItem('kstv.accounts', 'z'.repeat(5_000_000))).toThrow();
    expect(rawGetItem(COPY)).toHaveLength(4_990_000);
  });

  it('the guard retries its own storage after room was made; other errors are not retried', () => {
    const storage = new TestStorage();
    storage.refused.add(1);
    const maker = { calls: 0 };
    registerSpaceMaker({ makeRoom: () => (++maker.calls === 1 ? () => {} : null), holdsKeptPoints: () => false });
    expect(guardedWrite('k', 'v', storage)).toBe(true);
    expect(storage.getItem('k')).toBe('v');
    const broken = { setItem: () => { throw new TypeError('broken'); } };
    expect(guardedWrite('k', 'v', broken)).toBe(false);
    expect(maker.calls).toBe(1);
  });
});

describe('the message of a refused write', () => {
  it.each([
    ['restore points no write may remove are stored', true, new DOMException('full', 'QuotaExceededError'), 'Nie udało się zapisać zmian: brak miejsca na dane aplikacji. Usuń kopie zapasowe w widoku „Kopie zapasowe”, aby zwolnić miejsce.'],
    ['only points that gave way are stored', false, new DOMException('full', 'QuotaExceededError'), WRITE_REFUSED_MESSAGE],
    ['the storage failed for another reason', true, new TypeError('broken'), WRITE_REFUSED_MESSAGE],
  ])('%s', (_case, kept, error, message) => {
    registerSpaceMaker({ makeRoom: () => null, holdsKeptPoints: () => kept });
    const told: string[] = [];
    onWriteRefused((text) => told.push(text));
    const storage = {
      setItem: () => {
        throw error;
      },
    };
    expect(guardedWrite('kstv.txs', '[]', storage)).toBe(false);
    expect(told).toEqual([message]);
  });
});

describe('a write scope', () => {
  // Points in memory that give way one at a time; a storage whose listed keys are refused once
  // for room, so each of their writes takes a point.
  function rig() {
    const points = new Map([
      ['p1', 'a'],
      ['p2', 'b'],
      ['p3', 'c'],
    ]);
    registerSpaceMaker({
      makeRoom: () => {
        const first = [...points][0];
        if (!first) return null;
        points.delete(first[0]);
        return () => void points.set(...first);
      },
      holdsKeptPoints: () => false,
    });
    const data = new Map([['kept', 'old']]);
    const tight = new Set(['x', 'y', 'kept']);
    const storage: UndoableStorage = {
      getItem: (key) => data.get(key) ?? null,
      setItem: (key, value) =>
        writeMakingRoom(() => {
          if (tight.delete(key)) throw new DOMException('full', 'QuotaExceededError');
          data.set(key, value);
        }),
      removeItem: (key) => void data.delete(key),
    };
    const state = () => ({ data: Object.fromEntries(data), points: [...points.keys()].sort() });
    return { storage, state };
  }

  it('rolled back, puts back the writes of an inner scope that went through and the room every write took', () => {
    const { storage, state } = rig();
    const before = state();
    inWriteScope((outer) => {
      inWriteScope((inner) => inner.set(storage, 'x', '1'));
      outer.set(storage, 'kept', 'new');
      outer.set(storage, 'y', '2');
      expect(state().points).toEqual([]);
      outer.rollBack();
    });
    expect(state()).toEqual(before);
  });

  it('an operation that ends with an error is rolled back, and the error reaches the caller', () => {
    const { storage, state } = rig();
    const before = state();
    expect(() =>
      inWriteScope((scope) => {
        scope.set(storage, 'x', '1');
        throw new Error('przerwane');
      }),
    ).toThrow('przerwane');
    expect(state()).toEqual(before);
  });

  it('a scope that goes through keeps its writes and the room they took', () => {
    const { storage, state } = rig();
    inWriteScope((scope) => scope.set(storage, 'x', '1'));
    expect(state()).toEqual({ data: { kept: 'old', x: '1' }, points: ['p2', 'p3'] });
  });
});
