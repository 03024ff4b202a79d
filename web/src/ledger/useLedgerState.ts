// The in-memory ledger of the active budget: the five lists, their normalisation and
// write-back, the re-reads on window events, and the operations that change several lists.
import { useCallback, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { flushSync } from 'react-dom';
import { appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { emitAppEvent, onAppEvent } from '../foundation/events';
import { deleteTag as deleteTagCascade, renameTag as renameTagCascade, type RetagStoredRecords } from '../tags/tagCascade';
import { DELETE_ENTRY_QUESTION, deleteEntryCascade } from './deleteEntry';
import { buildFoldedLedger, type FoldedLedger } from './history';
import { createLedgerStore, keepUnsavedEntries, type LedgerStore } from './ledgerStore';
import { indexTaxEntries, linkedTaxRate, normalizeLedgerSince } from './normalizeLedger';
import type { StorageLike } from '../foundation/storedList';
import { type Entry, type LegacyCategory, type Tag, type TaxEntry } from '../foundation/records';

/**
 * The ledger's start-up work, each a step of the application's fixed effect order. Listeners
 * return their removal; the others are run with the list of their render, and the entries'
 * steps work on the entries the ledger holds (see `heldEntries`).
 */
export interface LedgerEffects {
  listenForBudgetSync(): () => void;
  storeTags(tags: Tag[]): void;
  listenForCategoriesSync(): () => void;
  normalizeLedgerEntries(entries: Entry[], taxEntries: TaxEntry[]): void;
  storeEntries(entries: Entry[]): void;
  storeTaxEntries(taxEntries: TaxEntry[]): void;
}

export interface LedgerState {
  entries: Entry[];
  taxEntries: TaxEntry[];
  tags: Tag[];
  categories: LegacyCategory[];
  setEntries: Dispatch<SetStateAction<Entry[]>>;
  /**
   * Takes the entries another part has just stored. While the ledger's own last write of the
   * entries was refused, the in-memory entries the stored list lacks are kept.
   */
  takeStoredEntries(stored: Entry[]): void;
  /**
   * The entries the ledger holds: those of the last render, or a list taken since then, which the
   * next render shows. The steps that store or copy the entries take these, so a list taken in the
   * middle of a pass (the booking at mount) is never followed by a write of the list before it.
   */
  heldEntries(): Entry[];
  /**
   * Stores the entries changed by `update` at once, then `alongside` (the write of another list
   * that belongs with them), and only then holds the new entries. When either write is refused,
   * storage and memory stay as they were and the answer is false.
   */
  commitEntries(update: (entries: Entry[]) => Entry[], alongside?: () => boolean): boolean;
  /**
   * Runs `undo` when the write of the entries as they are being changed now is refused; the
   * entries then show what storage holds again. For the change made in the same event. Changes
   * refused together are undone latest first, so the earliest one's undo has the last word.
   */
  onEntriesRefused(undo: () => void): void;
  setTaxEntries: Dispatch<SetStateAction<TaxEntry[]>>;
  setTags: Dispatch<SetStateAction<Tag[]>>;
  setCategories: Dispatch<SetStateAction<LegacyCategory[]>>;
  /** Folded view of all entries with its id lookup, rebuilt only when the entries change. */
  folded: FoldedLedger;
  taxById: ReadonlyMap<number, TaxEntry>;
  linkedTaxRate(entry: Pick<Entry, 'linkedTaxId'>): number | undefined;
  /**
   * Asks, then removes the entry with everything that hangs on it. `entry` is the row's record, so
   * that of two entries sharing an id only the chosen one goes.
   */
  deleteEntry(id: number, entry?: Entry): Promise<void>;
  renameTag(oldName: string, tag: Tag): void;
  deleteTag(name: string): void;
  effects: LedgerEffects;
  store: LedgerStore;
}

export interface LedgerStateOptions {
  /** Where the lists live; the browser's storage (scoped to the active budget) by default. */
  storage?: StorageLike;
  store?: LedgerStore;
  /** Called after the older categories were re-read on their event. */
  onListReloaded?: (list: 'categories') => void;
  /** The goals' recomputation after a goal entry was deleted (see `deleteEntryCascade`). */
  recomputeGoals?: (entriesLeft: readonly Entry[]) => boolean;
  /** The tag cascade's step for recurring items, handed in by the application. */
  retagStoredRecords?: RetagStoredRecords;
}

export function useLedgerState(options: LedgerStateOptions = {}): LedgerState {
  const [storage] = useState(() => options.storage);
  const [store] = useState(() => options.store ?? createLedgerStore(storage));
  const [retagStoredRecords] = useState(() => options.retagStoredRecords);
  // Read once per mount, before the first drawing.
  const [initial] = useState(() => store.load());
  const [entries, setEntries] = useState<Entry[]>(initial.entries);
  const [taxEntries, setTaxEntries] = useState<TaxEntry[]>(initial.taxEntries);
  const [tags, setTags] = useState<Tag[]>(initial.tags);
  const [categories, setCategories] = useState<LegacyCategory[]>(initial.categories);

  // The lists as last drawn, for the writes that retry an earlier refused one and for the
  // operations that run outside a render.
  const current = useRef({ entries, taxEntries, tags });
  current.current = { entries, taxEntries, tags };
  const onListReloaded = useRef(options.onListReloaded);
  onListReloaded.current = options.onListReloaded;
  const recomputeGoals = useRef(options.recomputeGoals);
  recomputeGoals.current = options.recomputeGoals;
  // Set while a normalised pair of lists is on its way; the lists of this pass are not written.
  const normalising = useRef(false);
  // The last pair the rule left as it was: a change is checked only for what it brought in.
  const lastNormal = useRef<{ entries: Entry[]; taxEntries: TaxEntry[] } | undefined>(undefined);
  // What undoes the changes of the entries not yet written, should storage refuse them.
  const undoOnRefusal = useRef<(() => void)[]>([]);
  const onEntriesRefused = useCallback((undo: () => void) => {
    undoOnRefusal.current.push(undo);
  }, []);

  // A list taken outside a render is held at once; the next render shows it.
  const hold = useCallback((list: Entry[]) => {
    current.current = { ...current.current, entries: list };
    setEntries(list);
  }, []);
  const heldEntries = useCallback(() => current.current.entries, []);

  const takeStoredEntries = useCallback(
    (stored: Entry[]) => {
      const unsaved = store.pendingRetries().includes('entries');
      hold(unsaved ? keepUnsavedEntries(current.current.entries, stored) : stored);
    },
    [store, hold],
  );

  const commitEntries = useCallback(
    (update: (entries: Entry[]) => Entry[], alongside: () => boolean = () => true) => {
      const next = update(current.current.entries);
      if (!store.saveEntriesWith(next, alongside)) return false;
      hold(next);
      return true;
    },
    [store, hold],
  );

  // The fold of the entries before this change, whose index a plain add, edit or delete keeps.
  const lastFold = useRef<{ entries: Entry[]; folded: FoldedLedger } | undefined>(undefined);
  const folded = useMemo(() => buildFoldedLedger(entries, lastFold.current), [entries]);
  lastFold.current = { entries, folded };
  const taxById = useMemo(() => indexTaxEntries(taxEntries), [taxEntries]);

  const effects = useMemo<LedgerEffects>(
    () => ({
      listenForBudgetSync: () =>
        onAppEvent('budget_sync', () => {
          const reloaded = store.reloadEntries();
          if (reloaded) takeStoredEntries(reloaded);
        }),
      storeTags: (list) => {
        store.saveChanged({ tags: list }, current.current);
      },
      listenForCategoriesSync: () =>
        onAppEvent('categories_sync', () => {
          const reloaded = store.reloadCategories();
          if (!reloaded) return;
          setCategories(reloaded);
          onListReloaded.current?.('categories');
        }),
      normalizeLedgerEntries: (_rendered, taxList) => {
        const held = current.current.entries;
        const result = normalizeLedgerSince(lastNormal.current, held, taxList);
        normalising.current = result.changed;
        if (!result.changed) {
          lastNormal.current = { entries: held, taxEntries: taxList };
          return;
        }
        setEntries(result.entries);
        setTaxEntries(result.taxEntries);
      },
      // The whole entries text is written after the frame that shows the change: storage only
      // learns of it later, and nothing reads it before (the write is made before any read of
      // the key, any other write and any event). A refused write puts back what is stored and
      // undoes the changes it carried, latest first (those of earlier writes it replaced follow).
      storeEntries: () => {
        if (normalising.current) return;
        const undo = undoOnRefusal.current;
        undoOnRefusal.current = [];
        store.saveEntriesAfterFrame(current.current.entries, (stored) => {
          hold(stored);
          for (let i = undo.length - 1; i >= 0; i--) undo[i]();
        });
        if (store.pendingRetries().some((name) => name !== 'entries')) store.saveChanged({}, current.current);
      },
      storeTaxEntries: (list) => {
        if (normalising.current) return;
        store.saveChanged({ taxEntries: list }, current.current);
      },
    }),
    [store, takeStoredEntries, hold],
  );

  const deleteEntry = useCallback(
    async (id: number, entry?: Entry) => {
      const confirmed = await appConfirmDeleteIfPresent(DELETE_ENTRY_QUESTION);
      if (!confirmed) return;
      const result = deleteEntryCascade(id, {
        entries: current.current.entries,
        entry,
        taxEntries: current.current.taxEntries,
        saveEntries: (list) => store.saveEntries(list),
        recomputeGoals: recomputeGoals.current,
        storage,
      });
      // The events make every holder re-read what was stored; the ledger's own result is set
      // last, so the entry's related entries do not come back with the re-read list. Drawn at
      // once, as a change made in the click itself would be, rather than in a later task.
      flushSync(() => {
        for (const name of result.events) emitAppEvent(name);
        setEntries(result.entries);
        setTaxEntries(result.taxEntries);
        if (result.categories) setCategories(result.categories);
      });
    },
    [store, storage],
  );

  const renameTag = useCallback((oldName: string, tag: Tag) => {
    const result = renameTagCascade(oldName, tag, {
      tags: current.current.tags,
      entries: current.current.entries,
      storage,
      retagStoredRecords,
    });
    setTags(result.tags);
    setEntries(result.entries);
    if (result.categories) setCategories(result.categories);
  }, [storage, retagStoredRecords]);

  const deleteTag = useCallback((name: string) => {
    const result = deleteTagCascade(name, {
      tags: current.current.tags,
      entries: current.current.entries,
      storage,
      retagStoredRecords,
    });
    setTags(result.tags);
    setEntries(result.entries);
    if (result.categories) setCategories(result.categories);
  }, [storage, retagStoredRecords]);

  const rateOf = useCallback((entry: Pick<Entry, 'linkedTaxId'>) => linkedTaxRate(entry, taxById), [taxById]);

  return {
    entries,
    taxEntries,
    tags,
    categories,
    setEntries,
    takeStoredEntries,
    heldEntries,
    commitEntries,
    onEntriesRefused,
    setTaxEntries,
    setTags,
    setCategories,
    folded,
    taxById,
    linkedTaxRate: rateOf,
    deleteEntry,
    renameTag,
    deleteTag,
    effects,
    store,
  };
}
