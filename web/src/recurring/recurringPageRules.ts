// Rules of the recurring-items page: loading and writing the list, the add and edit forms,
// booking the next occurrence ahead of time, the search and type filter, and the sums.
import { parsePlainAmount } from '../foundation/amounts';
import { displayText } from '../foundation/plainValues';
import { formatDatePl, isIsoDateText, normalizeDate } from '../foundation/dates';
import { readStoredNumber, summableNumber } from '../foundation/storedNumber';
import type { Entry, EntryType } from '../foundation/records';
import { recordsOnly } from '../foundation/storedList';
import { polishLower } from '../foundation/polishText';
import { dayOfMonthOf, nextMonthDueDate, readDayOfMonth } from './dueDates';
import { bookedEntry, bookingId, type RecurringItem } from './recurringItem';

export const REQUIRED_FIELDS_MESSAGE = 'Proszę wypełnić wszystkie wymagane pola';
export const INVALID_AMOUNT_MESSAGE = 'Podaj poprawną kwotę.';
export const DELETE_ITEM_QUESTION = 'Czy na pewno chcesz usunąć tę pozycję cykliczną?';
export const EMPTY_LIST_TEXT = 'Brak wydatków cyklicznych';
export const NOTHING_FOUND_TEXT = 'Nie znaleziono pasujących pozycji';
export const SEARCH_PLACEHOLDER = 'Szukaj po nazwie, dacie lub kategorii';

export type TypeFilter = 'all' | EntryType;

export const TYPE_FILTER_OPTIONS: readonly { value: TypeFilter; label: string }[] = [
  { value: 'all', label: 'Wszystkie typy' },
  { value: 'income', label: 'Przychody' },
  { value: 'expense', label: 'Wydatki' },
];

/** A stored item as loaded: due date normalised, and a usable day of month. */
export function loadedItem(item: RecurringItem): RecurringItem {
  const nextDueDate = normalizeDate(item.nextDueDate);
  return { ...item, nextDueDate, dayOfMonth: readDayOfMonth(item.dayOfMonth) ?? dayOfMonthOf(nextDueDate) };
}

/** The stored array as the page's list; elements that are not records carry no item. */
export function parsePageItems(items: unknown[] | undefined): RecurringItem[] {
  return items ? recordsOnly<RecurringItem>(items).map(loadedItem) : [];
}

/** The list as written: every due date normalised. */
export function itemsForStorage(items: readonly RecurringItem[]): RecurringItem[] {
  return items.map((item) => ({ ...item, nextDueDate: normalizeDate(item.nextDueDate) }));
}

/** The list for the second try of a refused write: a due date that is no date becomes today. */
export function itemsForRetry(items: readonly RecurringItem[], today: string): RecurringItem[] {
  return itemsForStorage(items).map((item) => (isIsoDateText(item.nextDueDate) ? item : { ...item, nextDueDate: today }));
}

/** Typing or pasting a sign into an amount field leaves the figure without it. */
export function unsignedAmountText(text: string): string {
  return text.replace(/^-+/, '');
}

/** Keys the amount fields ignore: exponent and signs (the decimal comma is typed as any digit). */
export const IGNORED_AMOUNT_KEYS: ReadonlySet<string> = new Set(['e', 'E', '+', '-']);

/** The amount field's text as a figure (comma or point, any sign dropped), or null when it is none. */
export function readItemAmount(text: string): number | null {
  const read = parsePlainAmount(unsignedAmountText(text.trim()));
  return read.valid ? read.value : null;
}

/** Why a filled-in form stores nothing. */
export interface FormRefusal {
  refusal: string;
}

export interface ItemForm {
  name: string;
  amount: string;
  type: EntryType;
  /** "" for none. */
  tag: string;
  date: string;
}

export function emptyAddForm(today: string): ItemForm {
  return { name: '', amount: '', type: 'expense', tag: '', date: today };
}

export const EMPTY_EDIT_FORM: ItemForm = { name: '', amount: '', type: 'expense', tag: '', date: '' };

export interface NewItem {
  item: RecurringItem;
  /** The entry booked at once for a date of today or earlier. */
  booking?: Entry;
}

export interface BookingMoment {
  today: string;
  /** The clock in milliseconds (the item's id). */
  now: number;
  makeId?: () => number;
}

/**
 * The item the add form makes, null when a required field is missing, or the refusal of an
 * amount that is no figure. A date of today or earlier books that date at once and falls due
 * next month; a later date books nothing.
 */
