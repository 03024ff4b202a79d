// The restore-point engine: makes, thins, lists, restores and deletes restore points, keeps their
// settings and markers, and makes sure that restore points never take the room the user's data
// needs.
import { accountKeyPrefix, isQuotaError, type Account } from '../foundation/storage';
import { buildAccountBundle, isReadableBundle } from './accountBundle';
import { isDailyDue, isMonthlyDue, isStartupDue, readBackupPrefs, type BackupSettings } from './backupPrefs';
import type { RawStore } from './rawStore';
import {
  automaticPointsOldestFirst,
  backupStamp,
  isRestorePointKey,
  keysBeyondRetention,
  makeRestorePointKey,
  normalizeBackupKind,
  parseRestorePointKey,
  RESTORE_POINT_PREFIX,
  sortBackupEntries,
  toBackupEntry,
  type BackupEntry,
  type BackupKind,
} from './restorePointKeys';
import {
  BACKUP_LAST_DAILY_KEY as LAST_DAILY_KEY,
  BACKUP_LAST_MONTHLY_KEY as LAST_MONTHLY_KEY,
  BACKUP_LAST_STAMP_KEY as LAST_STAMP_KEY,
  BACKUP_PREFS_KEY,
  ENTRIES_KEY,
  TAX_ENTRIES_KEY,
} from '../foundation/storageKeys';
import { buildBackupSnapshot, restorePointText, SECTION_KEYS, type StoredSections } from './snapshot';
import { nestsDeeperThan } from './jsonNesting';
import { keepFreeRoom, putBack, removeOldestAutomaticPoint, setMakingRoom, type RemovedPoint } from './yieldingWrites';
import { storedJsonText } from '../foundation/storedJson';

export interface EngineDeps {
  store: RawStore;
  now: () => Date;
  accounts: () => Account[];
  activeAccountId: () => string;
  /** Resolves once the caller's current run (handler, timer callback, effect pass) has ended. */
  yieldToPage: () => Promise<void>;
}

/** After a restore point was refused for lack of space, automatic requests wait this long. */
export const REFUSAL_PAUSE_MS = 60_000;

/** Every kind the app makes without the user asking. */
const AUTOMATIC_KINDS: ReadonlySet<BackupKind> = new Set(['onchange', 'startup', 'daily', 'monthly', 'preclear', 'preimport']);

/** Kinds the pause holds back; the manual button, pre-clear and pre-import always try. */
const PAUSED_KINDS: ReadonlySet<BackupKind> = new Set(['onchange', 'startup', 'daily', 'monthly']);

/** Why a request made no restore point. */
export type BackupDrop =
  /** Another request was in progress: this one is dropped, neither queued nor retried. */
  | 'busy'
  /** Automatic requests wait after a refusal for space. */
  | 'paused'
  /** The storage has no room for it, or it would leave none for the user's data. */
  | 'noRoom'
  /** The stored data would make a point that cannot be restored. */
  | 'unreadable'
  /** The thinning removed it at once (the clock was set back). */
  | 'thinned'
  /** It is stored, but its markers were refused. */
  | 'unmarked';

/** What a request made: the key of its restore point, or why there is none. */
export type BackupOutcome = { key: string; dropped?: undefined } | { key: ''; dropped: BackupDrop };

