// +/- series: reading the signed amounts, naming the series and choosing free ids.
import { hasParent } from './entry';
import { type Entry, type EntryType } from '../foundation/records';

export const SERIES_FORMAT_MESSAGE = 'Wpisz każdą kwotę ze znakiem + lub -, np. +2-5+1-6.';
export const FORM_SERIES_ITEM_MESSAGE = 'Każda kwota transakcji musi być poprawna i niezerowa.';
export const RELATED_SERIES_ITEM_MESSAGE = 'Każda kwota powiązanego wpisu musi być poprawna i niezerowa.';

export interface SeriesItem {
  amount: number;
  type: EntryType;
}

export type SeriesParse = { ok: true; items: SeriesItem[] } | { ok: false; message: string };

const SERIES_PATTERN = /^[+-]\s*\d+(?:[.,]\d+)?(?:\s*[+-]\s*\d+(?:[.,]\d+)?)*$/;
const SERIES_ITEM = /([+-])\s*(\d+(?:[.,]\d+)?)/g;

export function parseSignedSeries(text: string, badItemMessage: string): SeriesParse {
  const trimmed = text.trim();
  if (!SERIES_PATTERN.test(trimmed)) return { ok: false, message: SERIES_FORMAT_MESSAGE };
  const items: SeriesItem[] = [];
  for (const match of trimmed.matchAll(SERIES_ITEM)) {
    const amount = Number(match[2].replace(',', '.'));
    if (amount === 0 || !Number.isFinite(amount)) return { ok: false, message: badItemMessage };
    items.push({ amount, type: match[1] === '+' ? 'income' : 'expense' });
  }
  return { ok: true, items };
}

/** Sum of the items, incomes added and expenses subtracted. */
export function seriesTotal(items: readonly SeriesItem[]): number {
  let total = 0;
  for (const item of items) total += item.type === 'income' ? item.amount : -item.amount;
  return total;
}

const SERIES_NAME = /^seria (\d+)$/i;

/** The description trimmed, or "Seria N" with N one above the highest such top-level name. */
export function seriesName(description: string, entries: readonly Entry[]): string {
  const name = description.trim();
  if (name) return name;
  let highest = 0;
  for (const e of entries) {
    if (hasParent(e) || typeof e.desc !== 'string') continue;
    const match = SERIES_NAME.exec(e.desc.trim());
    if (match) highest = Math.max(highest, Number(match[1]));
  }
  return `Seria ${highest + 1}`;
}

/**
 * Hands out ids starting at `start`, raised by one past every id already taken
 * (by the ledger or by ids handed out earlier).
 */
export function createIdAllocator(
  start: number,
  taken: Iterable<number>,
): () => number {
  const used = new Set<number>(taken);
  let next = start;
  return () => {
    while (used.has(next)) next += 1;
    const id = next;
    used.add(id);
    next += 1;
    return id;
  };
}

export function entryIds(entries: readonly { id: number }[]): number[] {
  return entries.map((e) => e.id);
}

/**
 * The id of one new entry: the clock time, raised past ids the ledger already holds. Two entries
 * sharing an id would be edited and deleted together.
 */
export function freshEntryId(now: number, entries: readonly { id: number }[]): number {
  // Only ids from the clock time up can be in the way; a plain comparison finds them without
  // putting the whole ledger's ids in a set.
  const ahead: number[] = [];
  for (const e of entries) if (e.id >= now) ahead.push(e.id);
  return createIdAllocator(now, ahead)();
}

export function relatedDescription(type: EntryType, baseDescription: string): string {
  return `${type === 'income' ? 'Zwrot' : 'Korekta'}: ${baseDescription}`;
}

export interface SeriesEntriesInput {
  items: readonly SeriesItem[];
  name: string;
  date: string;
  today: string;
  tags: readonly string[];
  now: number;
  entries: readonly Entry[];
}

/** Parent (amount 0) followed by one related entry per item, fields in their stored order. */
export function buildSeriesEntries(input: SeriesEntriesInput): Entry[] {
  const nextId = createIdAllocator(input.now, entryIds(input.entries));
  const total = seriesTotal(input.items);
  const parentType: EntryType = total >= 0 ? 'income' : 'expense';
  const parentId = nextId();
  const parent: Entry = {
    id: parentId,
    amount: 0,
    desc: input.name,
    date: input.date,
    addedDate: input.today,
    type: parentType,
  };
  if (parentType === 'income') parent.netAmount = 0;
  if (input.tags.length > 0) parent.tags = [...input.tags];
  const children = input.items.map((item): Entry => {
    const child: Entry = {
      id: nextId(),
      parentTxId: parentId,
      amount: item.amount,
      desc: relatedDescription(item.type, input.name),
      date: input.date,
      addedDate: input.today,
      type: item.type,
    };
    if (input.tags.length > 0) child.tags = [...input.tags];
    return child;
  });
  return [parent, ...children];
}
