// Repairs amounts and tax links of the ledger after every change (idempotent).
import { listChange } from '../foundation/listChange';
import { type Entry } from '../foundation/records';

/** The fields of a tax entry the ledger relies on. */
export interface LedgerTaxEntry {
  id: number;
  gross: number;
  rate: number;
  desc?: string;
  date?: string;
  addedDate?: string;
  linkedTxId?: number;
}

export type TaxIndex<T extends LedgerTaxEntry = LedgerTaxEntry> = ReadonlyMap<number, T>;

/** Tax entries by id; the first of equal ids wins, as a linear search would find it. */
export function indexTaxEntries<T extends LedgerTaxEntry>(taxEntries: readonly T[]): Map<number, T> {
  const index = new Map<number, T>();
  for (const t of taxEntries) {
    if (!index.has(t.id)) index.set(t.id, t);
  }
  return index;
}

export function hasTaxLink(entry: Pick<Entry, 'linkedTaxId'>): boolean {
  return entry.linkedTaxId !== undefined && entry.linkedTaxId !== null && entry.linkedTaxId !== 0;
}

/** Rate of the tax entry the entry points to; undefined when it has no link or the target is gone. */
export function linkedTaxRate<T extends LedgerTaxEntry>(
  entry: Pick<Entry, 'linkedTaxId'>,
  taxes: TaxIndex<T> | readonly T[],
): number | undefined {
  if (entry.linkedTaxId === undefined || entry.linkedTaxId === null) return undefined;
  const tax = Array.isArray(taxes)
    ? (taxes as readonly T[]).find((t) => t.id === entry.linkedTaxId)
    : (taxes as TaxIndex<T>).get(entry.linkedTaxId);
  return tax ? tax.rate : undefined;
}

/** Net income of a taxed amount; the whole amount when the rate is 0, missing or unusable. */
export function netAfterLinkedRate(amount: number, rate: unknown): number {
  const r = typeof rate === 'number' ? rate : Number(rate);
  if (rate === undefined || rate === null || !Number.isFinite(r) || r === 0) return amount;
  return amount - (amount * r) / 100;
}

/** Equal numbers, NaN equal to NaN, so foreign data cannot make normalisation loop. */
function sameNumber(a: number, b: number): boolean {
  return a === b || (Number.isNaN(a) && Number.isNaN(b));
}

export interface NormalizedLedger<E extends Entry, T extends LedgerTaxEntry> {
  entries: E[];
  taxEntries: T[];
  /** False when nothing changed; the input arrays are then returned as they are. */
  changed: boolean;
}

/** The entry as the rule leaves it against these tax entries: itself when it needs nothing. */
function normalizedEntry<E extends Entry>(e: E, taxById: TaxIndex): E {
  if (hasTaxLink(e)) {
    const rate = taxById.get(e.linkedTaxId as number)?.rate;
    const a = Math.abs(e.amount);
    const n = netAfterLinkedRate(a, rate);
    const storedNet = e.netAmount === undefined || e.netAmount === null ? 0 : e.netAmount;
    if (e.type !== 'income' || e.amount < 0 || !sameNumber(storedNet, n)) {
      return { ...e, type: 'income', amount: a, netAmount: n } as E;
    }
    return e;
  }
  if (e.amount < 0) {
    const copy = { ...e, amount: Math.abs(e.amount) } as E;
    if (e.type === 'income') {
      copy.type = 'expense';
      delete copy.netAmount;
    }
    return copy;
  }
  return e;
}

export function normalizeLedger<E extends Entry, T extends LedgerTaxEntry>(
  entries: E[],
  taxEntries: T[],
): NormalizedLedger<E, T> {
  let changed = false;

  const nextTaxes = taxEntries.map((t) => {
    if (t.gross < 0) {
      changed = true;
      return { ...t, gross: Math.abs(t.gross) };
    }
    return t;
  });
  const taxById = indexTaxEntries(nextTaxes);

  const nextEntries = entries.map((e) => {
    const next = normalizedEntry(e, taxById);
    if (next !== e) changed = true;
    return next;
  });

  if (!changed) return { entries, taxEntries, changed: false };
  return { entries: nextEntries, taxEntries: nextTaxes, changed: true };
}

const NO_TAXES: TaxIndex = new Map();

/** Above this many entries changed on a side, the whole ledger is looked at again. */
const CHANGE_LIMIT = 256;

/**
 * `normalizeLedger` of lists that a change made from a pair the rule left as it was (`normal`):
 * with the same tax entries, only the entries the change brought in can need it, so only they
 * are looked at, and the whole rule runs when one of them does. Anything else (new tax entries,
 * a large change, no earlier pair) runs the whole rule.
 */
export function normalizeLedgerSince<E extends Entry, T extends LedgerTaxEntry>(
  normal: { entries: readonly E[]; taxEntries: readonly T[] } | undefined,
  entries: E[],
  taxEntries: T[],
): NormalizedLedger<E, T> {
  const change = normal && normal.taxEntries === taxEntries ? listChange(normal.entries, entries, CHANGE_LIMIT) : null;
  if (change) {
    let taxById: TaxIndex | undefined;
    const needsIt = (e: E) => normalizedEntry(e, hasTaxLink(e) ? (taxById ??= indexTaxEntries(taxEntries)) : NO_TAXES) !== e;
    if (!change.added.some(needsIt)) return { entries, taxEntries, changed: false };
  }
  return normalizeLedger(entries, taxEntries);
}
