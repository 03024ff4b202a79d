// The ledger's entries by calendar month, so switching the viewed month reads one month instead
// of walking every entry. Kept from one change of the entries to the next: an add, edit or delete
// touches only the months of the entries it replaced.
import { monthOfDate } from '../foundation/dates';
import { commonEnds } from '../foundation/listChange';
import { type Entry } from '../foundation/records';
import { type ViewedMonth } from './viewedMonth';

export interface MonthIndex {
  /**
   * The entries dated in the month (related ones included, not folded), in ledger order, as
   * `entriesInMonth` picks them. The list is shared: never changed, by the index either.
   */
  entriesOf(month: ViewedMonth): readonly Entry[];
  /** The lists by month key (year × 12 + month), for the next change's patch. */
  readonly lists: ReadonlyMap<number, readonly Entry[]>;
}

/** Above this many replaced entries the index is built anew rather than patched. */
const CHANGE_LIMIT = 256;

const NONE: readonly Entry[] = Object.freeze([]);

/** One number per calendar month; null for a text that names no day (it is in no month). */
function monthKey(date: unknown): number | null {
  const month = monthOfDate(date);
  return month === null ? null : month.year * 12 + month.month;
}

function indexOf(lists: ReadonlyMap<number, readonly Entry[]>): MonthIndex {
  return { lists, entriesOf: (m) => lists.get(m.year * 12 + m.month) ?? NONE };
}

function groupByMonth(entries: readonly Entry[]): Map<number, Entry[]> {
  const groups = new Map<number, Entry[]>();
  for (const entry of entries) {
    const key = monthKey(entry.date);
    if (key === null) continue;
    const list = groups.get(key);
    if (list) list.push(entry);
    else groups.set(key, [entry]);
  }
  return groups;
}

/** Where the list holds the record; -1 when it holds it nowhere or more than once. */
function onlyPlaceOf(list: readonly Entry[], entry: Entry): number {
  const first = list.indexOf(entry);
  return first >= 0 && list.lastIndexOf(entry) === first ? first : -1;
}

/**
 * The month of each entry in `after`, patched from `previous` (the index of `before`) where the
 * change is a block of at most CHANGE_LIMIT entries replaced between a common head and tail; null
 * where it is not, or where the lists do not line up as such a change would leave them.
 */
function patched(
  previous: ReadonlyMap<number, readonly Entry[]>,
  before: readonly Entry[],
  after: readonly Entry[],
): Map<number, readonly Entry[]> | null {
  const { head, tail } = commonEnds(before, after);
  const removed = before.slice(head, before.length - tail);
  const added = after.slice(head, after.length - tail);
  if (removed.length > CHANGE_LIMIT || added.length > CHANGE_LIMIT) return null;
  const removedByMonth = groupByMonth(removed);
  const addedByMonth = groupByMonth(added);
  const lists = new Map(previous);
  for (const key of new Set([...removedByMonth.keys(), ...addedByMonth.keys()])) {
    const old = previous.get(key) ?? NONE;
    const gone = removedByMonth.get(key) ?? [];
    const come = addedByMonth.get(key) ?? [];
    // The month's entries keep the ledger's order, so the ones replaced are one block of them,
    // found by the place of a record in the month. A record the list holds more than once has no
    // one place: the index is built anew.
    let at: number;
    if (gone.length > 0) {
      at = onlyPlaceOf(old, gone[0]);
      if (at < 0 || gone.some((e, i) => old[at + i] !== e)) return null;
    } else if (head === 0) {
      at = 0;
    } else if (tail === 0) {
      at = old.length;
    } else {
      // After the month's last entry of the common head.
      at = 0;
      for (let i = head - 1; i >= 0; i--) {
        if (monthKey(before[i].date) === key) {
          at = onlyPlaceOf(old, before[i]) + 1;
          if (at === 0) return null;
          break;
        }
      }
    }
    const next = [...old.slice(0, at), ...come, ...old.slice(at + gone.length)];
    if (next.length > 0) lists.set(key, next);
    else lists.delete(key);
  }
  return lists;
}

/**
 * The index of `entries`. `previous`: the index of the entries before this change, patched when
 * only a few entries were replaced.
 */
export function buildMonthIndex(
  entries: readonly Entry[],
  previous?: { entries: readonly Entry[]; index: MonthIndex },
): MonthIndex {
  if (previous) {
    if (previous.entries === entries) return previous.index;
    const lists = patched(previous.index.lists, previous.entries, entries);
    if (lists) return indexOf(lists);
  }
  return indexOf(groupByMonth(entries));
}
