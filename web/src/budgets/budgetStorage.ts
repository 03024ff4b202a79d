// Unscoped access to every budget's data, for the operations that work across budgets.
// The browser form is the storage layer's own raw operations; tests hand in a double.
import {
  getActiveAccountId,
  loadAccounts,
  rawGetItem,
  rawKey,
  rawLength,
  rawRemoveItem,
  rawSetItem,
  type Account,
} from '../foundation/storage';

export interface BudgetStorage {
  getItem(key: string): string | null;
  /** Raises the storage's own error when the write is refused. */
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
  /** The stored key at an index, over every budget and the global keys. */
  key(index: number): string | null;
  count(): number;
  /** The budget list; bad or missing data gives an empty list. */
  loadAccounts(): Account[];
  activeAccountId(): string;
}

export const browserBudgetStorage: BudgetStorage = {
  getItem: rawGetItem,
  setItem: rawSetItem,
  removeItem: rawRemoveItem,
  key: rawKey,
  count: rawLength,
  loadAccounts,
  activeAccountId: getActiveAccountId,
};

export { randomIdentifier } from '../foundation/storage';
