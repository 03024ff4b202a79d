// Account-scoped local storage.
//
// Every budget keeps its own copy of each data key under
// "__kestavo_account__:<id>:<key>". Once installed, the scoping lives on
// Storage.prototype itself, so any module that calls localStorage.getItem /
// setItem / removeItem with a plain key reaches the active budget's copy,
// while the global keys stay shared. key(), length and clear() stay unscoped.
// Which keys are global is decided by the key registry (storageKeys.ts).
import {
  ACCOUNTS_KEY,
  ACCOUNT_KEY_PREFIX,
  ACTIVE_ACCOUNT_KEY,
  BACKUP_STORE_PREFIX,
  isGlobalKey,
} from './storageKeys';
import { refuseWhileDiskLow } from './diskRoom';
import { beforeStorageAccess } from './pendingWrites';
import { storedJsonText } from './storedJson';

export interface Account {
  id: string;
  name: string;
  createdAt: string;
}

export const DEFAULT_ACCOUNT_ID = 'default';
export const DEFAULT_ACCOUNT_NAME = 'Moje konto';

// The storage's own operations, captured before any scoping is installed.
type GetItem = (this: Storage, key: string) => string | null;
type SetItem = (this: Storage, key: string, value: string) => void;
type RemoveItem = (this: Storage, key: string) => void;
type KeyAt = (this: Storage, index: number) => string | null;

const storageProto: Storage | undefined =
  typeof Storage === 'undefined' ? undefined : Storage.prototype;

const nativeGetItem: GetItem | undefined = storageProto?.getItem;
const nativeSetItem: SetItem | undefined = storageProto?.setItem;
const nativeRemoveItem: RemoveItem | undefined = storageProto?.removeItem;
const nativeKey: KeyAt | undefined = storageProto?.key;
const nativeLength: ((this: Storage) => number) | undefined = storageProto
  ? Object.getOwnPropertyDescriptor(Storage.prototype, 'length')?.get
  : undefined;

function localStore(): Storage {
  if (typeof window === 'undefined') throw new Error('Brak pamięci lokalnej.');
  return window.localStorage;
}

function need<T>(fn: T | undefined): T {
  if (!fn) throw new Error('Brak pamięci lokalnej.');
  return fn;
}

/** What the lists and the write guard read and write. */
export type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

/**
 * The page's storage (scoped to the active budget once installed); undefined where the page may
 * not use it.
 */
export function defaultStorage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** Unscoped read of any stored key. */
export function rawGetItem(key: string): string | null {
  beforeStorageAccess(String(key));
  return need(nativeGetItem).call(localStore(), String(key));
}

// Room for the user's data. Restore points are copies; when the storage refuses a write of the
// user's data for lack of space, the registered space maker (the backups) removes one of them
// and the write is tried again, until it fits or the space maker has nothing left to remove.
// A write that fails all the same gets the removed points written back: they bought nothing.
export interface SpaceMaker {
  /** Removes one restore point that may give way; what writes it back, or null when none is left. */
  makeRoom(): (() => void) | null;
  /** Whether restore points are stored that no write may remove. */
  holdsKeptPoints(): boolean;
}

let spaceMaker: SpaceMaker | null = null;

/** Registers what frees room for a refused write of the user's data (null: nothing). */
export function registerSpaceMaker(maker: SpaceMaker | null): void {
  spaceMaker = maker;
}

/** Whether restore points that no write may remove take room in the storage. */
export function holdsKeptRestorePoints(): boolean {
  try {
    return spaceMaker?.holdsKeptPoints() ?? false;
  } catch {
    return false;
  }
}

/** Whether an error is the storage saying it is full. */
export function isQuotaError(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const { name, code } = error as { name?: unknown; code?: unknown };
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22 || code === 1014;
}

function takeRoom(): (() => void) | null {
  try {
    return spaceMaker?.makeRoom() ?? null;
  } catch {
    return null;
  }
}

// An operation of several writes puts its earlier writes back when a later one is refused. The
// restore points that gave way to those earlier writes must come back with them, so each write
// inside a write scope leaves what puts back the room it took, the operation adds what puts back
// its own data, and rolling back runs them all, newest first: the data, then the points that
// made room for it (they fitted together before).
interface OpenScope {
  putBacks: Array<() => void>;
  rollingBack: boolean;
}

const openScopes: OpenScope[] = [];

