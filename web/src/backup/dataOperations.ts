// Restoring a restore point, importing a file, exporting and clearing all data: the operations
// behind the backup page and the settings section. Every write of data goes all or nothing; a
// refused write is never reported as success.
import { accountKeyPrefix, isQuotaError, type Account } from '../foundation/storage';
import type { Tag } from '../foundation/records';
import { DEFAULT_TAGS } from '../tags/tagModel';
import { buildAccountBundle, bundleImportChanges, checkAccountBundle, clearAllChanges, isReadableBundle } from './accountBundle';
import {
  ALL_IMPORTED_MESSAGE,
  ALL_RESTORED_MESSAGE,
  IMPORT_FAILED_PREFIX,
  INVALID_BUNDLE_MESSAGE,
  planSingleBudgetImport,
  planSingleBudgetRestore,
  REPLACE_ALL_QUESTION,
  singleImportedMessage,
  type PlannedEvent,
  type PlanResult,
  type RecurringCatchUp,
  type SingleBudgetPlan,
} from './importPlan';
import {
  ENTRIES_KEY,
  GOALS_KEY,
  TAG_CUSTOM_COLORS_KEY,
  TAGS_KEY,
  TAX_ENTRIES_KEY,
} from '../foundation/storageKeys';
import { applyAllOrNothing, type RawStore, type StoreChange } from './rawStore';
import { STORAGE_QUOTA_BYTES, writtenBytes } from './storageRoom';
import { parseList, readStoredLists } from './storedLists';
import type { BackupOutcome, RestorePointEngine } from './restorePointEngine';
import { parseRestorePointKey } from './restorePointKeys';
import { buildExportFile, exportFileName, SECTION_KEYS, type ExportFile } from './snapshot';
import { applyMakingRoom } from './yieldingWrites';
import { bundleNestsTooDeep, nestsDeeperThan, TOO_DEEP_MESSAGE } from './jsonNesting';
import { storedJsonText } from '../foundation/storedJson';

export const CLEAR_QUESTION =
  'Na pewno chcesz usunąć wszystkie zapisane dane ze wszystkich kont? Konta i wspólne kopie zapasowe pozostaną. Tego nie da się cofnąć.';
export const CLEARED_MESSAGE = 'Dane wyczyszczone.';
export const CLEAR_WITHOUT_POINT_QUESTION =
  'Nie udało się utworzyć kopii zapasowej przed wyczyszczeniem (za mało miejsca). Aby zachować dane, anuluj i wyeksportuj je do pliku JSON. Wyczyścić mimo to wszystkie dane? Tego nie da się cofnąć.';
const IMPORT_NO_ROOM_PREFIX = 'Import nie powiódł się: za mało miejsca na dane aplikacji.';
export const IMPORT_NO_ROOM_MESSAGE = `${IMPORT_NO_ROOM_PREFIX} Usuń kopie zapasowe w widoku „Kopie zapasowe” albo wyłącz „Backup przed importem”.`;
export const IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE = `${IMPORT_NO_ROOM_PREFIX} Usuń kopie zapasowe w widoku „Kopie zapasowe”.`;
export const IMPORT_NO_ROOM_PREIMPORT_MESSAGE = `${IMPORT_NO_ROOM_PREFIX} Wyłącz „Backup przed importem”.`;
export const IMPORT_NO_ROOM_PLAIN_MESSAGE = IMPORT_NO_ROOM_PREFIX;

/**
 * The advice of an import refused for room names only what could make room for it: restore
 * points that did not give way to the import (the user's own), and the pre-import point when one
 * was made for it.
 */
