// The history entry of a budget and the two rules by which the app reads its value.
import type { Entry } from '../foundation/records';

export function isIncome(entry: Pick<Entry, 'type'>): boolean {
  return entry.type === 'income';
}

/** Income counts +netAmount (else +amount), anything else -amount. */
export function signedAmount(entry: Pick<Entry, 'type' | 'amount' | 'netAmount'>): number {
  if (entry.type === 'income') {
    return entry.netAmount !== undefined && entry.netAmount !== null ? entry.netAmount : entry.amount;
  }
  return -entry.amount;
}

/** Whether `parentTxId` is set at all (a related entry, or an orphan of one). */
export function hasParent(entry: Pick<Entry, 'parentTxId'>): boolean {
  return entry.parentTxId !== undefined && entry.parentTxId !== null;
}

/** Related to an entry of the list; an entry naming itself as parent stays at the top level. */
function isRelatedIn(entry: Pick<Entry, 'id' | 'parentTxId'>, ids: ReadonlySet<number>): boolean {
  return hasParent(entry) && entry.parentTxId !== entry.id && ids.has(entry.parentTxId as number);
}

/**
 * The ledger's entry a history row stands for: that very record while it is listed, else the
 * first with the id. Ids are unique only in practice, so edits and deletions go by the record.
 */
export function findListedEntry<T extends Entry>(entries: readonly T[], id: number, entry?: T): T | undefined {
  if (entry && entry.id === id && entries.includes(entry)) return entry;
  return entries.find((x) => x.id === id);
}

/**
 * Index of related entries by parent id, in ledger order. Only children whose parent
 * exists in the list are included.
 */
export function indexChildrenByParent<T extends Entry>(entries: readonly T[]): Map<number, T[]> {
  const ids = new Set<number>();
  for (const e of entries) ids.add(e.id);
  const children = new Map<number, T[]>();
  for (const e of entries) {
    if (!isRelatedIn(e, ids)) continue;
    const parentId = e.parentTxId as number;
    const list = children.get(parentId);
    if (list) list.push(e);
    else children.set(parentId, [e]);
  }
  return children;
}

/**
 * Folded view: related entries are added into their parent (one level only). A parent with
 * related entries becomes a copy whose amount is the absolute total, whose type follows the
 * total's sign and whose netAmount is the total when it is an income. Linear in the list size.
 */
// The folded copy of a parent, kept while the parent's record and its related total stay the
// same: records are replaced, never changed in place, so a change elsewhere in the ledger gives
// the parent's folded row the very object it had and nothing downstream redraws it.
const foldedCopies = new WeakMap<object, { sum: number; folded: Entry }>();

export function foldRelatedEntries<T extends Entry>(entries: readonly T[]): T[] {
  const ids = new Set<number>();
  for (const e of entries) ids.add(e.id);
  const sums = new Map<number, number>();
  for (const e of entries) {
    if (!isRelatedIn(e, ids)) continue;
    const parentId = e.parentTxId as number;
    sums.set(parentId, (sums.get(parentId) ?? 0) + signedAmount(e));
  }
  const result: T[] = [];
  for (const e of entries) {
    if (isRelatedIn(e, ids)) continue;
    const sum = sums.get(e.id);
    if (sum === undefined) {
      result.push(e);
      continue;
    }
    const kept = foldedCopies.get(e);
    if (kept !== undefined && Object.is(kept.sum, sum)) {
      result.push(kept.folded as T);
      continue;
    }
    const total = signedAmount(e) + sum;
    const folded: T = { ...e, amount: Math.abs(total), type: total >= 0 ? 'income' : 'expense' };
    if (total >= 0) folded.netAmount = Math.abs(total);
    else delete folded.netAmount;
    foldedCopies.set(e, { sum, folded });
    result.push(folded);
  }
  return result;
}