export function createItem(form: ItemForm, moment: BookingMoment): NewItem | FormRefusal | null {
  const name = form.name.trim();
  if (name === '' || form.amount.trim() === '' || !form.date) return null;
  const amount = readItemAmount(form.amount);
  if (amount === null) return { refusal: INVALID_AMOUNT_MESSAGE };
  const day = dayOfMonthOf(form.date);
  const item: RecurringItem = {
    id: moment.now,
    name,
    amount,
    desc: name,
    type: form.type,
    nextDueDate: form.date,
    dayOfMonth: day,
    createdAt: moment.today,
  };
  if (form.tag) item.tag = form.tag;
  if (form.date > moment.today) return { item };
  item.nextDueDate = nextMonthDueDate(day, moment.today);
  item.lastAddedDate = form.date;
  const booking = bookedEntry(item, {
    id: (moment.makeId ?? (() => bookingId(moment.now)))(),
    amount: item.amount,
    desc: item.desc,
    date: form.date,
    addedDate: moment.today,
    type: item.type,
  });
  return { item, booking };
}

/** The edit row's fields for an item. */
export function editFormOf(item: RecurringItem): ItemForm {
  return {
    name: displayText(item.name),
    amount: displayText(item.amount),
    type: item.type === 'income' ? 'income' : 'expense',
    tag: typeof item.tag === 'string' ? item.tag : '',
    date: displayText(item.nextDueDate),
  };
}

/**
 * The item as edited (nothing is booked), null while a required field is missing, or the
 * refusal of an amount that is no figure.
 */
export function editedItem(item: RecurringItem, form: ItemForm): { item: RecurringItem } | FormRefusal | null {
  const name = form.name.trim();
  if (name === '' || form.amount.trim() === '' || !form.date) return null;
  const amount = readItemAmount(form.amount);
  if (amount === null) return { refusal: INVALID_AMOUNT_MESSAGE };
  const date = normalizeDate(form.date);
  const next: RecurringItem = {
    ...item,
    name,
    desc: name,
    amount,
    type: form.type,
    nextDueDate: date,
    dayOfMonth: dayOfMonthOf(date),
  };
  delete next.tag;
  if (form.tag) next.tag = form.tag;
  return { item: next };
}

export type BookNowPlan =
  | { kind: 'exists'; message: string }
  | { kind: 'book'; entry: Entry; item: RecurringItem; message: string };

/**
 * Books the item's day in the month after the current one, unless a stored entry of the item
 * already falls in that month. `storedEntries` is null when they cannot be read (no test then).
 */
export function planBookNow(item: RecurringItem, storedEntries: readonly unknown[] | null, moment: BookingMoment): BookNowPlan {
  const day = readDayOfMonth(item.dayOfMonth) ?? dayOfMonthOf(item.nextDueDate);
  const date = nextMonthDueDate(day, moment.today);
  const month = date.slice(0, 7);
  const exists = (storedEntries ?? []).some(
    (e) =>
      typeof e === 'object' &&
      e !== null &&
      (e as Entry).linkedRecurringExpenseId === item.id &&
      displayText((e as Entry).date).slice(0, 7) === month,
  );
  if (exists) return { kind: 'exists', message: `Wpis z ${formatDatePl(date)} już istnieje w historii` };
  const entry = bookedEntry(item, {
    id: (moment.makeId ?? (() => bookingId(moment.now)))(),
    amount: item.amount,
    desc: item.desc,
    date,
    addedDate: moment.today,
    type: item.type,
  });
  return { kind: 'book', entry, item: { ...item, lastAddedDate: date, nextDueDate: date }, message: `Wpis dodany na ${formatDatePl(date)}` };
}

/** Items of the chosen type whose name, description, stored due date or tag hold the query. */
export function filterItems(items: readonly RecurringItem[], query: string, type: TypeFilter): RecurringItem[] {
  const needle = polishLower(query.trim());
  return items.filter((item) => {
    if (type !== 'all' && item.type !== type) return false;
    if (needle === '') return true;
    const text = `${displayText(item.name)} ${displayText(item.desc)} ${displayText(item.nextDueDate)} ${displayText(item.tag)}`;
    return polishLower(text).includes(needle);
  });
}

export interface RecurringSums {
  income: number;
  expenses: number;
}

/** Monthly sums of all items, whatever is searched; an amount that is no number adds nothing. */
export function recurringSums(items: readonly RecurringItem[]): RecurringSums {
  let income = 0;
  let expenses = 0;
  for (const item of items) {
    if (item.type === 'income') income += summableNumber(item.amount);
    else if (item.type === 'expense') expenses += summableNumber(item.amount);
  }
  return { income, expenses };
}

/** "Wydatki cykliczne (shown)" or "(shown / all)" while a filter hides some. */
export function listTitle(shown: number, total: number): string {
  return shown === total ? `Wydatki cykliczne (${shown})` : `Wydatki cykliczne (${shown} / ${total})`;
}

/** A row's amount: the stored figure, or 0 for one that is no number. */
export function shownAmount(item: RecurringItem): number {
  const n = readStoredNumber(item.amount);
  return Number.isFinite(n) ? n : 0;
}