export function importNoRoomMessage(keptPoints: boolean, preImportPointMade: boolean): string {
  if (keptPoints && preImportPointMade) return IMPORT_NO_ROOM_MESSAGE;
  if (keptPoints) return IMPORT_NO_ROOM_DELETE_POINTS_MESSAGE;
  if (preImportPointMade) return IMPORT_NO_ROOM_PREIMPORT_MESSAGE;
  return IMPORT_NO_ROOM_PLAIN_MESSAGE;
}
export const IMPORT_TOO_LARGE_MESSAGE = 'Import nie powiódł się: plik jest za duży dla pamięci aplikacji.';
export const IMPORT_WITHOUT_POINT_QUESTION =
  'Nie udało się utworzyć kopii zapasowej przed importem (za mało miejsca). Aby zachować dane, anuluj i wyeksportuj je do pliku JSON. Zaimportować mimo to i zastąpić obecne dane? Tego nie da się cofnąć.';
/** An export that its own import would refuse (a budget id or list it does not take) is not saved. */
export const EXPORT_UNREADABLE_MESSAGE = 'Eksport nie powiódł się: zapisanych danych nie dałoby się wczytać z tego pliku.';

/** The application's lists of the active budget and their setters. */
export interface LedgerHandle {
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
  tags: readonly Tag[];
  setTxs(list: never[]): void;
  setTaxTxs(list: never[]): void;
  setTags(list: Tag[]): void;
  setGoals?(list: never[]): void;
  setCategories?(list: never[]): void;
}

export type AppEvent = PlannedEvent | { name: 'account_bundle_imported' };

export interface DataDeps {
  engine: RestorePointEngine;
  store: RawStore;
  isGlobalKey(key: string): boolean;
  accounts(): Account[];
  activeAccountId(): string;
  alert(text: string): Promise<void>;
  confirm(text: string): Promise<boolean>;
  emit(event: AppEvent): void;
  now(): Date;
  todayIso(): string;
  recurring: RecurringCatchUp;
  version: string;
  /**
   * Cancels every pending automatic restore point of the mounted application and makes none
   * until it is mounted again; the returned function lets them go on while it stays mounted.
   */
  suspendAutomaticPoints?(): () => void;
  /** The storage's whole room in bytes; the web view's fixed quota by default. */
  storageQuotaBytes?: number;
}

function errorMessage(error: unknown): string {
  if (typeof error === 'object' && error !== null) {
    const { message, name } = error as { message?: unknown; name?: unknown };
    if (typeof message === 'string' && message !== '') return message;
    if (typeof name === 'string' && name !== '') return name;
  }
  return String(error);
}

/** Whether the operation's own restore point is asked for by the settings. */
function wantsOperationPoint(deps: DataDeps, kind: 'preclear' | 'preimport'): boolean {
  try {
    const prefs = deps.engine.loadBackupPrefs();
    return Boolean(prefs.enabled && prefs[kind]);
  } catch {
    return false;
  }
}

/**
 * The restore point made before clearing or importing, from the stored lists: its key, or why
 * none was made; null when the settings ask for none. Failures are ignored: the operation goes on.
 */
export async function requestOperationPoint(deps: DataDeps, kind: 'preclear' | 'preimport'): Promise<BackupOutcome | null> {
  try {
    if (!wantsOperationPoint(deps, kind)) return null;
    const lists = readStoredLists(deps.store, deps.activeAccountId());
    if (!lists) return { key: '', dropped: 'unreadable' };
    return await deps.engine.requestBackup(deps.version, lists.txs, lists.taxTxs, kind);
  } catch {
    return { key: '', dropped: 'unreadable' };
  }
}

/** The key of the operation's restore point (the empty text when none was made). */
export async function makeOperationPoint(deps: DataDeps, kind: 'preclear' | 'preimport'): Promise<string> {
  return (await requestOperationPoint(deps, kind))?.key ?? '';
}

/**
 * An import whose writes were refused: a refusal for room takes its pre-import point with it
 * (that point is what left no room, and each retry would add one) and says how to make room,
 * unless what the file writes would not fit even into empty storage.
 */