/** A storage whose writes a scope can put back. */
export type UndoableStorage = Pick<Storage, 'getItem' | 'setItem'> & Partial<Pick<Storage, 'removeItem'>>;

export interface WriteScope {
  /** Notes what puts one of the operation's own writes back. */
  onRollBack(putBack: () => void): void;
  /**
   * Writes the value (raising the storage's refusal) and notes how the key goes back to what it
   * held.
   */
  set(storage: UndoableStorage, key: string, value: string): void;
  /** Puts back every write noted and every restore point that gave way to a write, newest first. */
  rollBack(): void;
}

// Putting back what an operation changed writes what the storage held before, which the disk
// already keeps: it is never refused for the disk's room.
let puttingBack = 0;

function whilePuttingBack(putBack: () => void): void {
  puttingBack++;
  try {
    putBack();
  } finally {
    puttingBack--;
  }
}

function refuseNewWriteWhileDiskLow(): void {
  if (puttingBack === 0) refuseWhileDiskLow();
}

function rollBackScope(scope: OpenScope): void {
  scope.rollingBack = true;
  try {
    for (let putBack = scope.putBacks.pop(); putBack !== undefined; putBack = scope.putBacks.pop()) {
      try {
        whilePuttingBack(putBack);
      } catch {
        // the rest is still put back
      }
    }
  } finally {
    scope.rollingBack = false;
  }
}

/**
 * Runs an operation of several writes that is all or nothing: the operation calls `rollBack`
 * when a later write is refused, and an operation that ends with an error is rolled back too.
 * What an inner scope leaves without rolling back belongs to the scope around it.
 */
export function inWriteScope<T>(operation: (scope: WriteScope) => T): T {
  // A write still waiting for the frame is not the operation's: it lands before, outside the scope.
  beforeStorageAccess(null);
  const own: OpenScope = { putBacks: [], rollingBack: false };
  openScopes.push(own);
  try {
    return operation({
      onRollBack: (putBack) => void own.putBacks.push(putBack),
      set: (storage, key, value) => {
        const before = storage.getItem(key);
        storage.setItem(key, value);
        own.putBacks.push(() => (before === null ? storage.removeItem?.(key) : storage.setItem(key, before)));
      },
      rollBack: () => rollBackScope(own),
    });
  } catch (error) {
    rollBackScope(own);
    throw error;
  } finally {
    openScopes.splice(openScopes.lastIndexOf(own), 1);
    openScopes.at(-1)?.putBacks.push(...own.putBacks);
  }
}

function putBackAll(undo: ReadonlyArray<() => void>): void {
  for (let i = undo.length - 1; i >= 0; i--) {
    try {
      whilePuttingBack(undo[i]);
    } catch {
      // the rest is still put back
    }
  }
}

/**
 * Runs the write; a refusal for lack of space frees room and tries again while room can be freed.
 * When the write fails in the end, what was freed for it is put back before the error is raised;
 * when it goes through inside a write scope, the scope keeps what puts the freed room back.
 */
export function writeMakingRoom(write: () => void): void {
  // Removing restore points frees no disk: a disk without room refuses the write at once.
  refuseNewWriteWhileDiskLow();
  const undo: Array<() => void> = [];
  for (;;) {
    try {
      write();
      break;
    } catch (error) {
      const putBack = isQuotaError(error) ? takeRoom() : null;
      if (putBack === null) {
        putBackAll(undo);
        throw error;
      }
      undo.push(putBack);
    }
  }
  const scope = openScopes.at(-1);
  if (scope === undefined || undo.length === 0) return;
  // Room taken while rolling back is put back last, once the rest of the data is back in place.
  if (scope.rollingBack) scope.putBacks.unshift(...undo);
  else scope.putBacks.push(...undo);
}

/**
 * Unscoped write of the user's data, making room from restore points when storage is full;
 * raises the storage's own error (e.g. QuotaExceededError) when no room can be made.
 */
export function rawSetItem(key: string, value: string): void {
  writeMakingRoom(() => rawSetItemExact(key, value));
}

/** Unscoped write that never frees room: the restore points' own writes. */
export function rawSetItemExact(key: string, value: string): void {
  refuseNewWriteWhileDiskLow();
  beforeStorageAccess(null);
  need(nativeSetItem).call(localStore(), String(key), String(value));
}

/** Unscoped removal. */
export function rawRemoveItem(key: string): void {
  beforeStorageAccess(null);
  need(nativeRemoveItem).call(localStore(), String(key));
}

