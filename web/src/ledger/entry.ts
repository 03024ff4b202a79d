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
 * Which entries of a ledger are related to another of its entries, and the total of each
 * parent's related entries. Built once per ledger; folding any part of the ledger with it (a
 * month, say) gives exactly what folding the whole ledger gives for those entries.
 */
export interface RelatedIndex {
  /** Related to an entry of the ledger, so shown inside its parent. */
  isRelated(entry: Pick<Entry, 'id' | 'parentTxId'>): boolean;
  /** The entries of `list` that are not related ones, parents as folded copies, in list order. */
  fold<T extends Entry>(list: readonly T[]): T[];
  /** One entry as the folded view shows it (a related entry as itself). */
  foldedOf<T extends Entry>(entry: T): T;
  /** Whether a related entry names the id as its parent. */
  isNamedParent(id: number): boolean;
}

// The folded copy of a parent, kept while the parent's record and its related total stay the
// same: records are replaced, never changed in place, so a change elsewhere in the ledger gives
// the parent's folded row the very object it had and nothing downstream redraws it.
const foldedCopies = new WeakMap<object, { sum: number; folded: Entry }>();

export function indexRelatedEntries(entries: readonly Entry[]): RelatedIndex {
  // Only the few entries that name a parent need a look-up; the rest of the ledger is read once
  // to learn which of the named parents exist.
  const naming: Entry[] = [];
  for (const e of entries) if (hasParent(e) && e.parentTxId !== e.id) naming.push(e);
  const parents = new Set<number>();
  const named = new Set<number>();
  if (naming.length > 0) {
    for (const e of naming) named.add(e.parentTxId as number);
    for (const e of entries) if (named.has(e.id)) parents.add(e.id);
  }
  // Summed in ledger order, so the total is the same to the last bit whatever part is folded.
  const sums = new Map<number, number>();
  for (const e of naming) {
    const parentId = e.parentTxId as number;
    if (parents.has(parentId)) sums.set(parentId, (sums.get(parentId) ?? 0) + signedAmount(e));
  }
  const isRelated = (e: Pick<Entry, 'id' | 'parentTxId'>) => isRelatedIn(e, parents);
  const foldedOf = <T extends Entry>(e: T): T => {
    const sum = sums.size === 0 || isRelated(e) ? undefined : sums.get(e.id);
    if (sum === undefined) return e;
    const kept = foldedCopies.get(e);
    if (kept !== undefined && Object.is(kept.sum, sum)) return kept.folded as T;
    const total = signedAmount(e) + sum;
    const folded: T = { ...e, amount: Math.abs(total), type: total >= 0 ? 'income' : 'expense' };
    if (total >= 0) folded.netAmount = Math.abs(total);
    else delete folded.netAmount;
    foldedCopies.set(e, { sum, folded });
    return folded;
  };
  return {
    isRelated,
    foldedOf,
    isNamedParent: (id) => named.has(id),
    fold<T extends Entry>(list: readonly T[]): T[] {
      if (parents.size === 0) return [...list];
      const result: T[] = [];
      for (const e of list) if (!isRelated(e)) result.push(foldedOf(e));
      return result;
    },
  };
}

/**
 * The index after a change of the ledger, from the one before it: the very same index while the
 * change touched no related entry and no parent (the usual add, edit or delete); built anew
 * otherwise.
 */
export function updateRelatedIndex(
  previous: RelatedIndex,
  change: { removed: readonly Entry[]; added: readonly Entry[] } | null,
  entries: readonly Entry[],
): RelatedIndex {
  if (change === null) return indexRelatedEntries(entries);
  for (const list of [change.removed, change.added]) {
    for (const e of list) if (hasParent(e) || previous.isNamedParent(e.id)) return indexRelatedEntries(entries);
  }
  return previous;
}

/**
 * Folded view: related entries are added into their parent (one level only). A parent with
 * related entries becomes a copy whose amount is the absolute total, whose type follows the
 * total's sign and whose netAmount is the total when it is an income. Linear in the list size.
 */
export function foldRelatedEntries<T extends Entry>(entries: readonly T[]): T[] {
  return indexRelatedEntries(entries).fold(entries);
}