export function macrotask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export class RestorePointEngine {
  private inProgress = false;
  private refusedAtMs: number | null = null;
  private readonly spared = new Set<string>();
  // Kept in memory only: each start's own attempts set it again.
  private automaticMissedRoom = false;
  private readonly roomMarkListeners = new Set<() => void>();

  constructor(private readonly deps: EngineDeps) {}

  /** Whether the last automatic restore point of this run found no room (none made since). */
  lastAutomaticPointMissedRoom(): boolean {
    return this.automaticMissedRoom;
  }

  /** Calls the listener whenever that mark changes; returns the unsubscribe function. */
  subscribeRoomMark(listener: () => void): () => void {
    this.roomMarkListeners.add(listener);
    return () => {
      this.roomMarkListeners.delete(listener);
    };
  }

  private setRoomMark(missed: boolean): void {
    if (this.automaticMissedRoom === missed) return;
    this.automaticMissedRoom = missed;
    for (const listener of [...this.roomMarkListeners]) {
      try {
        listener();
      } catch {
        // a listener's failure does not stop the request
      }
    }
  }

  get store(): RawStore {
    return this.deps.store;
  }

  isBusy(): boolean {
    return this.inProgress;
  }

  /** Whether automatic requests are being held back after a refusal for space. */
  isPaused(now: Date = this.deps.now()): boolean {
    return this.refusedAtMs !== null && now.getTime() - this.refusedAtMs < REFUSAL_PAUSE_MS && now.getTime() >= this.refusedAtMs;
  }

  /** Points of an operation in progress (its pre-clear or pre-import point) never give way. */
  spare(key: string): void {
    if (key) this.spared.add(key);
  }

  release(key: string): void {
    this.spared.delete(key);
  }

  sparedPoints(): ReadonlySet<string> {
    return this.spared;
  }

  /**
   * Frees room for a write of the user's data that the storage refused: removes the oldest
   * automatic restore point; what writes it back (when the write fails all the same), or null
   * when none is left.
   */
  makeRoomForUserData(): (() => void) | null {
    const { store } = this.deps;
    try {
      const gone = removeOldestAutomaticPoint(store, this.spared);
      return gone === null ? null : () => putBack(store, [gone]);
    } catch {
      return null;
    }
  }

  /** Whether restore points are stored that no write may remove: manual or spared ones. */
  holdsKeptPoints(): boolean {
    try {
      const keys = this.deps.store.keys().filter(isRestorePointKey);
      return automaticPointsOldestFirst(keys, this.spared).length < keys.length;
    } catch {
      return false;
    }
  }

  private activeSections(accountId: string): StoredSections {
    const prefix = accountKeyPrefix(accountId);
    const read = (key: string) => this.deps.store.get(prefix + key);
    return {
      descCustomPresets: read(SECTION_KEYS.descCustomPresets),
      goalCustomColors: read(SECTION_KEYS.goalCustomColors),
      tagCustomColors: read(SECTION_KEYS.tagCustomColors),
      goals: read(SECTION_KEYS.goals),
      categories: read(SECTION_KEYS.categories),
      recurringExpenses: read(SECTION_KEYS.recurringExpenses),
      tags: read(SECTION_KEYS.tags),
    };
  }

  /**
   * The restore point's text: every budget, with the given lists as the active budget's; null
   * when restoring it would be refused (a budget id or list the reader does not take, or a
   * stored text nested too deep), so no such point is ever made.
   */
  buildSnapshotText(version: string, txs: readonly unknown[], taxTxs: readonly unknown[], now: Date = this.deps.now()): string | null {
    const accounts = this.deps.accounts();
    const accountId = this.deps.activeAccountId();
    const bundle = buildAccountBundle(this.deps.store, accounts, accountId, {
      [ENTRIES_KEY]: storedJsonText(txs),
      [TAX_ENTRIES_KEY]: storedJsonText(taxTxs),
    });
    if (!isReadableBundle(bundle)) return null;
    const text = restorePointText(
      buildBackupSnapshot({
        accountId,
        accountName: accounts.find((a) => a.id === accountId)?.name,
        bundle,
        sections: this.activeSections(accountId),
        version,
        txs,
        taxTxs,
        now,
      }),
    );
    return nestsDeeperThan(text) ? null : text;
  }

  /**
   * Makes a restore point; its key, or the empty text when the request was dropped (another in
   * progress, or automatic ones paused), refused for space, or removed again at once by the
   * thinning. Building the snapshot may fail; the caller receives that failure.
   */
  async createBackup(version: string, txs: readonly unknown[], taxTxs: readonly unknown[], kindWord: unknown = 'onchange'): Promise<string> {
    return (await this.requestBackup(version, txs, taxTxs, kindWord)).key;
  }

  /** `createBackup`, telling why no restore point was made. */
  async requestBackup(version: string, txs: readonly unknown[], taxTxs: readonly unknown[], kindWord: unknown = 'onchange'): Promise<BackupOutcome> {
    const kind = normalizeBackupKind(kindWord);
    const outcome = await this.makePoint(version, txs, taxTxs, kind);
    // A point stored (markers or not) clears the mark; an automatic one without room sets it.
    if (outcome.key !== '' || outcome.dropped === 'unmarked') this.setRoomMark(false);
    else if (outcome.dropped === 'noRoom' && AUTOMATIC_KINDS.has(kind)) this.setRoomMark(true);
    return outcome;
  }

  private async makePoint(version: string, txs: readonly unknown[], taxTxs: readonly unknown[], kind: BackupKind): Promise<BackupOutcome> {
    const drop = (dropped: BackupDrop): BackupOutcome => ({ key: '', dropped });
    if (this.inProgress) return drop('busy');
    const now = this.deps.now();
    if (PAUSED_KINDS.has(kind) && this.isPaused(now)) return drop('paused');
    this.inProgress = true;
    try {
      const text = this.buildSnapshotText(version, txs, taxTxs, now);
      if (text === null) return drop('unreadable');
      const key = makeRestorePointKey(backupStamp(now), kind, this.deps.activeAccountId());
      const { store } = this.deps;
      // What gave way to this point is written back when the point is given up.
      let madeRoom: RemovedPoint[];
      try {
        madeRoom = setMakingRoom(store, key, text, this.spared);
      } catch (error) {
        if (!isQuotaError(error)) throw error;
        this.refusedAtMs = now.getTime();
        return drop('noRoom');
      }
      const thinned = this.thin();
      if (thinned.some((p) => p.key === key)) {
        putBack(store, madeRoom);
        return drop('thinned');
      }
      const room = keepFreeRoom(store, new Set(this.spared).add(key));
      if (!room.fits) {
        // The point leaves no room for the user's data: it goes, and nothing else does.
        store.remove(key);
        putBack(store, [...madeRoom, ...thinned, ...room.removed]);
        this.refusedAtMs = now.getTime();
        return drop('noRoom');
      }

      await this.deps.yieldToPage();

      const markedAt = this.deps.now();
      try {
        setMakingRoom(store, LAST_STAMP_KEY, String(markedAt.getTime()), this.spared);
        if (kind === 'daily') setMakingRoom(store, LAST_DAILY_KEY, markedAt.toISOString(), this.spared);
        if (kind === 'monthly') setMakingRoom(store, LAST_MONTHLY_KEY, markedAt.toISOString(), this.spared);
      } catch {
        return drop('unmarked');
      }
      return { key };
    } finally {
      this.inProgress = false;
    }
  }

  /** Thins every kind to its retention; the removed keys. */
  pruneStoredBackups(): string[] {
    return this.thin().map((p) => p.key);
  }

  private thin(): RemovedPoint[] {
    const { store } = this.deps;
    const removed: RemovedPoint[] = [];
    for (const key of keysBeyondRetention(store.keys())) {
      try {
        const text = store.get(key);
        store.remove(key);
        removed.push({ key, text });
      } catch {
        // a removal that fails is skipped; the thinning goes on
      }
    }
    return removed;
  }

  /** Every budget's restore points, newest first. */
  async listBackups(): Promise<BackupEntry[]> {
    const { store } = this.deps;
    const entries: BackupEntry[] = [];
    for (const key of store.keys()) {
      if (!key.startsWith(RESTORE_POINT_PREFIX) || !parseRestorePointKey(key)) continue;
      const entry = toBackupEntry(key, store.get(key));
      if (entry) entries.push(entry);
    }
    return sortBackupEntries(entries);
  }

  readBackup(entry: Pick<BackupEntry, 'key'>): string | null {
    try {
      return this.deps.store.get(entry.key);
    } catch {
      return null;
    }
  }

  /** Parses the point and hands it to `apply`; false when it cannot be read or `apply` fails. */
  async restoreBackup(entry: Pick<BackupEntry, 'key'>, apply: (document: unknown) => unknown): Promise<boolean> {
    const text = this.readBackup(entry);
    if (!text || nestsDeeperThan(text)) return false;
    let document: unknown;
    try {
      document = JSON.parse(text);
    } catch {
      return false;
    }
    try {
      await apply(document);
      return true;
    } catch {
      return false;
    }
  }

  deleteBackup(entry: Partial<Pick<BackupEntry, 'key'>>): boolean {
    if (!entry.key) return false;
    try {
      this.deps.store.remove(entry.key);
      return true;
    } catch {
      return false;
    }
  }

  loadBackupPrefs(): BackupSettings {
    try {
      return readBackupPrefs(this.deps.store.get(BACKUP_PREFS_KEY));
    } catch {
      return readBackupPrefs(null);
    }
  }

  saveBackupPrefs(fields: Partial<BackupSettings>): BackupSettings {
    const merged = { ...this.loadBackupPrefs(), ...fields };
    try {
      setMakingRoom(this.deps.store, BACKUP_PREFS_KEY, storedJsonText(merged), this.spared);
    } catch {
      // a refused write leaves the stored settings; the merged ones are still returned
    }
    return merged;
  }

  isAutoBackupEnabled(): boolean {
    return Boolean(this.loadBackupPrefs().enabled);
  }

  private marker(key: string): string | null {
    return this.deps.store.get(key);
  }

  isStartupBackupDue(hours = 24): boolean {
    try {
      return isStartupDue(this.marker(LAST_STAMP_KEY), this.deps.now(), hours);
    } catch {
      return true;
    }
  }

  isDailyBackupDue(): boolean {
    try {
      return isDailyDue(this.marker(LAST_DAILY_KEY), this.deps.now());
    } catch {
      return true;
    }
  }

  isMonthlyBackupDue(): boolean {
    try {
      return isMonthlyDue(this.marker(LAST_MONTHLY_KEY), this.deps.now());
    } catch {
      return true;
    }
  }
}
