import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { isDailyDue, isMonthlyDue } from './backupPrefs';

// The daily test follows the local day and the monthly test the UTC month, also where the
// local day runs behind UTC. The zone is switched for this file only.
const previousTz = process.env.TZ;

beforeAll(() => {
  process.env.TZ = 'America/New_York';
});

afterAll(() => {
  process.env.TZ = previousTz;
});

describe('due tests west of UTC (America/New_York)', () => {
  it('really runs west of UTC', () => {
    expect(new Date(2026, 2, 1).getTimezoneOffset()).toBe(300);
  });

  it('daily: 20:00 and 23:00 local are one local day though UTC has moved on', () => {
    const evening = new Date(2026, 2, 9, 20, 0); // 01:00 UTC on the 10th
    expect(isDailyDue(evening.toISOString(), new Date(2026, 2, 9, 23, 0))).toBe(false);
    expect(isDailyDue(evening.toISOString(), new Date(2026, 2, 10, 0, 1))).toBe(true);
  });

  it('monthly: 20:00 local on 28 February is already March in UTC', () => {
    const february = '2026-02-10T10:00:00.000Z';
    expect(isMonthlyDue(february, new Date(2026, 1, 28, 18, 0))).toBe(false);
    expect(isMonthlyDue(february, new Date(2026, 1, 28, 20, 0))).toBe(true);
  });
});
