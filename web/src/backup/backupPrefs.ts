// The automatic-backup settings and the tests that say whether a startup, daily or monthly
// restore point is due. Pure: every function takes the stored text and the time.


export interface BackupSettings {
  startup: boolean;
  onchange: boolean;
  preclear: boolean;
  preimport: boolean;
  daily: boolean;
  monthly: boolean;
  enabled: boolean;
}

export const DEFAULT_BACKUP_PREFS: Readonly<BackupSettings> = {
  startup: true,
  onchange: true,
  preclear: true,
  preimport: true,
  daily: false,
  monthly: false,
  enabled: true,
};

/** The defaults overlaid by the stored object's fields; the defaults alone when it cannot be read. */
export function readBackupPrefs(text: string | null): BackupSettings {
  if (!text) return { ...DEFAULT_BACKUP_PREFS };
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return { ...DEFAULT_BACKUP_PREFS };
    return { ...DEFAULT_BACKUP_PREFS, ...(parsed as Partial<BackupSettings>) };
  } catch {
    return { ...DEFAULT_BACKUP_PREFS };
  }
}

/** A flag is on when it reads as true. */
export function flagOn(value: unknown): boolean {
  return Boolean(value);
}

export const STARTUP_INTERVAL_HOURS = 24;

/** Due when no restore point of any kind was stored for `hours` (or the marker cannot be read). */
export function isStartupDue(lastStampText: string | null, now: Date, hours = STARTUP_INTERVAL_HOURS): boolean {
  if (lastStampText === null || lastStampText === '') return true;
  const stamp = Number(lastStampText);
  if (stamp === 0 || Number.isNaN(stamp)) return true;
  return (now.getTime() - stamp) / 3_600_000 >= hours;
}

function readTime(text: string | null): Date | null {
  if (text === null || text === '') return null;
  const d = new Date(text);
  return Number.isNaN(d.getTime()) ? null : d;
}

/** Due once per local calendar day. */
export function isDailyDue(lastDailyText: string | null, now: Date): boolean {
  const last = readTime(lastDailyText);
  if (!last) return true;
  return (
    last.getFullYear() !== now.getFullYear() || last.getMonth() !== now.getMonth() || last.getDate() !== now.getDate()
  );
}

/** Due once per UTC calendar month. */
export function isMonthlyDue(lastMonthlyText: string | null, now: Date): boolean {
  const last = readTime(lastMonthlyText);
  if (!last) return true;
  return last.getUTCFullYear() !== now.getUTCFullYear() || last.getUTCMonth() !== now.getUTCMonth();
}
