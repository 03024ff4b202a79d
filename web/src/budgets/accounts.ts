// The four operations on the list of budgets. Refusals and refused writes are results; a write
// the storage refuses goes through the write guard, which tells the user once.
import { DEFAULT_ACCOUNT_ID, type Account } from '../foundation/storage';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { guardedWrite } from '../foundation/writeGuard';
import { polishLower } from '../foundation/polishText';
import { keysOfAccount } from './accountKeys';
import { browserBudgetStorage, randomIdentifier, type BudgetStorage } from './budgetStorage';
import { storedJsonText } from '../foundation/storedJson';

export type AccountRefusal =
  /** The name is empty after trimming. */
  | 'blank'
  /** Another budget has the same name under Polish lower-casing. */
  | 'duplicate'
  /** No listed budget has the id. */
  | 'missing'
  /** "default", the active budget or the last budget cannot be deleted. */
  | 'protected'
  /** The storage refused the write; nothing changed. */
  | 'refused';

export type AccountResult<T = undefined> = { ok: true; value: T } | { ok: false; reason: AccountRefusal };

export interface AccountDeps {
  storage?: BudgetStorage;
  now?: () => Date;
  makeId?: () => string;
}

function refuse<T>(reason: AccountRefusal): AccountResult<T> {
  return { ok: false, reason };
}

function writeAccounts(storage: BudgetStorage, accounts: readonly Account[]): boolean {
  return guardedWrite(ACCOUNTS_KEY, storedJsonText(accounts), storage);
}

/** Appends a new budget with a trimmed name; it is not activated, and its name need not be unique. */
export function createAccount(name: string, deps: AccountDeps = {}): AccountResult<Account> {
  const storage = deps.storage ?? browserBudgetStorage;
  const trimmed = name.trim();
  if (trimmed === '') return refuse('blank');
  const account: Account = {
    id: (deps.makeId ?? randomIdentifier)(),
    name: trimmed,
    createdAt: (deps.now ?? (() => new Date()))().toISOString(),
  };
  if (!writeAccounts(storage, [...storage.loadAccounts(), account])) return refuse('refused');
  return { ok: true, value: account };
}

/** Gives a budget a new trimmed name that no other budget has (its own name in any case is fine). */
export function renameAccount(id: string, name: string, deps: AccountDeps = {}): AccountResult {
  const storage = deps.storage ?? browserBudgetStorage;
  const trimmed = name.trim();
  if (trimmed === '') return refuse('blank');
  const accounts = storage.loadAccounts();
  if (!accounts.some((a) => a.id === id)) return refuse('missing');
  const lower = polishLower(trimmed);
  if (accounts.some((a) => a.id !== id && polishLower(a.name) === lower)) return refuse('duplicate');
  const renamed = accounts.map((a) => (a.id === id ? { ...a, name: trimmed } : a));
  return writeAccounts(storage, renamed) ? { ok: true, value: undefined } : refuse('refused');
}

/** Whether the budgets page offers to delete this budget. */
export function isDeletable(accounts: readonly Account[], id: string, activeId: string): boolean {
  return accounts.length > 1 && id !== DEFAULT_ACCOUNT_ID && id !== activeId;
}

/**
 * Deletes a budget with all its keys. The shorter list is written first and the keys go only
 * once that write succeeded, so a refused write changes nothing. Restore points made in the
 * budget and transfer entries in other budgets stay.
 */
export function deleteAccount(id: string, deps: AccountDeps = {}): AccountResult {
  const storage = deps.storage ?? browserBudgetStorage;
  const accounts = storage.loadAccounts();
  if (!isDeletable(accounts, id, storage.activeAccountId())) return refuse('protected');
  if (!accounts.some((a) => a.id === id)) return refuse('missing');
  const listedIds = accounts.map((a) => a.id);
  const keys = keysOfAccount(storage, id, listedIds);
  if (!writeAccounts(storage, accounts.filter((a) => a.id !== id))) return refuse('refused');
  for (const key of keys) {
    try {
      storage.removeItem(key);
    } catch {
      // The budget is already unlisted; a key left behind holds no one's visible data.
    }
  }
  return { ok: true, value: undefined };
}

/** Makes a listed budget the active one. */
export function switchAccount(id: string, deps: AccountDeps = {}): AccountResult {
  const storage = deps.storage ?? browserBudgetStorage;
  if (!storage.loadAccounts().some((a) => a.id === id)) return refuse('missing');
  return guardedWrite(ACTIVE_ACCOUNT_KEY, id, storage) ? { ok: true, value: undefined } : refuse('refused');
}
