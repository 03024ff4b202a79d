// What restoring or importing a document of one budget (an older restore point or file, without
// a bundle of all budgets) writes, announces and hands to the ledger, worked out in full before
// anything is written, so that the writing can be all or nothing.
import type { Entry, Tag } from '../foundation/records';
import { linkEntriesToGoals } from './goalLinking';
import {
  entriesUpTo,
  FigureTally,
  isRecord,
  rebuildCategories,
  rebuildEntries,
  rebuildGoalColors,
  rebuildGoals,
  rebuildRecurringItems,
  rebuildTagColors,
  rebuildTagList,
  rebuildTaxEntries,
  type RebuildMode,
  type RebuiltEntry,
  type RebuiltGoal,
  type RebuiltRecurringItem,
  type RebuiltTaxEntry,
} from './importRebuild';
import { normalizeDescriptionPresets } from '../ledger/quickDescriptions';
import { countCatchUpBookings, dateOutsideYears, EARLIEST_ITEM_YEAR, LATEST_ITEM_YEAR, MAX_CATCH_UP_BOOKINGS } from '../recurring/catchUp';
import {
  CATEGORIES_KEY,
  DESC_PRESETS_KEY,
  ENTRIES_KEY,
  GOAL_CUSTOM_COLORS_KEY,
  GOALS_KEY,
  RECURRING_ITEMS_KEY,
  TAG_CUSTOM_COLORS_KEY,
  TAGS_KEY,
  TAX_ENTRIES_KEY,
} from '../foundation/storageKeys';
import { storedJsonText } from '../foundation/storedJson';

export const INVALID_SINGLE_FILE_MESSAGE = 'Nieprawidłowy plik (brak pól txs/taxTxs).';
export const INVALID_BUNDLE_MESSAGE = 'Nieprawidłowy pakiet kont w pliku JSON.';
export const IMPORT_FAILED_PREFIX = 'Import nie powiódł się: ';
export const SINGLE_IMPORTED_MESSAGE = 'Dane zaimportowane.';
export const ALL_IMPORTED_MESSAGE = 'Dane wszystkich kont zaimportowane.';
export const ALL_RESTORED_MESSAGE = 'Dane wszystkich kont przywrócone z kopii.';
export const REPLACE_ALL_QUESTION = 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?';

/** A recurring item dated so far back (or ahead) that no booking of it could be right. */
export function recurringDateMessage(name: string, date: string): string {
  return `Pozycja cykliczna „${name}” ma datę spoza lat ${EARLIEST_ITEM_YEAR}–${LATEST_ITEM_YEAR}: ${date}.`;
}
export const TOO_MANY_BOOKINGS_MESSAGE = `Pozycje cykliczne dodałyby ponad ${MAX_CATCH_UP_BOOKINGS} zaległych wpisów, więcej, niż mieści pamięć aplikacji.`;

/** The closing note of a one-budget import, with the figures that could not be read. */
export function singleImportedMessage(unreadableFigures: number): string {
  if (unreadableFigures === 0) return SINGLE_IMPORTED_MESSAGE;
  return `${SINGLE_IMPORTED_MESSAGE} Kwot, których nie udało się odczytać (pokazywane jako 0.00): ${unreadableFigures}.`;
}

/** The recurring rules the restore and import bring items up to date with. */
export interface RecurringCatchUp {
  /** Books the occurrences missed since each item's due date; gives the updated items and the booked entries. */
  catchUp(items: RebuiltRecurringItem[], entriesUpToToday: RebuiltEntry[], today: string): { items: unknown[]; booked: RebuiltEntry[] };
  /** Moves every due date past today, so nothing is left due. */
  rollForward(items: unknown[], today: string): unknown[];
}

export type PlannedEvent =
  | { name: 'budget_sync' | 'categories_sync' | 'goals_sync' | 'recurring_expenses_imported' }
  | { name: 'desc_presets_sync' | 'goal_custom_colors_sync' | 'tag_custom_colors_sync'; payload: unknown[] };

