// A storage double for the cross-budget operations: the foundation's refusing double, plus
// removal, keys in insertion order (as the browser's index order) and a log of writes.
import type { Account } from '../foundation/storage';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { TestStorage } from '../foundation/testStorage';
import type { BudgetStorage } from './budgetStorage';

export class TestBudgetStorage extends TestStorage implements BudgetStorage {
  /** The key of every write since the count last restarted, refused ones included. */
  readonly writeLog: string[] = [];

  setItem(key: string, value: string): void {
    this.writeLog.push(key);
    super.setItem(key, value);
  }

  /** Starts counting writes afresh, so `refused` numbers the writes of the operation under test. */
  restartCount(): void {
    this.writes = 0;
    this.writeLog.length = 0;
  }

  removeItem(key: string): void {
    this.data.delete(key);
  }

  key(index: number): string | null {
    return [...this.data.keys()][index] ?? null;
  }

  count(): number {
    return this.data.size;
  }

  loadAccounts(): Account[] {
    try {
      const list: unknown = JSON.parse(this.getItem(ACCOUNTS_KEY) ?? '[]');
      return Array.isArray(list) ? (list as Account[]) : [];
    } catch {
      return [];
    }
  }

  activeAccountId(): string {
    return this.getItem(ACTIVE_ACCOUNT_KEY) || 'default';
  }

  snapshot(): Record<string, string> {
    return Object.fromEntries(this.data);
  }
}

export function account(id: string, name: string): Account {
  return { id, name, createdAt: '2025-03-01T09:30:00.000Z' };
}

/** A storage holding the given budgets (the first active) and extra keys. */
export function budgetsStorage(accounts: Account[], extra: Record<string, string> = {}): TestBudgetStorage {
  return new TestBudgetStorage({
    [ACCOUNTS_KEY]: JSON.stringify(accounts),
    [ACTIVE_ACCOUNT_KEY]: accounts[0]?.id ?? 'default',
    ...extra,
  });
}
