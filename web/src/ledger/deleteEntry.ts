// Deleting a history entry with everything that hangs on it: related entries, its tax entry,
// goal amounts that counted it and its traces in older category records.
import { findListedEntry, hasParent } from './entry';
import { hasTaxLink } from './normalizeLedger';
import { isRecord, readStoredArray, type StorageLike } from '../foundation/storedList';
import { guardedWrite } from '../foundation/writeGuard';
import { CATEGORIES_KEY } from '../foundation/storageKeys';
import { defaultStorage } from '../foundation/storage';
import { type Entry, type LegacyCategory, type TaxEntry } from '../foundation/records';
import { storedJsonText } from '../foundation/storedJson';

export const DELETE_ENTRY_QUESTION = 'Czy na pewno chcesz usunąć ten wpis z historii?';

/**
 * The entries left once the entry and its related entries (and any extra ids) are gone. Only the
 * entry itself goes, not another one that happens to share its id.
 */
export function withoutEntryAndRelated(entries: readonly Entry[], entry: Entry, extraIds?: ReadonlySet<number>): Entry[] {
  const id = entry.id;
  return entries.filter(
    (e) => e !== entry && !(hasParent(e) && e.parentTxId === id) && !(extraIds && extraIds.has(e.id)),
  );
}

/** Older categories with the expense records of the id removed (categories without a list stay). */
export function withoutCategoryExpense(categories: readonly unknown[], id: number): unknown[] {
  return categories.map((c) => {
    if (!isRecord(c) || !Array.isArray(c.expenses)) return c;
    return { ...c, expenses: c.expenses.filter((x: unknown) => !(isRecord(x) && x.id === id)) };
  });
}

/** The events a deletion may send; none carries a payload. */
export type DeletionEvent = 'budget_sync' | 'goals_sync' | 'categories_sync';

export interface DeletionInput {
  entries: readonly Entry[];
  /** The record of the row the user chose, so that of two entries sharing an id the right one goes. */
  entry?: Entry;
  taxEntries: readonly TaxEntry[];
  /**
   * Writes the ledger's entries at once (the ledger store's save); true when stored. Used for a
   * goal-linked entry, so that the stored list matches memory before `budget_sync` is sent.
   */
  saveEntries: (entries: Entry[]) => boolean;
  /**
   * Sets every stored goal's saved amount from the entries left (the goals own that rule); true
   * when the goals were stored. Without it a goal entry goes like any other.
   */
  recomputeGoals?: (entriesLeft: readonly Entry[]) => boolean;
  storage?: StorageLike;
}

export interface DeletionResult {
  entries: Entry[];
  taxEntries: TaxEntry[];
  /** New older categories for the ledger, when they were rewritten. */
  categories?: LegacyCategory[];
  /** Window events to send, in order, after the lists are set. */
  events: DeletionEvent[];
}

/**
 * Runs the deletion after the user confirmed it. The goal and category steps read and write their
 * keys here; the entries and tax entries come back for the ledger, which writes them as usual.
 */
export function deleteEntryCascade(id: number, input: DeletionInput): DeletionResult {
  const storage = input.storage ?? defaultStorage();
  const e = findListedEntry(input.entries, id, input.entry);
  // The very list when no tax entry goes: nothing that hangs on it is redone or written again.
  let taxEntries = input.taxEntries as TaxEntry[];
  if (e && hasTaxLink(e)) taxEntries = taxEntries.filter((t) => t.id !== e.linkedTaxId);

  const goalLinked = e !== undefined && e.linkedGoalId !== undefined && e.linkedGoalId !== null;
  // The goal amounts count the list without the entry itself (its related entries stay there).
  const goalsStored = goalLinked && input.recomputeGoals ? input.recomputeGoals(input.entries.filter((x) => x !== e)) : false;

  let entries: Entry[] | undefined;
  let categories: LegacyCategory[] | undefined;
  const categoriesRead = readStoredArray(storage, CATEGORIES_KEY);
  if (categoriesRead.state !== 'unreadable') {
    const stored = categoriesRead.state === 'ok' ? categoriesRead.items : [];
    const index =
      e && e.type === 'income' && typeof e.desc === 'string'
        ? stored.findIndex((c) => isRecord(c) && c.name === e.desc)
        : -1;
    if (e && index >= 0) {
      const category = stored[index] as LegacyCategory;
      const rest = stored.filter((_, i) => i !== index);
      if (guardedWrite(CATEGORIES_KEY, storedJsonText(rest), storage)) {
        const expenseIds = new Set<number>(
          Array.isArray(category.expenses) ? category.expenses.filter(isRecord).map((x) => x.id) : [],
        );
        entries = withoutEntryAndRelated(input.entries, e, expenseIds);
        categories = rest.filter(isRecord) as unknown as LegacyCategory[];
      }
    }
    if (!entries) {
      const rewritten = withoutCategoryExpense(stored, id);
      if (guardedWrite(CATEGORIES_KEY, storedJsonText(rewritten), storage)) {
        categories = rewritten.filter(isRecord) as unknown as LegacyCategory[];
      }
    }
  }
  // An id no entry has changes nothing but the categories' expense records.
  entries ??= e ? withoutEntryAndRelated(input.entries, e) : [...input.entries];

  const events: DeletionEvent[] = [];
  // The ledger re-reads the stored entries on budget_sync, so memory must be stored first.
  if (goalLinked && input.saveEntries(entries)) events.push('budget_sync');
  // Likewise the goals: announcing unstored amounts would have them read back as they were.
  if (goalsStored) events.push('goals_sync');
  if (categories) events.push('categories_sync');
  const result: DeletionResult = { entries, taxEntries, events };
  if (categories) result.categories = categories;
  return result;
}
