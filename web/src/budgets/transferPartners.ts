// Which transfer entries have lost their partner. A side whose link no other entry in any budget
// carries (the partner's budget was deleted, or data came without it) can be neither edited nor
// undone as a pair, so the history offers the ordinary delete for it instead.
import type { Entry } from '../foundation/records';
import { browserBudgetStorage, type BudgetStorage } from './budgetStorage';
import { entriesKeyOf } from './transfers';

function linkOf(entry: unknown): string | null {
  if (typeof entry !== 'object' || entry === null) return null;
  const link = (entry as Entry).linkedTransferId;
  return typeof link === 'string' && link !== '' ? link : null;
}

function countLinks(list: readonly unknown[], into: Map<string, number>): void {
  for (const entry of list) {
    const link = linkOf(entry);
    if (link !== null) into.set(link, (into.get(link) ?? 0) + 1);
  }
}

/**
 * Counts transfer links in the other budgets' stored entries. Parsed lists are kept per key and
 * reused while the stored text is the same, so checking again after every operation stays cheap.
 */
export interface TransferLinkScanner {
  /** Links carried in every listed budget but `exceptAccountId`; null while one list cannot be read. */
  countOtherBudgets(exceptAccountId: string): Map<string, number> | null;
}

export function createTransferLinkScanner(storage: BudgetStorage = browserBudgetStorage): TransferLinkScanner {
  const cache = new Map<string, { text: string; links: Map<string, number> }>();

  function linksOf(accountId: string): Map<string, number> | null {
    const key = entriesKeyOf(accountId);
    let text: string | null;
    try {
      text = storage.getItem(key);
    } catch {
      return null;
    }
    if (text === null) return new Map();
    const cached = cache.get(key);
    if (cached && cached.text === text) return cached.links;
    let list: unknown;
    try {
      list = JSON.parse(text);
    } catch {
      return null;
    }
    if (!Array.isArray(list)) return null;
    const links = new Map<string, number>();
    countLinks(list, links);
    cache.set(key, { text, links });
    return links;
  }

  return {
    countOtherBudgets(exceptAccountId) {
      const total = new Map<string, number>();
      for (const account of storage.loadAccounts()) {
        if (account.id === exceptAccountId) continue;
        const links = linksOf(account.id);
        if (links === null) return null;
        for (const [link, n] of links) total.set(link, (total.get(link) ?? 0) + n);
      }
      return total;
    },
  };
}

/**
 * The links of the active budget's entries that no other entry carries. `otherBudgets` null (a
 * list that cannot be read) gives none, so every pair keeps its transfer buttons.
 */
export function orphanTransferLinks(
  activeEntries: readonly Entry[],
  otherBudgets: ReadonlyMap<string, number> | null,
): ReadonlySet<string> {
  const orphans = new Set<string>();
  if (otherBudgets === null) return orphans;
  const own = new Map<string, number>();
  countLinks(activeEntries, own);
  for (const [link, n] of own) {
    if (n === 1 && !otherBudgets.get(link)) orphans.add(link);
  }
  return orphans;
}
