import { describe, expect, it } from 'vitest';
import { DEFAULT_BACKUP_PREFS, isDailyDue, isMonthlyDue, isStartupDue, readBackupPrefs } from './backupPrefs';

// Runs in Europe/Warsaw (ahead of UTC); backupPrefs.westOfUtc.test.ts covers a zone behind it.

describe('backup settings', () => {
  it.each([
    [null, DEFAULT_BACKUP_PREFS],
    ['', DEFAULT_BACKUP_PREFS],
    ['not json', DEFAULT_BACKUP_PREFS],
    ['[1]', DEFAULT_BACKUP_PREFS],
    ['{"daily":true}', { ...DEFAULT_BACKUP_PREFS, daily: true }],
    ['{"enabled":false,"startup":false}', { ...DEFAULT_BACKUP_PREFS, enabled: false, startup: false }],
  ])('reads %s', (text, expected) => {
    expect(readBackupPrefs(text)).toEqual(expected);
  });

  it('keeps the field order of the defaults when written back', () => {
    expect(JSON.stringify(readBackupPrefs('{"monthly":true,"startup":false}'))).toBe(
      '{"startup":false,"onchange":true,"preclear":true,"preimport":true,"daily":false,"monthly":true,"enabled":true}',
    );
  });
});

describe('startup due test', () => {
  const now = new Date('2026-03-10T12:00:00Z');
  const h = 3_600_000;
  it.each([
    [null, true],
    ['', true],
    ['0', true],
    ['abc', true],
    [String(now.getTime() - 24 * h), true],
    [String(now.getTime() - 24 * h + 1), false],
    [String(now.getTime() + 5 * h), false], // a stamp in the future keeps it off
  ])('marker %s → %s', (marker, due) => {
    expect(isStartupDue(marker, now)).toBe(due);
  });

  it('a future stamp becomes due 24 hours after that time', () => {
    const future = now.getTime() + 5 * h;
    expect(isStartupDue(String(future), new Date(future + 24 * h))).toBe(true);
  });
});

describe('daily and monthly due tests in a zone ahead of UTC', () => {
  it('daily is per local day: a point at 23:59 local is due again a minute later', () => {
    const last = new Date(2026, 2, 9, 23, 59).toISOString();
    expect(isDailyDue(last, new Date(2026, 2, 9, 23, 59, 59))).toBe(false);
    expect(isDailyDue(last, new Date(2026, 2, 10, 0, 0))).toBe(true);
  });

  it('monthly is per UTC month: at 00:30 local on 1 March a February point is not yet due', () => {
    const february = '2026-02-10T10:00:00.000Z';
    const localHalfPastMidnight = new Date(2026, 2, 1, 0, 30); // 23:30 UTC on 28 February
    expect(localHalfPastMidnight.getUTCMonth()).toBe(1);
    expect(isMonthlyDue(february, localHalfPastMidnight)).toBe(false);
    expect(isMonthlyDue(february, new Date('2026-03-01T00:00:00Z'))).toBe(true);
  });

  it.each([null, '', 'yesterday'])('an unreadable marker %s is due', (marker) => {
    expect(isDailyDue(marker, new Date())).toBe(true);
    expect(isMonthlyDue(marker, new Date())).toBe(true);
  });

  it('a point of the same month of another year is due', () => {
    expect(isMonthlyDue('2025-03-05T00:00:00.000Z', new Date('2026-03-20T00:00:00Z'))).toBe(true);
  });
});