async function reportImportRefused(deps: DataDeps, pointKey: string, error: unknown, writes: () => readonly StoreChange[]): Promise<void> {
  if (!isQuotaError(error)) {
    await deps.alert(IMPORT_FAILED_PREFIX + errorMessage(error));
    return;
  }
  if (pointKey) deps.engine.deleteBackup({ key: pointKey });
  let tooLarge = false;
  try {
    tooLarge = writtenBytes(writes()) > (deps.storageQuotaBytes ?? STORAGE_QUOTA_BYTES);
  } catch {
    // the general advice stays
  }
  // Automatic points gave way to the import and came back only because it failed all the same:
  // deleting them would not help. The user's own points did not give way.
  const keptPoints = !tooLarge && deps.engine.holdsKeptPoints();
  await deps.alert(tooLarge ? IMPORT_TOO_LARGE_MESSAGE : importNoRoomMessage(keptPoints, pointKey !== ''));
}

/**
 * The pre-import point, and whether the one the settings ask for was not made because storage had
 * no room for it (not because another point was being made at that moment).
 */
async function makePreImportPoint(deps: DataDeps): Promise<{ pointKey: string; missingForRoom: boolean }> {
  const point = await requestOperationPoint(deps, 'preimport');
  return { pointKey: point?.key ?? '', missingForRoom: point?.dropped === 'noRoom' };
}

function hasBundle(doc: unknown): doc is { accountBundle: unknown } {
  return typeof doc === 'object' && doc !== null && 'accountBundle' in doc && (doc as { accountBundle?: unknown }).accountBundle !== undefined;
}

// The mounted application's automatic restore points would copy its lists, which from the first
// write on may belong to the data being replaced: they wait while the data is written.
function whileAutomaticPointsWait<T>(deps: DataDeps, write: () => T): T {
  const resume = deps.suspendAutomaticPoints?.();
  try {
    return write();
  } finally {
    resume?.();
  }
}

/**
 * Replaces every budget with the bundle; throws the refusal (all budgets then as before). Once
 * written, the mounted application makes no automatic restore point: it still shows the budget
 * that was active before, until it is mounted again for the new data.
 */
function writeBundle(deps: DataDeps, bundleValue: unknown): 'invalid' | 'written' {
  const check = checkAccountBundle(bundleValue);
  if (!check.ok) return 'invalid';
  const resume = deps.suspendAutomaticPoints?.();
  try {
    const result = applyMakingRoom(deps.store, bundleImportChanges(deps.store, check.bundle, deps.isGlobalKey), deps.engine.sparedPoints());
    if (!result.ok) throw result.error;
  } catch (error) {
    resume?.();
    throw error;
  }
  return 'written';
}

function planChanges(accountId: string, plan: SingleBudgetPlan): StoreChange[] {
  const prefix = accountKeyPrefix(accountId);
  return plan.writes.map(([key, text]) => [prefix + key, text] as const);
}

function writePlan(deps: DataDeps, accountId: string, plan: SingleBudgetPlan): void {
  const result = applyMakingRoom(deps.store, planChanges(accountId, plan), deps.engine.sparedPoints());
  if (!result.ok) throw result.error;
}

function storedTags(deps: DataDeps, accountId: string): unknown[] {
  return parseList(deps.store.get(accountKeyPrefix(accountId) + TAGS_KEY)) ?? [];
}

/**
 * Applies a parsed restore point (the backup page's `apply`): fails (throws) on every failure, so
 * the page reports it. A point without a bundle of all budgets goes to the budget it was made in
 * when that budget still exists; for a budget that is not active only storage changes.
 */
