import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installAccountStorage, rawGetItem, rawRemoveItem, rawSetItem, rawSetItemExact, registerSpaceMaker, uninstallAccountStorage } from './storage';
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