export interface SingleBudgetPlan {
  /** Plain keys of the budget and the texts to store, in writing order. */
  writes: Array<[string, string]>;
  /** Announced, in order, once everything is stored. */
  events: PlannedEvent[];
  /** The ledger's new lists (tags and goals only when they are replaced). */
  txs: RebuiltEntry[];
  taxTxs: RebuiltTaxEntry[];
  tags: Tag[] | null;
  goals: RebuiltGoal[] | null;
  unreadableFigures: number;
}

export type PlanResult = { ok: true; plan: SingleBudgetPlan } | { ok: false; message: string };

export interface PlanContext {
  /** The tag list the target budget holds now. */
  currentTags: readonly unknown[];
  /** The target budget's stored goals (import only: goals to link entries to); null when unreadable. */
  storedGoals: readonly unknown[] | null;
  today: string;
  nowMs: number;
  recurring: RecurringCatchUp;
}

class Writes {
  private readonly map = new Map<string, string>();
  put(key: string, value: unknown): void {
    this.map.set(key, storedJsonText(value));
  }
  list(): Array<[string, string]> {
    return [...this.map.entries()];
  }
}

type RecurringStep = { items: unknown[]; booked: RebuiltEntry[] } | { refused: string } | null;

/**
 * Recurring items brought up to date and the entries they booked; a refusal of the whole
 * document when an item's dates or bookings are beyond reason; null when the step failed.
 */
function recurringStep(list: unknown[], mode: RebuildMode, entries: RebuiltEntry[], ctx: PlanContext, tally: FigureTally): RecurringStep {
  try {
    const rebuilt = rebuildRecurringItems(list, mode, ctx.today, tally);
    for (const item of rebuilt) {
      const date = dateOutsideYears(item);
      if (date !== null) return { refused: recurringDateMessage(item.name, date) };
    }
    const upToToday = entriesUpTo(entries, ctx.today);
    if (countCatchUpBookings(rebuilt, upToToday as unknown as Entry[], ctx.today, MAX_CATCH_UP_BOOKINGS) > MAX_CATCH_UP_BOOKINGS) {
      return { refused: TOO_MANY_BOOKINGS_MESSAGE };
    }
    const caught = ctx.recurring.catchUp(rebuilt, upToToday, ctx.today);
    return { items: ctx.recurring.rollForward(caught.items, ctx.today), booked: caught.booked };
  } catch {
    return null;
  }
}

function checkLists(doc: unknown): doc is Record<string, unknown> & { txs: unknown[]; taxTxs: unknown[] } {
  return isRecord(doc) && Array.isArray(doc.txs) && Array.isArray(doc.taxTxs);
}

export function planSingleBudgetImport(doc: unknown, ctx: PlanContext): PlanResult {
  if (!checkLists(doc)) return { ok: false, message: INVALID_SINGLE_FILE_MESSAGE };
  const tally = new FigureTally();
  const writes = new Writes();
  const events: PlannedEvent[] = [];

  let txs = rebuildEntries(doc.txs, 'import', ctx.nowMs, tally);
  const tags = rebuildTagList(doc.tags, ctx.currentTags, txs);
  if (tags) writes.put(TAGS_KEY, tags);
  const taxTxs = rebuildTaxEntries(doc.taxTxs, 'import', ctx.nowMs, tally);

  const goals = Array.isArray(doc.goals) ? rebuildGoals(doc.goals, 'import') : null;
  if (goals && goals.length > 0) events.push({ name: 'goals_sync' });

  try {
    txs = linkEntriesToGoals(txs, goals && goals.length > 0 ? goals : (ctx.storedGoals ?? []));
  } catch (error) {
    console.warn('[Import] goal-linking error', error);
  }
  writes.put(ENTRIES_KEY, txs);
  writes.put(TAX_ENTRIES_KEY, taxTxs);
  events.push({ name: 'budget_sync' });

  if (Array.isArray(doc.descCustomPresets)) {
    const presets = normalizeDescriptionPresets(doc.descCustomPresets);
    writes.put(DESC_PRESETS_KEY, presets);
    events.push({ name: 'desc_presets_sync', payload: presets });
  }
  if (Array.isArray(doc.categories)) {
    writes.put(CATEGORIES_KEY, rebuildCategories(doc.categories, tally));
    events.push({ name: 'categories_sync' });
  }
  if (goals) {
    writes.put(GOALS_KEY, goals);
    events.push({ name: 'goals_sync' }, { name: 'budget_sync' });
  }
  if (Array.isArray(doc.goalCustomColors)) {
    const colors = rebuildGoalColors(doc.goalCustomColors);
    writes.put(GOAL_CUSTOM_COLORS_KEY, colors);
    events.push({ name: 'goal_custom_colors_sync', payload: colors });
  }
  if (Array.isArray(doc.tagCustomColors)) {
    const colors = rebuildTagColors(doc.tagCustomColors);
    writes.put(TAG_CUSTOM_COLORS_KEY, colors);
    events.push({ name: 'tag_custom_colors_sync', payload: colors });
  }
  if (Array.isArray(doc.recurringExpenses)) {
    const step = recurringStep(doc.recurringExpenses, 'import', txs, ctx, tally);
    if (step && 'refused' in step) return { ok: false, message: step.refused };
    if (step) {
      txs = [...step.booked, ...txs];
      writes.put(RECURRING_ITEMS_KEY, step.items);
      writes.put(ENTRIES_KEY, txs);
      events.push({ name: 'recurring_expenses_imported' });
    }
  }
  return { ok: true, plan: { writes: writes.list(), events, txs, taxTxs, tags, goals, unreadableFigures: tally.unreadable } };
}

