import { describe, expect, it } from 'vitest';
import {
  automaticPointsOldestFirst,
  backupStamp,
  keysBeyondRetention,
  makeRestorePointKey,
  normalizeBackupKind,
  parseRestorePointKey,
  sortBackupEntries,
  toBackupEntry,
} from './restorePointKeys';

const P = 'kstv.backup.store.';

describe('restore-point keys', () => {
  it('stamps the UTC time without milliseconds', () => {
    expect(backupStamp(new Date('2026-12-14T19:48:10.999Z'))).toBe('20261214194810');
    expect(makeRestorePointKey('20261214194810', 'onchange', 'default')).toBe(
      'kstv.backup.store.20261214194810.onchange.account-default',
    );
  });

  it.each([
    [`${P}20240131120000.startup.account-abc`, { stamp: '20240131120000', kind: 'startup', accountId: 'abc', copy: null, iso: '2024-01-31T12:00:00Z' }],
    [`${P}20240131120000.Daily.account-a_b-9.copy-12`, { kind: 'Daily', accountId: 'a_b-9', copy: 12 }],
    [`KSTV.BACKUP.STORE.20240131120000.manual.ACCOUNT-x`, { kind: 'manual', accountId: 'x' }],
  ])('reads %s', (key, expected) => {
    expect(parseRestorePointKey(key)).toMatchObject(expected);
  });

  it.each([
    `${P}2024013112000.daily.account-abc`, // thirteen digits
    `${P}20240131120000.daily.account-a b`, // space in the budget id
    `${P}20240131120000.daily.account-a.b`,
    `${P}20240131120000.da1ly.account-abc`,
    `${P}20240131120000.daily.account-abc.copy-`,
    `${P}20240131120000.daily.account-`,
    `${P}20240131120000.daily`,
  ])('does not read %s', (key) => {
    expect(parseRestorePointKey(key)).toBeNull();
  });

  it('turns unknown kind words into onchange', () => {
    expect(['manual', 'daily', 'Daily', 'weekly', undefined].map(normalizeBackupKind)).toEqual([
      'manual',
      'daily',
      'onchange',
      'onchange',
      'onchange',
    ]);
  });
});

function keys(kind: string, count: number, account = 'default', from = 1): string[] {
  return Array.from({ length: count }, (_, i) => `${P}2026010100${String(from + i).padStart(4, '0')}.${kind}.account-${account}`);
}

describe('thinning per kind', () => {
  it('the eleventh on-change point removes the oldest on-change point of any budget, and no other kind', () => {
    const onchange = [...keys('onchange', 5, 'a', 1), ...keys('onchange', 6, 'b', 6)];
    const others = [...keys('daily', 3), ...keys('manual', 3), ...keys('monthly', 3)];
    expect(keysBeyondRetention([...others, ...onchange])).toEqual([onchange[0]]);
  });

  it.each([
    ['onchange', 10],
    ['daily', 30],
    ['monthly', 12],
    ['startup', 50],
    ['manual', 50],
    ['preclear', 50],
    ['preimport', 50],
    ['Daily', 50], // another word: its own group of 50
    ['weekly', 50],
  ])('keeps the %s newest %i', (kind, kept) => {
    const all = keys(kind, kept + 2);
    expect(keysBeyondRetention(all.reverse()).sort()).toEqual(all.sort().slice(0, 2));
  });

  it('counts an unreadable key as the oldest on-change point', () => {
    const odd = `${P}20260101.broken`;
    const onchange = keys('onchange', 10);
    expect(keysBeyondRetention([...onchange, odd])).toEqual([odd]);
  });

  it('a point older than the kept ones is removed at once (clock set back)', () => {
    const kept = keys('onchange', 10, 'x', 100);
    const older = `${P}20250101000000.onchange.account-x`;
    expect(keysBeyondRetention([...kept, older])).toEqual([older]);
  });
});

describe('points that give way to the user data', () => {
  it('lists automatic points of every kind and budget oldest first, never manual or spared ones', () => {
    const manual = `${P}20200101000000.manual.account-a`;
    const spared = `${P}20200101000001.preimport.account-a`;
    const daily = `${P}20230101000000.daily.account-b`;
    const onchange = `${P}20240101000000.onchange.account-a`;
    const broken = `${P}junk`;
    const order = automaticPointsOldestFirst(
      [onchange, manual, 'kstv.txs', daily, spared, broken, `${P}20210101000000.MANUAL.account-a`],
      new Set([spared]),
    );
    expect(order).toEqual([broken, daily, onchange]);
  });
});

describe('listed restore points', () => {
  it('names a point by stamp, kind, budget and copy; shows it without the budget', () => {
    const entry = toBackupEntry(`${P}20240131120000.daily.account-b2.copy-1`, 'x'.repeat(2150));
    expect(entry).toEqual({
      kind: 'daily',
      key: `${P}20240131120000.daily.account-b2.copy-1`,
      size: 2150,
      date: '2024-01-31T12:00:00Z',
      name: 'kstv-auto-20240131120000-daily-account-b2-copy-1.json',
      displayName: 'kstv-auto-20240131120000-daily.json',
    });
    expect(toBackupEntry(`${P}20240131120000.daily.account-b2`, null)?.size).toBe(0);
    expect(toBackupEntry(`${P}bad`, '{}')).toBeNull();
  });

  it('sorts newest first, kinds reverse-alphabetically within a stamp, a plain key before its copies', () => {
    const list = [
      `${P}20240101000000.daily.account-a`,
      `${P}20240102000000.daily.account-a.copy-1`,
      `${P}20240102000000.daily.account-a`,
      `${P}20240102000000.startup.account-a`,
    ].map((k) => toBackupEntry(k, '')!);
    expect(sortBackupEntries(list).map((e) => e.name)).toEqual([
      'kstv-auto-20240102000000-startup-account-a.json',
      'kstv-auto-20240102000000-daily-account-a.json',
      'kstv-auto-20240102000000-daily-account-a-copy-1.json',
      'kstv-auto-20240101000000-daily-account-a.json',
    ]);
  });
});
