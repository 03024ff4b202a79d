// Restore-point keys: how a restore point is named in storage, how long each kind is kept, and
// which points go first when storage runs short.

import { BACKUP_STORE_PREFIX } from '../foundation/storageKeys';

export const RESTORE_POINT_PREFIX = BACKUP_STORE_PREFIX;

export const BACKUP_KINDS = ['onchange', 'daily', 'monthly', 'startup', 'manual', 'preclear', 'preimport'] as const;
export type BackupKind = (typeof BACKUP_KINDS)[number];

/** How many restore points of each kind are kept, counted over all budgets together. */
export const BACKUP_RETENTION: Readonly<Record<BackupKind, number>> = {
  onchange: 10,
  daily: 30,
  monthly: 12,
  startup: 50,
  manual: 50,
  preclear: 50,
  preimport: 50,
};

/** Kind words found in stored keys that are not ours (other capitals included). */
export const OTHER_KIND_RETENTION = 50;

export function isBackupKind(word: unknown): word is BackupKind {
  return typeof word === 'string' && (BACKUP_KINDS as readonly string[]).includes(word);
}

export function normalizeBackupKind(word: unknown): BackupKind {
  return isBackupKind(word) ? word : 'onchange';
}

export function retentionOf(kindWord: string): number {
  return isBackupKind(kindWord) ? BACKUP_RETENTION[kindWord] : OTHER_KIND_RETENTION;
}

/** The UTC time as YYYYMMDDhhmmss (milliseconds dropped). */
export function backupStamp(now: Date): string {
  return now.toISOString().replace(/[-:T.Z]/g, '').slice(0, 14);
}

export function makeRestorePointKey(stamp: string, kind: BackupKind, accountId: string): string {
  return `${RESTORE_POINT_PREFIX}${stamp}.${kind}.account-${accountId}`;
}

export interface ParsedRestorePointKey {
  stamp: string;
  /** The kind word as the key writes it. */
  kind: string;
  accountId: string;
  copy: number | null;
  /** The stamp as YYYY-MM-DDThh:mm:ssZ. */
  iso: string;
}

const KEY_PATTERN = /^kstv\.backup\.store\.(\d{14})\.([a-z]+)\.account-([a-z0-9_-]+)(?:\.copy-(\d+))?$/i;

export function parseRestorePointKey(key: string): ParsedRestorePointKey | null {
  const m = KEY_PATTERN.exec(key);
  if (!m) return null;
  const s = m[1];
  return {
    stamp: s,
    kind: m[2],
    accountId: m[3],
    copy: m[4] === undefined ? null : Number(m[4]),
    iso: `${s.slice(0, 4)}-${s.slice(4, 6)}-${s.slice(6, 8)}T${s.slice(8, 10)}:${s.slice(10, 12)}:${s.slice(12, 14)}Z`,
  };
}

export function isRestorePointKey(key: string): boolean {
  return key.startsWith(RESTORE_POINT_PREFIX);
}

/** Stamp and kind as the thinning reads them: an unreadable key counts as the oldest on-change point. */
function thinningView(key: string): { stamp: string; kind: string } {
  const parsed = parseRestorePointKey(key);
  return parsed ? { stamp: parsed.stamp, kind: parsed.kind } : { stamp: '0', kind: 'onchange' };
}

/** Newest first by stamp (as text); equal stamps keep the given order. */
function byStampNewestFirst(keys: readonly string[]): Array<{ key: string; stamp: string; kind: string }> {
  return keys
    .map((key) => ({ key, ...thinningView(key) }))
    .sort((a, b) => (a.stamp < b.stamp ? 1 : a.stamp > b.stamp ? -1 : 0));
}

/** The restore-point keys that the per-kind retention removes. */
export function keysBeyondRetention(keys: readonly string[]): string[] {
  const seen = new Map<string, number>();
  const beyond: string[] = [];
  for (const { key, kind } of byStampNewestFirst(keys.filter(isRestorePointKey))) {
    const count = (seen.get(kind) ?? 0) + 1;
    seen.set(kind, count);
    if (count > retentionOf(kind)) beyond.push(key);
  }
  return beyond;
}

/** Manual points are the user's own; every other kind may give way to the user's data. */
export function isAutomaticRestorePointKey(key: string): boolean {
  if (!isRestorePointKey(key)) return false;
  return thinningView(key).kind.toLowerCase() !== 'manual';
}

/**
 * The automatic restore points that may give way when storage is short, oldest first (any
 * kind, any budget); `spared` are kept whatever their age.
 */
export function automaticPointsOldestFirst(keys: readonly string[], spared: ReadonlySet<string> = new Set()): string[] {
  return byStampNewestFirst(keys.filter((k) => isAutomaticRestorePointKey(k) && !spared.has(k)))
    .reverse()
    .map((p) => p.key);
}

/** One listed restore point. */
export interface BackupEntry {
  kind: string;
  key: string;
  /** Length of the stored text in UTF-16 code units; 0 when missing. */
  size: number;
  /** The stamp as YYYY-MM-DDThh:mm:ssZ. */
  date: string;
  /** Identity in the manager: stamp, kind, budget and copy number. */
  name: string;
  /** What the manager's row shows. */
  displayName: string;
}

export function toBackupEntry(key: string, text: string | null): BackupEntry | null {
  const p = parseRestorePointKey(key);
  if (!p) return null;
  const base = `kstv-auto-${p.stamp}-${p.kind}`;
  return {
    kind: p.kind,
    key,
    size: text === null ? 0 : text.length,
    date: p.iso,
    name: `${base}-account-${p.accountId}${p.copy === null ? '' : `-copy-${p.copy}`}.json`,
    displayName: `${base}.json`,
  };
}

/** Greatest name first, code unit by code unit: the newest points lead. */
export function sortBackupEntries(entries: readonly BackupEntry[]): BackupEntry[] {
  return [...entries].sort((a, b) => (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
}