export async function applyBackupPayload(deps: DataDeps, ledger: LedgerHandle, doc: unknown, pointKey?: string): Promise<void> {
  if (hasBundle(doc)) {
    if (bundleNestsTooDeep(doc.accountBundle)) throw new Error(TOO_DEEP_MESSAGE);
    if (writeBundle(deps, doc.accountBundle) === 'invalid') throw new Error(INVALID_BUNDLE_MESSAGE);
    await deps.alert(ALL_RESTORED_MESSAGE);
    deps.emit({ name: 'account_bundle_imported' });
    return;
  }
  const active = deps.activeAccountId();
  const owner = pointKey ? parseRestorePointKey(pointKey)?.accountId : undefined;
  const target = owner !== undefined && deps.accounts().some((a) => a.id === owner) ? owner : active;
  const isActive = target === active;
  const result = planSingleBudgetRestore(doc, {
    currentTags: isActive ? ledger.tags : storedTags(deps, target),
    today: deps.todayIso(),
    nowMs: deps.now().getTime(),
    recurring: deps.recurring,
  });
  if (!result.ok) throw new Error(result.message);
  // Another budget's data leaves the application's lists as they are, and its points with them.
  if (isActive) whileAutomaticPointsWait(deps, () => writePlan(deps, target, result.plan));
  else writePlan(deps, target, result.plan);
  if (!isActive) return;
  const { plan } = result;
  if (plan.tags) ledger.setTags(plan.tags);
  for (const event of plan.events) deps.emit(event);
  ledger.setTxs(plan.txs as never[]);
  ledger.setTaxTxs(plan.taxTxs as never[]);
}

/** Imports a picked file; reports the outcome itself. */
export async function importJson(deps: DataDeps, ledger: LedgerHandle, readText: () => Promise<string>): Promise<void> {
  const { pointKey, missingForRoom } = await makePreImportPoint(deps);
  deps.engine.spare(pointKey);
  // The copy the user asked for is missing: say so before anything is replaced.
  const goOnWithoutPoint = async () => !missingForRoom || (await deps.confirm(IMPORT_WITHOUT_POINT_QUESTION));
  try {
    let doc: unknown;
    try {
      const text = await readText();
      if (nestsDeeperThan(text)) {
        await deps.alert(IMPORT_FAILED_PREFIX + TOO_DEEP_MESSAGE);
        return;
      }
      doc = JSON.parse(text);
    } catch (error) {
      await deps.alert(IMPORT_FAILED_PREFIX + errorMessage(error));
      return;
    }
    if (hasBundle(doc) && bundleNestsTooDeep(doc.accountBundle)) {
      await deps.alert(IMPORT_FAILED_PREFIX + TOO_DEEP_MESSAGE);
      return;
    }
    if (hasBundle(doc)) {
      if (!(await deps.confirm(REPLACE_ALL_QUESTION))) return;
      const check = checkAccountBundle(doc.accountBundle);
      if (!check.ok) {
        await deps.alert(IMPORT_FAILED_PREFIX + INVALID_BUNDLE_MESSAGE);
        return;
      }
      if (!(await goOnWithoutPoint())) return;
      try {
        writeBundle(deps, check.bundle);
      } catch (error) {
        await reportImportRefused(deps, pointKey, error, () => bundleImportChanges(deps.store, check.bundle, deps.isGlobalKey));
        return;
      }
      await deps.alert(ALL_IMPORTED_MESSAGE);
      deps.emit({ name: 'account_bundle_imported' });
      return;
    }
    const active = deps.activeAccountId();
    const planImport = (): PlanResult =>
      planSingleBudgetImport(doc, {
        currentTags: ledger.tags,
        storedGoals: parseList(deps.store.get(accountKeyPrefix(active) + GOALS_KEY)),
        today: deps.todayIso(),
        nowMs: deps.now().getTime(),
        recurring: deps.recurring,
      });
    let result: PlanResult;
    try {
      result = planImport();
      // A file that is refused anyway is refused without the question; once answered, the
      // plan is worked out again from what the budget holds then, and written in that pass.
      if (result.ok && missingForRoom) {
        if (!(await goOnWithoutPoint())) return;
        result = planImport();
      }
    } catch (error) {
      await deps.alert(IMPORT_FAILED_PREFIX + errorMessage(error));
      return;
    }
    if (!result.ok) {
      await deps.alert(IMPORT_FAILED_PREFIX + result.message);
      return;
    }
    const { plan } = result;
    try {
      whileAutomaticPointsWait(deps, () => writePlan(deps, active, plan));
    } catch (error) {
      await reportImportRefused(deps, pointKey, error, () => planChanges(active, plan));
      return;
    }
    if (plan.tags) ledger.setTags(plan.tags);
    if (plan.goals) ledger.setGoals?.(plan.goals as never[]);
    for (const event of plan.events) deps.emit(event);
    ledger.setTxs(plan.txs as never[]);
    ledger.setTaxTxs(plan.taxTxs as never[]);
    await deps.alert(singleImportedMessage(plan.unreadableFigures));
  } finally {
    deps.engine.release(pointKey);
  }
}