export function planSingleBudgetRestore(doc: unknown, ctx: Omit<PlanContext, 'storedGoals'>): PlanResult {
  if (!checkLists(doc)) return { ok: false, message: INVALID_SINGLE_FILE_MESSAGE };
  const tally = new FigureTally();
  const writes = new Writes();
  const events: PlannedEvent[] = [];

  let txs = rebuildEntries(doc.txs, 'restore', ctx.nowMs, tally);
  const taxTxs = rebuildTaxEntries(doc.taxTxs, 'restore', ctx.nowMs, tally);
  const tags = rebuildTagList(doc.tags, ctx.currentTags, txs);
  if (tags) writes.put(TAGS_KEY, tags);

  if (Array.isArray(doc.descCustomPresets)) {
    const presets = normalizeDescriptionPresets(doc.descCustomPresets);
    writes.put(DESC_PRESETS_KEY, presets);
    events.push({ name: 'desc_presets_sync', payload: presets });
  }
  if (Array.isArray(doc.goalCustomColors)) {
    const colors = rebuildGoalColors(doc.goalCustomColors);
    writes.put(GOAL_CUSTOM_COLORS_KEY, colors);
    events.push({ name: 'goal_custom_colors_sync', payload: colors });
  }
  if (Array.isArray(doc.tagCustomColors)) {
    const colors = rebuildTagColors(doc.tagCustomColors);
    writes.put(TAG_CUSTOM_COLORS_KEY, colors);
    events.push({ name: 'tag_custom_colors_sync', payload: colors });
  }
  const goals = Array.isArray(doc.goals) ? rebuildGoals(doc.goals, 'restore') : null;
  if (goals) {
    writes.put(GOALS_KEY, goals);
    events.push({ name: 'goals_sync' });
  }
  if (Array.isArray(doc.categories)) {
    writes.put(CATEGORIES_KEY, rebuildCategories(doc.categories, tally));
    events.push({ name: 'categories_sync' });
  }
  if (Array.isArray(doc.recurringExpenses)) {
    const step = recurringStep(doc.recurringExpenses, 'restore', txs, ctx as PlanContext, tally);
    if (step && 'refused' in step) return { ok: false, message: step.refused };
    if (step) {
      txs = [...step.booked, ...txs];
      writes.put(RECURRING_ITEMS_KEY, step.items);
      events.push({ name: 'recurring_expenses_imported' });
    }
  }
  writes.put(ENTRIES_KEY, txs);
  writes.put(TAX_ENTRIES_KEY, taxTxs);
  return { ok: true, plan: { writes: writes.list(), events, txs, taxTxs, tags, goals, unreadableFigures: tally.unreadable } };
}
