// Rebuilding the lists of a backup document (a restore point or an imported file of one budget)
// into clean records. Every record is made afresh with its own fields in a fixed order; elements
// that are not records are dropped. A restore and an import differ in a few defaults.
import { normalizeDate } from '../foundation/dates';
import { displayText, isNested } from '../foundation/plainValues';
import { readStoredNumber } from '../foundation/storedNumber';
import type { Tag } from '../foundation/records';
import { normalizeTagList, readTags } from '../tags/tagModel';

export type RebuildMode = 'restore' | 'import';

type Rec = Record<string, unknown>;

export function isRecord(value: unknown): value is Rec {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function recordsOf(list: readonly unknown[]): Rec[] {
  return list.filter(isRecord);
}

/** Set: not missing, null, false, 0 or the empty text. */
function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== '' && !Number.isNaN(value);
}

/** d when v is missing, null, false, 0 or empty. */
function or(value: unknown, fallback: unknown): unknown {
  return isSet(value) ? value : fallback;
}

/** d only when v is missing or null. */
function orElse(value: unknown, fallback: unknown): unknown {
  return value === undefined || value === null ? fallback : value;
}

/** A value as text; a list or object (never a text field of this program) reads as empty. */
function text(value: unknown): string {
  return displayText(value);
}

/** A value as a number; a list or object reads as not-a-number. */
function numberOf(value: unknown): number {
  return isNested(value) ? Number.NaN : Number(value);
}

/** A text field by the mode's default rule. */
function modeText(value: unknown, mode: RebuildMode): string {
  return text(mode === 'restore' ? or(value, '') : orElse(value, ''));
}

function trimmedTag(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : undefined;
}

/** Counts the figures that could not be read as numbers and were kept as stored. */
export class FigureTally {
  unreadable = 0;

  /** A stored figure: its number when it reads as a finite one, else the value as stored. */
  figure(value: unknown): unknown {
    const n = readStoredNumber(value);
    if (Number.isFinite(n)) return n;
    this.unreadable += 1;
    // A list or object is no figure of any kind: nothing of it is kept.
    return isNested(value) ? null : value;
  }
}

/** Hands out ids that no record of the list has, counting up from the clock. */
export class FreshIds {
  private readonly taken = new Set<number>();
  private next: number;

  constructor(nowMs: number, existing: Iterable<number>) {
    for (const id of existing) this.taken.add(id);
    this.next = Math.floor(nowMs);
  }

  take(): number {
    while (this.taken.has(this.next)) this.next += 1;
    this.taken.add(this.next);
    return this.next;
  }
}

function finiteIds(records: readonly Rec[]): number[] {
  return records.map((r) => readStoredNumber(r.id)).filter(Number.isFinite);
}

export interface RebuiltEntry {
  id: number;
  amount: unknown;
  desc: string;
  date: string;
  addedDate?: string;
  type: 'income' | 'expense';
  parentTxId?: number;
  linkedTaxId?: number;
  linkedGoalId?: number;
  linkedRecurringExpenseId?: number;
  linkedTransferId?: string;
  netAmount?: number;
  tags: string[];
}

/** Fields that are left out of a record when absent. */
function when<K extends string, V>(present: boolean, key: K, value: () => V): { [P in K]?: V } {
  return (present ? { [key]: value() } : {}) as { [P in K]?: V };
}

export function rebuildEntries(list: readonly unknown[], mode: RebuildMode, nowMs: number, tally: FigureTally): RebuiltEntry[] {
  const records = recordsOf(list);
  const fresh = new FreshIds(nowMs, finiteIds(records));
  return records.map((r) => {
    const id = readStoredNumber(r.id);
    return {
      id: Number.isFinite(id) ? id : fresh.take(),
      amount: tally.figure(r.amount),
      desc: modeText(r.desc, mode),
      date: modeText(r.date, mode),
      ...when(typeof r.addedDate === 'string', 'addedDate', () => r.addedDate as string),
      type: r.type === 'income' ? 'income' : 'expense',
      ...when(typeof r.parentTxId === 'number', 'parentTxId', () => r.parentTxId as number),
      ...when(isSet(r.linkedTaxId), 'linkedTaxId', () => numberOf(r.linkedTaxId)),
      ...when(isSet(r.linkedGoalId), 'linkedGoalId', () => numberOf(r.linkedGoalId)),
      ...when(isSet(r.linkedRecurringExpenseId), 'linkedRecurringExpenseId', () => numberOf(r.linkedRecurringExpenseId)),
      ...when(typeof r.linkedTransferId === 'string', 'linkedTransferId', () => r.linkedTransferId as string),
      ...when(typeof r.netAmount === 'number', 'netAmount', () => r.netAmount as number),
      tags: readTags(r),
    };
  });
}

export interface RebuiltTaxEntry {
  id: number;
  gross: unknown;
  rate: number;
  desc: string;
  date: string;
  addedDate?: string;
  linkedTxId?: number;
}

export function rebuildTaxEntries(list: readonly unknown[], mode: RebuildMode, nowMs: number, tally: FigureTally): RebuiltTaxEntry[] {
  const records = recordsOf(list);
  const fresh = new FreshIds(nowMs, finiteIds(records));
  return records.map((r) => {
    const id = readStoredNumber(r.id);
    return {
      id: Number.isFinite(id) ? id : fresh.take(),
      gross: tally.figure(r.gross),
      rate: numberOf(r.rate),
      desc: modeText(r.desc, mode),
      date: modeText(r.date, mode),
      ...when(typeof r.addedDate === 'string', 'addedDate', () => r.addedDate as string),
      ...when(isSet(r.linkedTxId), 'linkedTxId', () => numberOf(r.linkedTxId)),
    };
  });
}