/** The unscoped operations as a storage; its writes make room as `rawSetItem` does. */
const rawStorage: UndoableStorage = { getItem: rawGetItem, setItem: rawSetItem, removeItem: rawRemoveItem };

/** The stored key at an index, over every budget and the global keys. */
export function rawKey(index: number): string | null {
  beforeStorageAccess(null);
  return need(nativeKey).call(localStore(), index);
}

/** Count of every stored key, unscoped. */
export function rawLength(): number {
  beforeStorageAccess(null);
  return need(nativeLength).call(localStore());
}

/** Every stored key, in the storage's own index order. */
export function rawKeys(): string[] {
  const keys: string[] = [];
  const n = rawLength();
  for (let i = 0; i < n; i++) {
    const k = rawKey(i);
    if (k !== null) keys.push(k);
  }
  return keys;
}

export function getActiveAccountId(): string {
  try {
    const id = rawGetItem(ACTIVE_ACCOUNT_KEY);
    return id ? id : DEFAULT_ACCOUNT_ID;
  } catch {
    return DEFAULT_ACCOUNT_ID;
  }
}

/** Writes the active budget id (not caught: a refused write reaches the caller). */
export function setActiveAccountId(id: string): void {
  rawSetItem(ACTIVE_ACCOUNT_KEY, id);
}

/** The characters budget ids are made of: an id that can end a stored key and a restore point's key. */
const SAFE_ACCOUNT_ID = /^[A-Za-z0-9_-]+$/;

export function isSafeAccountId(id: unknown): id is string {
  return typeof id === 'string' && SAFE_ACCOUNT_ID.test(id);
}

/** A random identifier: a UUID where the platform offers one, else the time and base-36 digits. */
export function randomIdentifier(now: () => number = Date.now): string {
  const uuid = globalThis.crypto?.randomUUID;
  if (typeof uuid === 'function') return uuid.call(globalThis.crypto);
  return `${now()}-${Math.random().toString(36).slice(2)}`;
}

/** The storage prefix of one budget's keys. */
export function accountKeyPrefix(accountId: string): string {
  return `${ACCOUNT_KEY_PREFIX}${accountId}:`;
}

export function scopeKey(key: string): string {
  const k = String(key);
  if (isGlobalKey(k) || k.startsWith(ACCOUNT_KEY_PREFIX)) return k;
  return accountKeyPrefix(getActiveAccountId()) + k;
}

// A budget record needs a text id; a missing name shows the id rather than
// dropping the budget from the list.
function toAccount(value: unknown): Account | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const rec = value as Record<string, unknown>;
  if (typeof rec.id !== 'string' || rec.id === '') return null;
  if (typeof rec.name === 'string' && rec.name.trim() !== '') return rec as unknown as Account;
  return { ...(rec as unknown as Account), name: rec.id };
}

/**
 * The usable budget records of a stored list text; null when there is no
 * usable list (missing, unparsable, not an array, or no budget record in it).
 */
function parseAccountList(text: string | null): Account[] | null {
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(parsed)) return null;
  const accounts = parsed.map(toAccount).filter((a): a is Account => a !== null);
  return accounts.length > 0 ? accounts : null;
}

/** The budget list; bad or missing data gives an empty list. Elements that are not budget records are skipped. */
export function loadAccounts(): Account[] {
  try {
    return parseAccountList(rawGetItem(ACCOUNTS_KEY)) ?? [];
  } catch {
    return [];
  }
}

/** Writes the budget list as compact JSON (not caught: a refused write reaches the caller). */
export function saveAccounts(accounts: readonly Account[]): void {
  rawSetItem(ACCOUNTS_KEY, storedJsonText(accounts));
}

// ---------------------------------------------------------------------------
// Start-up migration

/** One write the storage refused while start-up moved data; the source key stays where it was. */
export interface StartupStorageFailure {
  /** The key whose value was being moved, or the key being written. */
  key: string;
  /** Where it was to be written. */
  target: string;
  error: unknown;
}

let startupFailures: StartupStorageFailure[] = [];

/** Hands over (and forgets) the writes refused during start-up, for reporting once the error overlay exists. */
export function takeStartupStorageFailures(): StartupStorageFailure[] {
  const taken = startupFailures;
  startupFailures = [];
  return taken;
}

