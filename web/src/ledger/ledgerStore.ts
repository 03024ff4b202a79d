// Reading and writing the active budget's ledger lists (plain keys; the storage layer scopes them).
import { CATEGORIES_KEY, ENTRIES_KEY, TAGS_KEY, TAX_ENTRIES_KEY } from '../foundation/storageKeys';
import { createRecordListWriter } from '../foundation/recordListJson';
import { createStoredList, recordsOnly, type StorageLike, type StoredList } from '../foundation/storedList';
import { DEFAULT_TAGS, normalizeTagList, normalizeTags } from '../tags/tagModel';
import { type Entry, type LegacyCategory, type Tag, type TaxEntry } from '../foundation/records';
import { isNested } from '../foundation/plainValues';
import { inWriteScope } from '../foundation/storage';

export interface LedgerLists {
  entries: Entry[];
  taxEntries: TaxEntry[];
  tags: Tag[];
  categories: LegacyCategory[];
}

/** The lists the ledger writes back, in the order it writes them. */
export type WrittenList = 'tags' | 'entries' | 'taxEntries';
export const WRITTEN_LISTS: readonly WrittenList[] = ['tags', 'entries', 'taxEntries'];

export interface LedgerStore {
  /** Reads all four lists at mount. */
  load(): LedgerLists;
  saveTags(tags: Tag[]): boolean;
  saveEntries(entries: Entry[]): boolean;
  /**
   * Writes the entries once the frame that shows them has been drawn (see
   * StoredList.saveAfterFrame); a refusal hands `refused` the entries storage still holds.
   */
  saveEntriesAfterFrame(entries: Entry[], refused: (stored: Entry[]) => void): void;
  saveTaxEntries(taxEntries: TaxEntry[]): boolean;
  /**
   * Writes the entries, then `alongside` (another write that belongs with them); when that is
   * refused, the entries' earlier stored text is put back, and with it every restore point that
   * gave way to either write. False when either was refused.
   */
  saveEntriesWith(entries: Entry[], alongside: () => boolean): boolean;
  /**
   * Writes the changed lists, plus every written list whose last write was refused (with its
   * current value), tags first. Returns false when any write was refused.
   */
  saveChanged(changed: Partial<Pick<LedgerLists, WrittenList>>, current: Pick<LedgerLists, WrittenList>): boolean;
  /** Re-reads on `budget_sync`; null leaves the list as it is. */
  reloadEntries(): Entry[] | null;
  /** Re-reads on `categories_sync`; null leaves the list as it is. */
  reloadCategories(): LegacyCategory[] | null;
  /** Lists whose last write was refused. */
  pendingRetries(): WrittenList[];
}

// Fields of a stored record that hold one number or one text. A list or object found there
// (foreign or hand-edited data) is never read: a figure becomes null, a text field is dropped.
const ENTRY_FIGURES = ['id', 'amount', 'netAmount', 'parentTxId', 'linkedTaxId', 'linkedGoalId', 'linkedRecurringExpenseId'];
const ENTRY_TEXTS = ['date', 'addedDate', 'type', 'linkedTransferId'];
const TAX_FIGURES = ['id', 'gross', 'rate', 'linkedTxId'];
const TAX_TEXTS = ['date', 'addedDate'];

/**
 * The record with its own fields flat: a description that is not a text becomes the empty text,
 * the other fields as above. The very record when nothing needed a change.
 */
function withFlatFields<T extends object>(record: T, figures: readonly string[], texts: readonly string[]): T {
  const rec = record as Record<string, unknown>;
  let copy: Record<string, unknown> | null = null;
  const change = (key: string, value: unknown) => {
    copy ??= { ...rec };
    if (value === undefined) delete copy[key];
    else copy[key] = value;
  };
  if (rec.desc !== undefined && typeof rec.desc !== 'string') change('desc', '');
  for (const key of figures) if (isNested(rec[key])) change(key, null);
  for (const key of texts) if (isNested(rec[key])) change(key, undefined);
  return (copy ?? record) as T;
}