export const SAVED_COLOR_DEFAULT_NAME = 'Własny kolor';

export interface SavedColorRecord {
  name: string;
  value: string;
}

export function rebuildGoalColors(list: readonly unknown[]): SavedColorRecord[] {
  return recordsOf(list)
    .map((r) => ({ name: text(or(r.name, SAVED_COLOR_DEFAULT_NAME)), value: text(or(r.value, '')) }))
    .filter((c) => c.value !== '');
}

const HEX6 = /^#[0-9a-f]{6}$/;

export function rebuildTagColors(list: readonly unknown[]): SavedColorRecord[] {
  return recordsOf(list)
    .map((r) => ({ name: text(or(r.name, SAVED_COLOR_DEFAULT_NAME)), value: text(or(r.value, '')).trim().toLowerCase() }))
    .filter((c) => HEX6.test(c.value));
}

export interface RebuiltGoal {
  id: unknown;
  name: string;
  targetAmount: number;
  currentAmount: number;
  deadline: string;
  startDate?: string;
  createdAt: string;
  color: string;
}

/** A stored id as a number; one that does not read as a finite number stays as stored. */
function storedId(value: unknown): unknown {
  const n = readStoredNumber(value);
  if (Number.isFinite(n)) return n;
  return isNested(value) ? null : value;
}

/** A restore keeps only goals with a name and a deadline; an import keeps every goal. */
export function rebuildGoals(list: readonly unknown[], mode: RebuildMode): RebuiltGoal[] {
  const restore = mode === 'restore';
  const goals = recordsOf(list).map(
    (r): RebuiltGoal => ({
      id: storedId(r.id),
      name: modeText(r.name, mode),
      targetAmount: numberOf(restore ? r.targetAmount : orElse(r.targetAmount, 0)),
      currentAmount: numberOf(restore ? r.currentAmount : orElse(r.currentAmount, 0)),
      deadline: modeText(r.deadline, mode),
      ...when(isSet(r.startDate), 'startDate', () => text(r.startDate)),
      createdAt: modeText(r.createdAt, mode),
      color: text(restore ? or(r.color, '#000000') : orElse(r.color, '#000000')),
    }),
  );
  return restore ? goals.filter((g) => g.name !== '' && g.deadline !== '') : goals;
}

export interface RebuiltCategoryExpense {
  id: unknown;
  amount: unknown;
  desc: string;
  date: string;
  tag?: string;
}

export interface RebuiltCategory {
  id: unknown;
  name: string;
  initialAmount: number;
  tag?: string;
  expenses: RebuiltCategoryExpense[];
  createdAt: string;
}

/** Older category records, rebuilt alike by restore and import; records without a name are dropped. */
export function rebuildCategories(list: readonly unknown[], tally: FigureTally): RebuiltCategory[] {
  const result: RebuiltCategory[] = [];
  for (const r of recordsOf(list)) {
    const name = text(or(r.name, ''));
    if (name === '') continue;
    const tag = trimmedTag(r.tag);
    result.push({
      id: storedId(r.id),
      name,
      initialAmount: numberOf(r.initialAmount),
      ...when(tag !== undefined, 'tag', () => tag as string),
      expenses: Array.isArray(r.expenses)
        ? recordsOf(r.expenses).map((x): RebuiltCategoryExpense => {
            const xTag = trimmedTag(x.tag);
            return {
              id: storedId(x.id),
              amount: tally.figure(x.amount),
              desc: text(or(x.desc, '')),
              date: text(or(x.date, '')),
              ...when(xTag !== undefined, 'tag', () => xTag as string),
            };
          })
        : [],
      createdAt: text(or(r.createdAt, '')),
    });
  }
  return result;
}

export interface RebuiltRecurringItem {
  id: unknown;
  name: string;
  amount: unknown;
  desc: string;
  type: 'income' | 'expense';
  nextDueDate: string;
  dayOfMonth: number;
  category?: string;
  tag?: string;
  createdAt: string;
  lastAddedDate?: string;
}

export function rebuildRecurringItems(list: readonly unknown[], mode: RebuildMode, today: string, tally: FigureTally): RebuiltRecurringItem[] {
  return recordsOf(list).map((r): RebuiltRecurringItem => {
    const due = text(or(r.nextDueDate, ''));
    const tag = trimmedTag(r.tag);
    return {
      id: storedId(r.id),
      name: text(or(r.name, '')),
      amount: tally.figure(r.amount),
      desc: text(or(r.desc, '')),
      type: r.type === 'income' ? 'income' : 'expense',
      nextDueDate: mode === 'restore' ? due : normalizeDate(due),
      dayOfMonth: numberOf(or(r.dayOfMonth, 1)),
      ...when(isSet(r.category), 'category', () => text(r.category)),
      ...when(tag !== undefined, 'tag', () => tag as string),
      createdAt: normalizeDate(text(or(r.createdAt, ''))) || today,
      ...when(isSet(r.lastAddedDate), 'lastAddedDate', () => normalizeDate(text(r.lastAddedDate))),
    };
  });
}

/**
 * The tag list a document brings: its own list (or the one held now) with every tag of its
 * entries added; null when the document has no list and its entries carry no tag.
 */
export function rebuildTagList(docTags: unknown, currentTags: readonly unknown[], entries: readonly RebuiltEntry[]): Tag[] | null {
  const entryTags = entries.flatMap((e) => e.tags);
  if (!Array.isArray(docTags) && entryTags.length === 0) return null;
  return normalizeTagList(Array.isArray(docTags) ? docTags : currentTags, entryTags);
}

/** Entries dated today or earlier: the ones the recurring catch-up looks among. */
export function entriesUpTo(entries: readonly RebuiltEntry[], today: string): RebuiltEntry[] {
  return entries.filter((e) => !(e.date > today));
}