function errorText(error: unknown): string {
  if (typeof error === 'object' && error !== null) {
    const { message, name } = error as { message?: unknown; name?: unknown };
    if (typeof message === 'string' && message !== '') return message;
    if (typeof name === 'string' && name !== '') return name;
  }
  return String(error);
}

/** The Polish message that reports refused start-up writes. */
export function describeStartupStorageFailures(failures: readonly StartupStorageFailure[]): string {
  const lines = failures.map((f) => {
    const reason = errorText(f.error);
    return f.key === f.target
      ? `• zapis „${f.target}”: ${reason}`
      : `• „${f.key}” → „${f.target}”: ${reason}`;
  });
  return (
    'Pamięć przeglądarki odmówiła zapisu podczas przenoszenia danych przy starcie. ' +
    'Dane pozostały pod dotychczasowymi kluczami.\n' +
    lines.join('\n')
  );
}

function tryWrite(sourceKey: string, target: string, value: string): boolean {
  try {
    rawSetItem(target, value);
    return true;
  } catch (error) {
    startupFailures.push({ key: sourceKey, target, error });
    return false;
  }
}

/** Copy, then remove the source; on a refused write the source stays. */
function moveKey(source: string, target: string, value: string): void {
  if (!tryWrite(source, target, value)) return;
  try {
    rawRemoveItem(source);
  } catch (error) {
    startupFailures.push({ key: source, target, error });
  }
}

function collect(predicate: (key: string) => boolean): Array<[string, string]> {
  const found: Array<[string, string]> = [];
  for (const key of rawKeys()) {
    if (!predicate(key)) continue;
    const value = rawGetItem(key);
    if (value !== null) found.push([key, value]);
  }
  return found;
}

const OLD_RESTORE_POINT = /^__kestavo_account__:([^:]+):kstv\.backup\.(\d{14})\.([a-z]+)$/i;

function createFirstAccount(now: Date): void {
  const account: Account = {
    id: DEFAULT_ACCOUNT_ID,
    name: DEFAULT_ACCOUNT_NAME,
    createdAt: now.toISOString(),
  };
  const unscoped = collect(
    (key) => key !== '' && !isGlobalKey(key) && !key.startsWith(ACCOUNT_KEY_PREFIX),
  );
  const prefix = accountKeyPrefix(DEFAULT_ACCOUNT_ID);
  for (const [key, value] of unscoped) moveKey(key, prefix + key, value);
  tryWrite(ACCOUNTS_KEY, ACCOUNTS_KEY, storedJsonText([account]));
  tryWrite(ACTIVE_ACCOUNT_KEY, ACTIVE_ACCOUNT_KEY, DEFAULT_ACCOUNT_ID);
}

function moveOldRestorePoints(): void {
  const old = collect((key) => OLD_RESTORE_POINT.test(key));
  for (const [key, value] of old) {
    const m = OLD_RESTORE_POINT.exec(key)!;
    const base = `${BACKUP_STORE_PREFIX}${m[2]}.${m[3]}.account-${m[1]}`;
    let target = base;
    for (let n = 1; rawGetItem(target) !== null; n++) target = `${base}.copy-${n}`;
    moveKey(key, target, value);
  }
}

/**
 * Gives every listed budget whose id holds other characters than those of a safe id (older or
 * foreign data) a fresh id, once: its keys move under the new prefix and the active id follows.
 * All or nothing: when the storage refuses a write, everything written is taken back and the
 * next start tries again. Returns the list as stored afterwards.
 */
