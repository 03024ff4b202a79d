import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DISK_FULL_MESSAGE, DiskFullError, isDiskRoomLow } from './diskRoom';
import { flushPendingWrites } from './pendingWrites';
import { inWriteScope, installAccountStorage, rawGetItem, rawSetItem, rawSetItemExact, registerSpaceMaker, uninstallAccountStorage } from './storage';
import { createStoredList } from './storedList';
import { announceLowDiskRoom, guardedWrite, onWriteRefused, resetWriteGuard } from './writeGuard';

type HostWindow = typeof globalThis & { __kestavoDiskRoom?: unknown };
const host = globalThis as HostWindow;

// What the host's script does at load and at each change of the room.
function hostSays(low: boolean): void {
  Object.defineProperty(host, '__kestavoDiskRoom', { value: Object.freeze({ low }), configurable: true, writable: false });
}

const TXS = '__kestavo_account__:default:kstv.txs';

let told: string[];

beforeEach(() => {
  uninstallAccountStorage();
  localStorage.clear();
  installAccountStorage(new Date('2025-03-01T09:30:00.000Z'));
  told = [];
  onWriteRefused((message) => told.push(message));
});

afterEach(() => {
  delete host.__kestavoDiskRoom;
  registerSpaceMaker(null);
  resetWriteGuard();
  uninstallAccountStorage();
  localStorage.clear();
});

describe('the host\'s word on the disk\'s room', () => {
  it.each([
    ['no value (a browser, the unit tests): room', undefined, false],
    ['null: room', null, false],
    ['room: room', { low: false }, false],
    ['a text in place of the flag: room', { low: 'true' }, false],
    ['no room: low', { low: true }, true],
  ])('%s', (_name, value, low) => {
    Object.defineProperty(host, '__kestavoDiskRoom', { value, configurable: true });
    expect(isDiskRoomLow()).toBe(low);
  });
});

describe('writes while the disk lacks room', () => {
  it.each([
    ['a scoped write', () => localStorage.setItem('kstv.txs', '[1]')],
    ['an unscoped write of the user data', () => rawSetItem(TXS, '[1]')],
    ['a restore point\'s own write', () => rawSetItemExact(TXS, '[1]')],
  ])('%s is refused before the storage takes it, and goes through once the host sees room again', (_name, write) => {
    rawSetItemExact(TXS, '[0]');
    hostSays(true);
    expect(write).toThrow(DiskFullError);
    expect(rawGetItem(TXS)).toBe('[0]');
    hostSays(false);
    write();
    expect(rawGetItem(TXS)).toBe('[1]');
  });

  it('a guarded write says why, once per burst, and no restore point gives way to it', () => {
    let madeRoom = 0;
    registerSpaceMaker({ makeRoom: () => (madeRoom++, null), holdsKeptPoints: () => true });
    hostSays(true);
    expect(guardedWrite('kstv.txs', '[1]')).toBe(false);
    expect(guardedWrite('kstv.tax.txs', '[]')).toBe(false);
    expect(told).toEqual([DISK_FULL_MESSAGE]);
    expect(madeRoom).toBe(0);
    expect(rawGetItem(TXS)).toBeNull();
  });

  it('the ledger\'s write after the frame is refused and hands back the list storage holds', () => {
    rawSetItemExact(TXS, '[{"id":1}]');
    const list = createStoredList<Array<{ id: number }>>({ key: 'kstv.txs', parse: (items) => (items ?? []) as Array<{ id: number }>, fallback: () => [] });
    const loaded = list.load();
    hostSays(true);
    const given: unknown[] = [];
    list.saveAfterFrame([{ id: 2 }, ...loaded], (stored) => given.push(stored));
    flushPendingWrites();
    expect(given).toEqual([[{ id: 1 }]]);
    expect(rawGetItem(TXS)).toBe('[{"id":1}]');
    expect(told).toEqual([DISK_FULL_MESSAGE]);
  });

  it('an operation refused part-way puts back what it wrote, though the disk now lacks room', () => {
    rawSetItemExact('kstv.accounts', 'before');
    const outcome = inWriteScope((scope) => {
      scope.set({ getItem: rawGetItem, setItem: rawSetItem }, 'kstv.accounts', 'after');
      hostSays(true);
      try {
        scope.set({ getItem: rawGetItem, setItem: rawSetItem }, TXS, '[1]');
        return 'written';
      } catch (error) {
        scope.rollBack();
        return error instanceof DiskFullError ? 'refused for the disk' : 'refused';
      }
    });
    expect(outcome).toBe('refused for the disk');
    expect(rawGetItem('kstv.accounts')).toBe('before');
    expect(rawGetItem(TXS)).toBeNull();
  });
});

describe('a start on a disk without room', () => {
  it('tells the user with the refusal\'s message; with room it says nothing', () => {
    announceLowDiskRoom();
    expect(told).toEqual([]);
    hostSays(true);
    announceLowDiskRoom();
    expect(told).toEqual([DISK_FULL_MESSAGE]);
  });

  it('says it once when a write of the same start is refused too', () => {
    hostSays(true);
    announceLowDiskRoom();
    expect(guardedWrite('kstv.txs', '[1]')).toBe(false);
    expect(told).toEqual([DISK_FULL_MESSAGE]);
  });
});