export function parseStoredEntries(items: unknown[] | undefined): Entry[] {
  return items ? recordsOnly<Entry>(items).map((e) => normalizeTags(withFlatFields(e, ENTRY_FIGURES, ENTRY_TEXTS))) : [];
}

export function parseStoredTaxEntries(items: unknown[] | undefined): TaxEntry[] {
  return items ? recordsOnly<TaxEntry>(items).map((t) => withFlatFields(t, TAX_FIGURES, TAX_TEXTS)) : [];
}

/**
 * The entries re-read on `budget_sync` while the ledger's own last write was refused: the stored
 * list, plus the in-memory entries it lacks, so a change that never reached storage is not dropped
 * by another part's write. Entries that were ahead of every stored one stay at the head. An entry
 * the other part removed meanwhile may come back; that is recoverable, a lost entry is not.
 */
export function keepUnsavedEntries(memory: readonly Entry[], stored: readonly Entry[]): Entry[] {
  const storedIds = new Set<number>();
  for (const e of stored) storedIds.add(e.id);
  const head: Entry[] = [];
  const tail: Entry[] = [];
  let seenStored = false;
  for (const e of memory) {
    if (storedIds.has(e.id)) seenStored = true;
    else (seenStored ? tail : head).push(e);
  }
  if (head.length === 0 && tail.length === 0) return [...stored];
  return [...head, ...stored, ...tail];
}

export function createLedgerStore(storage?: StorageLike): LedgerStore {
  const entriesWriter = createRecordListWriter();
  const entries: StoredList<Entry[]> = createStoredList({
    key: ENTRIES_KEY,
    parse: parseStoredEntries,
    fallback: () => [],
    storage,
    stringify: entriesWriter,
    stringifyAhead: true,
    sharedParse: true,
    readsBack: entriesWriter.readsBack,
  });
  const taxEntries: StoredList<TaxEntry[]> = createStoredList({
    key: TAX_ENTRIES_KEY,
    parse: parseStoredTaxEntries,
    fallback: () => [],
    storage,
    stringify: createRecordListWriter(),
  });
  const tags: StoredList<Tag[]> = createStoredList({
    key: TAGS_KEY,
    parse: (items) => normalizeTagList(items),
    fallback: () => DEFAULT_TAGS.map((t) => ({ ...t })),
    storage,
  });
  // Read only: written by the history's deletion and the tag cascade, not by the ledger.
  const categories: StoredList<LegacyCategory[]> = createStoredList({
    key: CATEGORIES_KEY,
    parse: (items) => (items ? recordsOnly<LegacyCategory>(items) : []),
    fallback: () => [],
    storage,
  });

  const written = { tags, entries, taxEntries } as const;

  return {
    load() {
      return {
        entries: entries.load(),
        taxEntries: taxEntries.load(),
        tags: tags.load(),
        categories: categories.load(),
      };
    },
    saveTags: (list) => tags.save(list),
    saveEntries: (list) => entries.save(list),
    saveEntriesAfterFrame: (list, refused) => entries.saveAfterFrame(list, refused),
    saveTaxEntries: (list) => taxEntries.save(list),
    saveEntriesWith(list, alongside) {
      return inWriteScope((scope) => {
        let ok = false;
        try {
          ok = entries.saveIn(scope, list) && alongside();
        } catch {
          ok = false;
        }
        if (!ok) scope.rollBack();
        return ok;
      });
    },
    saveChanged(changed, current) {
      let ok = true;
      for (const name of WRITTEN_LISTS) {
        const value = changed[name] ?? (written[name].needsRetry() ? current[name] : undefined);
        if (value === undefined) continue;
        if (!(written[name] as StoredList<unknown>).save(value)) ok = false;
      }
      return ok;
    },
    reloadEntries: () => entries.reload(),
    reloadCategories: () => categories.reload(),
    pendingRetries: () => WRITTEN_LISTS.filter((name) => written[name].needsRetry()),
  };
}