/** The export document of all budgets, with the application's lists as the active budget's. */
export function buildExport(deps: DataDeps, ledger: LedgerHandle): { fileName: string; file: ExportFile } {
  const now = deps.now();
  const accountId = deps.activeAccountId();
  const prefix = accountKeyPrefix(accountId);
  const read = (key: string) => deps.store.get(prefix + key);
  const bundle = buildAccountBundle(deps.store, deps.accounts(), accountId, {
    [ENTRIES_KEY]: storedJsonText(ledger.txs),
    [TAX_ENTRIES_KEY]: storedJsonText(ledger.taxTxs),
  });
  const file = buildExportFile({
    bundle,
    sections: {
      descCustomPresets: read(SECTION_KEYS.descCustomPresets),
      categories: read(SECTION_KEYS.categories),
      goals: read(SECTION_KEYS.goals),
      goalCustomColors: read(SECTION_KEYS.goalCustomColors),
      tagCustomColors: read(SECTION_KEYS.tagCustomColors),
      recurringExpenses: read(SECTION_KEYS.recurringExpenses),
    },
    tags: ledger.tags,
    version: deps.version,
    txs: ledger.txs,
    taxTxs: ledger.taxTxs,
    now,
  });
  return { fileName: exportFileName(now), file };
}

export async function exportJson(
  deps: DataDeps,
  ledger: LedgerHandle,
  save: (fileName: string, data: unknown) => Promise<string>,
): Promise<void> {
  const { fileName, file } = buildExport(deps, ledger);
  if (!isReadableBundle(file.accountBundle) || nestsDeeperThan(JSON.stringify(file))) {
    await deps.alert(EXPORT_UNREADABLE_MESSAGE);
    return;
  }
  await deps.alert(await save(fileName, file));
}

/** Clears the data of every budget after a restore point and a question. */
export async function clearAllData(deps: DataDeps, ledger: LedgerHandle, afterClear?: () => void): Promise<void> {
  const point = await requestOperationPoint(deps, 'preclear');
  const pointKey = point?.key ?? '';
  // The copy the user asked for found no room: say so once more before nothing can be undone. A
  // request dropped because another point was being made is not a lack of room.
  const unguarded = point?.dropped === 'noRoom';
  deps.engine.spare(pointKey);
  try {
    if (!(await deps.confirm(CLEAR_QUESTION))) return;
    if (unguarded && !(await deps.confirm(CLEAR_WITHOUT_POINT_QUESTION))) return;
    whileAutomaticPointsWait(deps, () => applyAllOrNothing(deps.store, clearAllChanges(deps.store)));
  } finally {
    deps.engine.release(pointKey);
  }
  ledger.setTxs([]);
  ledger.setTaxTxs([]);
  ledger.setCategories?.([]);
  ledger.setGoals?.([]);
  ledger.setTags(DEFAULT_TAGS.map((t) => ({ ...t })));
  deps.emit({ name: 'categories_sync' });
  deps.emit({ name: 'goals_sync' });
  try {
    deps.emit({ name: 'goal_custom_colors_sync', payload: [] });
  } catch {
    // a listener's failure does not stop the clearing
  }
  try {
    deps.store.set(accountKeyPrefix(deps.activeAccountId()) + TAG_CUSTOM_COLORS_KEY, '[]');
  } catch {
    // a refused write of the empty list leaves the key absent, which reads the same
  }
  try {
    deps.emit({ name: 'tag_custom_colors_sync', payload: [] });
  } catch {
    // as above
  }
  afterClear?.();
  await deps.alert(CLEARED_MESSAGE);
}
