// The data of all budgets in one record: building it from storage, checking a bundle that comes
// from a file or restore point, and the changes that write one back or clear every budget.
import { accountKeyPrefix, isSafeAccountId, type Account } from '../foundation/storage';
import { ACCOUNT_KEY_PREFIX, ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { bundleNestsTooDeep } from './jsonNesting';
import type { RawStore, StoreChange } from './rawStore';
import { compactIfJson, storedJsonText } from '../foundation/storedJson';

export interface BundleAccount {
  account: Account;
  /** Every stored key of the budget, without its prefix, mapped to the stored text. */
  data: Record<string, string>;
}

export interface AccountBundle {
  accounts: BundleAccount[];
  activeAccountId: string;
}

export const DEFAULT_ACCOUNT_ID = 'default';

/**
 * Builds the bundle of the listed budgets from the store. `overrides` take the place of the
 * active budget's stored texts (or follow them when the budget has no such key).
 */
export function buildAccountBundle(
  store: Pick<RawStore, 'keys' | 'get'>,
  accounts: readonly Account[],
  activeAccountId: string,
  overrides: Readonly<Record<string, string>> = {},
): AccountBundle {
  const keys = store.keys().filter((k) => k.startsWith(ACCOUNT_KEY_PREFIX));
  return {
    accounts: accounts.map((account) => {
      const prefix = accountKeyPrefix(account.id);
      const data = new Map<string, string>();
      for (const key of keys) {
        if (!key.startsWith(prefix)) continue;
        const text = store.get(key);
        if (text !== null) data.set(key.slice(prefix.length), text);
      }
      if (account.id === activeAccountId) {
        for (const [key, text] of Object.entries(overrides)) data.set(key, text);
      }
      // fromEntries makes own properties of every key, "__proto__" included.
      return { account, data: Object.fromEntries(data) };
    }),
    activeAccountId,
  };
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export type BundleCheck = { ok: true; bundle: AccountBundle } | { ok: false; reason: string };

/** Checks a bundle read from outside; the `data` objects themselves are not checked. */
export function checkAccountBundle(value: unknown): BundleCheck {
  if (!isRecord(value)) return { ok: false, reason: 'not an object' };
  const { accounts } = value;
  if (!Array.isArray(accounts) || accounts.length === 0) return { ok: false, reason: 'no accounts' };
  const ids = new Set<string>();
  for (const element of accounts) {
    if (!isRecord(element) || !isRecord(element.account)) return { ok: false, reason: 'element without account' };
    const { id, name, createdAt } = element.account;
    if (typeof id !== 'string' || id === '') return { ok: false, reason: 'account without id' };
    if (!isSafeAccountId(id)) return { ok: false, reason: `account id ${JSON.stringify(id)}` };
    if (typeof name !== 'string' || name.trim() === '') return { ok: false, reason: 'account without name' };
    if (typeof createdAt !== 'string') return { ok: false, reason: 'account without createdAt' };
    if (ids.has(id)) return { ok: false, reason: `duplicate account id ${id}` };
    ids.add(id);
  }
  if (!ids.has(DEFAULT_ACCOUNT_ID)) return { ok: false, reason: 'no default account' };
  return { ok: true, bundle: value as unknown as AccountBundle };
}

/**
 * Whether the reader of restore points and files would take the bundle: its budgets pass the
 * checks above and none of its stored texts nests too deep. A point or export that fails this is
 * never made.
 */
export function isReadableBundle(bundle: AccountBundle): boolean {
  return checkAccountBundle(bundle).ok && !bundleNestsTooDeep(bundle);
}

/**
 * The changes that replace every budget's data with the bundle's: remove every stored budget
 * key (of listed and unlisted budgets alike), write the bundle's texts, then the budget list and
 * the active id. Global keys and keys that carry a budget prefix themselves are not written.
 */
export function bundleImportChanges(
  store: Pick<RawStore, 'keys'>,
  bundle: AccountBundle,
  isGlobalKey: (key: string) => boolean,
): StoreChange[] {
  const changes: StoreChange[] = [];
  for (const key of store.keys()) if (key.startsWith(ACCOUNT_KEY_PREFIX)) changes.push([key, null]);
  for (const { account, data } of bundle.accounts) {
    if (!isRecord(data)) continue;
    const prefix = accountKeyPrefix(account.id);
    for (const [key, text] of Object.entries(data)) {
      if (typeof text !== 'string' || isGlobalKey(key) || key.startsWith(ACCOUNT_KEY_PREFIX)) continue;
      // A text that is JSON is written in its smaller form; any other text as it is.
      changes.push([prefix + key, compactIfJson(text)]);
    }
  }
  const ids = bundle.accounts.map((a) => a.account.id);
  const active = ids.includes(bundle.activeAccountId) ? bundle.activeAccountId : DEFAULT_ACCOUNT_ID;
  changes.push([ACCOUNTS_KEY, storedJsonText(bundle.accounts.map((a) => a.account))]);
  changes.push([ACTIVE_ACCOUNT_KEY, active]);
  return changes;
}

/** The changes that empty every budget; the budget list and every global key stay. */
export function clearAllChanges(store: Pick<RawStore, 'keys'>): StoreChange[] {
  return store
    .keys()
    .filter((k) => k.startsWith(ACCOUNT_KEY_PREFIX))
    .map((k) => [k, null] as const);
}
