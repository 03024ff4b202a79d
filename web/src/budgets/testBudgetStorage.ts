// A storage double for the cross-budget operations: keys in insertion order (as the browser's
// index order), and writes that can be refused by their number.
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY, type Account } from '../foundation/storage';
import type { BudgetStorage } from './budgetStorage';

export class TestBudgetStorage implements BudgetStorage {
  readonly data = new Map<string, string>();
  /** The key of every write, refused ones included, in order; emptying it restarts the count. */
  readonly writeLog: string[] = [];
  /** Write numbers (1-based, counted over the writes in `writeLog`) that throw as a full storage does. */
  refused = new Set<number>();

  constructor(initial: Record<string, string> = {}) {
    for (const [k, v] of Object.entries(initial)) this.data.set(k, v);
  }

  getItem(key: string): string | null {
    return this.data.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    this.writeLog.push(key);
    if (this.refused.has(this.writeLog.length)) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    this.data.set(key, String(value));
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

  json(key: string): unknown {
    const text = this.getItem(key);
    return text === null ? null : JSON.parse(text);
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
