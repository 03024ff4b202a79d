// A list written after the frame must never be missed or overtaken: whatever could see the key
// or land before its write makes the write first.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emitAppEvent } from './events';
import { flushPendingWrites, hasPendingWrites } from './pendingWrites';
import { installAccountStorage, rawGetItem, rawKeys, rawSetItem, uninstallAccountStorage } from './storage';
import { createStoredList } from './storedList';
import { resetWriteGuard } from './writeGuard';

const KEY = 'kstv.txs';
const STORED = '__kestavo_account__:default:kstv.txs';

function entriesList() {
  return createStoredList<{ id: number }[]>({ key: KEY, parse: (items) => (items ?? []) as { id: number }[], fallback: () => [] });
}

/** A list that was read, then changed: its write waits for the frame. */
function changed(refused = vi.fn()) {
  const list = entriesList();
  const read = list.load();
  list.saveAfterFrame([{ id: 2 }, ...read], refused);
  return { list, refused };
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  installAccountStorage(new Date(Date.UTC(2026, 2, 1)));
  localStorage.setItem(KEY, '[{"id":1}]');
  resetWriteGuard();
});
afterEach(() => {
  flushPendingWrites();
  uninstallAccountStorage();
  resetWriteGuard();
  vi.useRealTimers();
});

describe('a list written after the frame', () => {
  it('waits for the frame, then is stored', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    changed();
    expect(setItem).not.toHaveBeenCalled();
    expect(hasPendingWrites()).toBe(true);
    vi.advanceTimersByTime(300);
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(hasPendingWrites()).toBe(false);
    expect(rawGetItem(STORED)).toBe('[{"id":2},{"id":1}]');
  });

  it.each<[string, () => unknown]>([
    ['a scoped read of its key', () => localStorage.getItem(KEY)],
    ['a raw read of its key', () => rawGetItem(STORED)],
    ['a write of another key', () => localStorage.setItem('kstv.goals', '[]')],
    ['a raw write of another key', () => rawSetItem('kstv.backup.lastStamp', '1')],
    ['a removal', () => localStorage.removeItem('kstv.goals')],
    ['a walk over the keys', () => rawKeys()],
    ['an event of the application', () => emitAppEvent('goals_sync')],
    ['the page being hidden', () => window.dispatchEvent(new Event('pagehide'))],
  ])('is stored before %s', (_name, access) => {
    changed();
    let seenDuring: string | null = null;
    const listener = () => {
      seenDuring = rawGetItem(STORED);
    };
    window.addEventListener('goals_sync', listener);
    access();
    window.removeEventListener('goals_sync', listener);
    expect(rawGetItem(STORED)).toBe('[{"id":2},{"id":1}]');
    if (seenDuring !== null) expect(seenDuring).toBe('[{"id":2},{"id":1}]');
  });

  it('waits on through reads of other keys', () => {
    changed();
    localStorage.getItem('kstv.goals');
    rawGetItem('kstv.activeAccount');
    rawGetItem('__kestavo_account__:default:kstv.goals');
    expect(hasPendingWrites()).toBe(true);
  });

  it('a second change before the frame replaces the first: one write of the latest list', () => {
    const { list } = changed();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    list.saveAfterFrame([{ id: 3 }, { id: 2 }, { id: 1 }], vi.fn());
    expect(setItem).not.toHaveBeenCalled();
    flushPendingWrites();
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(rawGetItem(STORED)).toBe('[{"id":3},{"id":2},{"id":1}]');
  });

  it('builds its text with the write, once for several changes before the frame', () => {
    const stringify = vi.fn((value: { id: number }[]) => JSON.stringify(value));
    const list = createStoredList<{ id: number }[]>({ key: KEY, parse: (items) => (items ?? []) as { id: number }[], fallback: () => [], stringify });
    const read = list.load();
    list.saveAfterFrame([{ id: 2 }, ...read], vi.fn());
    const latest = [{ id: 3 }, { id: 2 }, ...read];
    list.saveAfterFrame(latest, vi.fn());
    expect(stringify).not.toHaveBeenCalled();
    vi.advanceTimersByTime(300);
    expect(stringify.mock.calls).toEqual([[latest]]);
    expect(rawGetItem(STORED)).toBe('[{"id":3},{"id":2},{"id":1}]');
  });

  it('refused, hands back the list storage still holds and is asked again with the next change', () => {
    const { list, refused } = changed();
    const quota = new DOMException('full', 'QuotaExceededError');
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw quota;
    });
    flushPendingWrites();
    expect(refused).toHaveBeenCalledWith([{ id: 1 }]);
    expect(list.needsRetry()).toBe(true);
    setItem.mockRestore();
    list.saveAfterFrame([{ id: 1 }], vi.fn());
    flushPendingWrites();
    expect(list.needsRetry()).toBe(false);
    expect(rawGetItem(STORED)).toBe('[{"id":1}]');
  });

  it.each([
    ['the list another part stored meanwhile', '[{"id":50},{"id":1}]', [[{ id: 50 }, { id: 1 }]]],
    ['nothing when that text cannot be read', '{"broken', []],
  ] as const)('refused, hands back what storage holds at that moment: %s', (_name, storedMeanwhile, handedBack) => {
    const list = entriesList();
    list.load();
    // Another part (a transfer, a booking) writes the key on its own path; its list is shown
    // and its write-back waits for the frame, then a change replaces that write.
    rawSetItem(STORED, storedMeanwhile);
    const calls: string[] = [];
    const refused = (tag: string) => (value: { id: number }[]) => calls.push(`${tag} ${JSON.stringify(value)}`);
    list.saveAfterFrame([{ id: 50 }, { id: 1 }], refused('taken'));
    list.saveAfterFrame([{ id: 9 }, { id: 50 }, { id: 1 }], refused('added'));
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    flushPendingWrites();
    setItem.mockRestore();
    // Every change the refused write carried is told, the latest first.
    expect(calls).toEqual(handedBack.flatMap((v) => [`added ${JSON.stringify(v)}`, `taken ${JSON.stringify(v)}`]));
    expect(rawGetItem(STORED)).toBe(storedMeanwhile);
    // Unreadable text is set aside before the next write, never overwritten.
    expect(list.save([{ id: 9 }])).toBe(true);
    expect(rawGetItem(STORED)).toBe('[{"id":9}]');
    expect(rawGetItem(`${STORED}.unreadable`)).toBe(handedBack.length === 0 ? storedMeanwhile : null);
  });

  it('a write that lands tells none of the writes it replaced', () => {
    const first = vi.fn();
    const { list } = changed(first);
    const second = vi.fn();
    list.saveAfterFrame([{ id: 3 }, { id: 2 }, { id: 1 }], second);
    flushPendingWrites();
    expect(first).not.toHaveBeenCalled();
    expect(second).not.toHaveBeenCalled();
    expect(rawGetItem(STORED)).toBe('[{"id":3},{"id":2},{"id":1}]');
  });
});