function giveSafeIds(accounts: Account[], makeId: () => string): Account[] {
  if (accounts.every((a) => isSafeAccountId(a.id))) return accounts;
  const keys = rawKeys();
  const listedIds = [...new Set(accounts.map((a) => a.id))];
  const taken = new Set(listedIds);
  const fresh = new Map<string, string>();
  for (const id of listedIds) {
    if (isSafeAccountId(id)) continue;
    let next = makeId();
    while (!isSafeAccountId(next) || taken.has(next) || keys.some((k) => k.startsWith(accountKeyPrefix(next)))) next = makeId();
    taken.add(next);
    fresh.set(id, next);
  }

  // A key belongs to the longest listed id its text begins with, so "a:b" takes its keys from "a".
  const moves: Array<[from: string, to: string, value: string]> = [];
  for (const key of keys) {
    if (!key.startsWith(ACCOUNT_KEY_PREFIX)) continue;
    const rest = key.slice(ACCOUNT_KEY_PREFIX.length);
    let owner: string | null = null;
    for (const id of listedIds) if (rest.startsWith(`${id}:`) && (owner === null || id.length > owner.length)) owner = id;
    const target = owner === null ? undefined : fresh.get(owner);
    if (target === undefined || owner === null) continue;
    const value = rawGetItem(key);
    if (value !== null) moves.push([key, accountKeyPrefix(target) + rest.slice(owner.length + 1), value]);
  }

  const listText = rawGetItem(ACCOUNTS_KEY);
  const activeText = rawGetItem(ACTIVE_ACCOUNT_KEY);
  // Elements that are no budget record stay as they are stored.
  const storedList = (JSON.parse(listText as string) as unknown[]).map((element) => {
    const id = typeof element === 'object' && element !== null ? (element as { id?: unknown }).id : undefined;
    return typeof id === 'string' && fresh.has(id) ? { ...(element as object), id: fresh.get(id) } : element;
  });
  const stored = inWriteScope((scope) => {
    const write = (key: string, value: string) => scope.set(rawStorage, key, value);
    try {
      for (const [, to, value] of moves) write(to, value);
      write(ACCOUNTS_KEY, storedJsonText(storedList));
      const active = activeText === null ? undefined : fresh.get(activeText);
      if (active !== undefined) write(ACTIVE_ACCOUNT_KEY, active);
      return true;
    } catch {
      scope.rollBack();
      return false;
    }
  });
  if (!stored) return accounts;
  for (const [from] of moves) {
    try {
      rawRemoveItem(from);
    } catch {
      // the copy is in place; a leftover under the old prefix is never read
    }
  }
  return accounts.map((a) => (fresh.has(a.id) ? { ...a, id: fresh.get(a.id) as string } : a));
}

let installed = false;
let patchedStorage = false;

function installScopedOperations(): void {
  const getItem = need(nativeGetItem);
  const setItem = need(nativeSetItem);
  const removeItem = need(nativeRemoveItem);
  const proto = Storage.prototype;
  // A write waiting for the frame (pendingWrites.ts) is made before anything could miss it.
  proto.getItem = function scopedGetItem(this: Storage, key: string) {
    const stored = scopeKey(String(key));
    beforeStorageAccess(stored);
    return getItem.call(this, stored);
  };
  proto.setItem = function scopedSetItem(this: Storage, ...args: [key: string, value: string]) {
    // A call without a value reaches the storage as it is, which refuses it.
    if (args.length < 2) return setItem.apply(this, args);
    beforeStorageAccess(null);
    const [key, value] = args;
    writeMakingRoom(() => setItem.call(this, scopeKey(String(key)), String(value)));
  };
  proto.removeItem = function scopedRemoveItem(this: Storage, key: string) {
    beforeStorageAccess(null);
    removeItem.call(this, scopeKey(String(key)));
  };
  patchedStorage = true;
}

/**
 * Creates the first budget when there is none, moves older data into place and
 * scopes the storage. Runs once per page. A write refused during the moves does
 * not stop start-up: the source key stays and the failure is kept for
 * takeStartupStorageFailures().
 */
export function installAccountStorage(now: Date = new Date(), makeId: () => string = randomIdentifier): void {
  if (installed || typeof window === 'undefined' || !storageProto) return;
  installed = true;

  let accounts: Account[] | null = null;
  try {
    accounts = parseAccountList(rawGetItem(ACCOUNTS_KEY));
  } catch {
    accounts = null;
  }

  if (accounts === null) {
    createFirstAccount(now);
  } else {
    const activeId = rawGetItem(ACTIVE_ACCOUNT_KEY);
    if (!accounts.some((a) => a.id === activeId)) {
      tryWrite(ACTIVE_ACCOUNT_KEY, ACTIVE_ACCOUNT_KEY, accounts[0].id);
    }
    try {
      giveSafeIds(accounts, makeId);
    } catch {
      // the ids stay as they are; the next start tries again
    }
  }

  moveOldRestorePoints();
  installScopedOperations();
}

export function isAccountStorageInstalled(): boolean {
  return installed;
}

/** Puts the storage's own operations back and forgets the install (tests only). */
export function uninstallAccountStorage(): void {
  if (patchedStorage && storageProto) {
    const proto = Storage.prototype;
    proto.getItem = need(nativeGetItem);
    proto.setItem = need(nativeSetItem);
    proto.removeItem = need(nativeRemoveItem);
  }
  patchedStorage = false;
  installed = false;
  startupFailures = [];
}
