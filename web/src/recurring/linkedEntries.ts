// What the recurring page's three callbacks do to the ledger's entries. Entries booked from an
// item change only through the item: an edit rewrites all of them, a deletion removes all.
import type { Entry, EntryType } from '../foundation/records';

/** A booked entry goes to the head of the history. */
export function addBookedEntry(entries: readonly Entry[], entry: Entry): Entry[] {
  return [entry, ...entries];
}

export interface RecurringEdit {
  name: string;
  amount: number;
  type: EntryType;
  /** One tag name; "" or undefined for none. */
  tag?: string;
}

/** Every entry of the item takes the new description, amount, type and tag; dates stay. */
export function updateLinkedEntries(entries: readonly Entry[], itemId: number, edit: RecurringEdit): Entry[] {
  let changed = false;
  const next = entries.map((entry) => {
    if (entry.linkedRecurringExpenseId !== itemId) return entry;
    changed = true;
    const copy: Entry = { ...entry, desc: edit.name, amount: edit.amount, type: edit.type };
    delete copy.tag;
    delete copy.tags;
    if (edit.tag) copy.tags = [edit.tag];
    return copy;
  });
  return changed ? next : (entries as Entry[]);
}

/** Removes every entry the item booked. */
export function removeLinkedEntries(entries: readonly Entry[], itemId: number): Entry[] {
  const next = entries.filter((entry) => entry.linkedRecurringExpenseId !== itemId);
  return next.length === entries.length ? (entries as Entry[]) : next;
}

type SetEntries = (update: (entries: Entry[]) => Entry[]) => void;
/** Stores a change of the entries at once with the write that belongs with it (the ledger's commitEntries). */
type CommitEntries = (update: (entries: Entry[]) => Entry[], alongside?: () => boolean) => boolean;

export interface RecurringLedgerCallbacks {
  /**
   * Stores the booked entry at the head of the entries, then `storeItems`; when either is
   * refused, both are put back and the answer is false.
   */
  addTransaction: (entry: Entry, storeItems?: () => boolean) => boolean;
  updateTransaction: (id: number, name: string, amount: number, type: EntryType, tag: string) => void;
  deleteTransaction: (id: number) => void;
}

/** The three callbacks the application hands the recurring page, acting on the ledger's entries. */
export function recurringLedgerCallbacks(setEntries: SetEntries, commitEntries: CommitEntries): RecurringLedgerCallbacks {
  return {
    addTransaction: (entry, storeItems) => commitEntries((entries) => addBookedEntry(entries, entry), storeItems),
    updateTransaction: (id, name, amount, type, tag) =>
      setEntries((entries) => updateLinkedEntries(entries, id, { name, amount, type, tag })),
    deleteTransaction: (id) => setEntries((entries) => removeLinkedEntries(entries, id)),
  };
}
