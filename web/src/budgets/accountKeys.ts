// Which stored keys belong to which budget. A budget's copy of plain key K lives under
// "__kestavo_account__:<id>:K"; the id ends at the first ":" after the prefix, so a walk for
// budget "a" matches exactly "a" and never a budget whose id merely begins with "a".
import { isSafeAccountId } from '../foundation/storage';
import { ACCOUNT_KEY_PREFIX } from '../foundation/storageKeys';
import type { BudgetStorage } from './budgetStorage';

export { isSafeAccountId };

/**
 * The budget a stored key belongs to: the text between the prefix and the first ":" after it,
 * when that is a well-formed id; null for global keys and keys that cannot be attributed.
 * `listedIds` are the budgets of the list: a key under the prefix of a listed budget whose id
 * holds a ":" (older or imported data) belongs to that budget and to none of the well-formed
 * ones, so no walk touches it.
 */
export function accountOfKey(key: string, listedIds: readonly string[] = []): string | null {
  if (!key.startsWith(ACCOUNT_KEY_PREFIX)) return null;
  const rest = key.slice(ACCOUNT_KEY_PREFIX.length);
  for (const listed of listedIds) {
    if (!isSafeAccountId(listed) && rest.startsWith(`${listed}:`)) return null;
  }
  const end = rest.indexOf(':');
  if (end <= 0) return null;
  const id = rest.slice(0, end);
  return isSafeAccountId(id) ? id : null;
}

/**
 * Every stored key of one budget, collected over all key indices before anything is changed.
 * A budget whose id is not well formed has no keys here: it keeps working through the scoped
 * storage, but no walk can tell its keys from another budget's with certainty.
 */
export function keysOfAccount(storage: BudgetStorage, id: string, listedIds: readonly string[] = []): string[] {
  if (!isSafeAccountId(id)) return [];
  const keys: string[] = [];
  const count = storage.count();
  for (let i = 0; i < count; i++) {
    const key = storage.key(i);
    if (key !== null && accountOfKey(key, listedIds) === id) keys.push(key);
  }
  return keys;
}
