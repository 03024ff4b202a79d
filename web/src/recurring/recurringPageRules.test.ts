import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import type { RecurringItem } from './recurringItem';
import {
  createItem,
  editedItem,
  editFormOf,
  emptyAddForm,
  filterItems,
  itemsForRetry,
  listTitle,
  parsePageItems,
  planBookNow,
  recurringSums,
  unsignedAmountText,
  type ItemForm,
  type NewItem,
} from './recurringPageRules';

const MAY_3 = { today: '2026-05-03', now: 1_777_777_777_000, makeId: () => 42.5 };

const item = (fields: Partial<RecurringItem>): RecurringItem => ({
  id: 1,
  name: 'Czynsz',
  desc: 'Czynsz',
  amount: 1200,
  type: 'expense',
  nextDueDate: '2026-06-10',
  dayOfMonth: 10,
  createdAt: '2026-01-10',
  ...fields,
});

function form(fields: Partial<ItemForm>): ItemForm {
  return { ...emptyAddForm('2026-05-03'), name: 'Internet', amount: '59.99', ...fields };
}

function created(fields: Partial<ItemForm>, moment: Parameters<typeof createItem>[1] = MAY_3): NewItem {
  const made = createItem(form(fields), moment);
  if (!made || 'refusal' in made) throw new Error(`no item: ${JSON.stringify(made)}`);
  return made;
}

describe('createItem', () => {
  it.each([
    ['2026-05-01', MAY_3, '2026-06-01', 1],
    ['2026-05-03', MAY_3, '2026-06-03', 3],
    ['2026-04-15', MAY_3, '2026-06-15', 15],
    ['2026-05-31', { ...MAY_3, today: '2026-05-31' }, '2026-06-30', 31],
  ])('books %s at once, and falls due next month', (date, moment, due, day) => {
    const made = created({ date, tag: 'Dom' }, moment);
    expect(made.booking).toEqual({
      id: 42.5,
      amount: 59.99,
      desc: 'Internet',
      date,
      addedDate: moment.today,
      type: 'expense',
      linkedRecurringExpenseId: MAY_3.now,
      tag: 'Dom',
    });
    expect(made.item).toEqual({
      id: MAY_3.now,
      name: 'Internet',
      desc: 'Internet',
      amount: 59.99,
      type: 'expense',
      tag: 'Dom',
      nextDueDate: due,
      dayOfMonth: day,
      createdAt: moment.today,
      lastAddedDate: date,
    });
  });

  it('books nothing for a later date, which becomes the due date', () => {
    const made = created({ date: '2026-05-20', type: 'income', name: '  Pensja ' });
    expect(made.booking).toBeUndefined();
    expect(made.item).toMatchObject({ name: 'Pensja', type: 'income', nextDueDate: '2026-05-20', dayOfMonth: 20 });
    expect(made.item).not.toHaveProperty('lastAddedDate');
    expect(made.item).not.toHaveProperty('tag');
  });

  it.each([
    ['a blank name', { name: '   ' }],
    ['a blank amount', { amount: ' ' }],
    ['no date', { date: '' }],
  ])('refuses %s', (_label, fields) => {
    expect(createItem(form(fields), MAY_3)).toBeNull();
  });

  it('accepts an amount of 0', () => {
    expect(created({ amount: '0' }).item.amount).toBe(0);
  });
});

describe('amount fields', () => {
  const stored = item({});
  it.each([
    ['2400,50', 2400.5],
    ['2400.50', 2400.5],
    [',5', 0.5],
    [' 12 ', 12],
    ['-50', 50],
    ['abc', null],
    ['1,5,5', null],
    ['1e3', null],
    ['12 zł', null],
    ['1 000', null],
    ['2+3', null],
  ])('the add form and the edit row read %j as %j', (amount, expected) => {
    const add = createItem(form({ amount }), MAY_3);
    const edit = editedItem(stored, { ...editFormOf(stored), amount });
    if (expected === null) {
      expect(add).toEqual({ refusal: 'Podaj poprawną kwotę.' });
      expect(edit).toEqual({ refusal: 'Podaj poprawną kwotę.' });
    } else {
      expect(add && 'item' in add && [add.item.amount, add.booking?.amount]).toEqual([expected, expected]);
      expect(edit && 'item' in edit && edit.item.amount).toBe(expected);
    }
  });

  it.each([
    ['-50', '50'],
    ['--5', '5'],
    ['50', '50'],
  ])('%s stays as %s', (typed, kept) => {
    expect(unsignedAmountText(typed)).toBe(kept);
  });
});

describe('editing', () => {
  const stored = item({ tag: 'Dom', lastAddedDate: '2026-05-10' });

  it('fills the edit row from the item', () => {
    expect(editFormOf(stored)).toEqual({ name: 'Czynsz', amount: '1200', type: 'expense', tag: 'Dom', date: '2026-06-10' });
  });

  it('rewrites name, description, amount, type, tag, due date and day; keeps the booking history', () => {
    const edited = editedItem(stored, { name: ' Najem ', amount: '1300.5', type: 'income', tag: '', date: '2026-04-28' });
    expect(edited && 'item' in edited && edited.item).toEqual({
      ...item({}),
      name: 'Najem',
      desc: 'Najem',
      amount: 1300.5,
      type: 'income',
      nextDueDate: '2026-04-28',
      dayOfMonth: 28,
      lastAddedDate: '2026-05-10',
    });
  });

  it('stays in edit mode while a required field is missing', () => {
    expect(editedItem(stored, { ...editFormOf(stored), name: ' ' })).toBeNull();
    expect(editedItem(stored, { ...editFormOf(stored), date: '' })).toBeNull();
  });
});

describe('planBookNow', () => {
  const stored = item({ dayOfMonth: 31 });

  it('books next month\'s occurrence, then refuses a second one in that month', () => {
    const first = planBookNow(stored, [], MAY_3);
    expect(first).toEqual({
      kind: 'book',
      entry: { id: 42.5, amount: 1200, desc: 'Czynsz', date: '2026-06-30', addedDate: '2026-05-03', type: 'expense', linkedRecurringExpenseId: 1 },
      item: { ...stored, lastAddedDate: '2026-06-30', nextDueDate: '2026-06-30' },
      message: 'Wpis dodany na 30.06.2026',
    });
    const entries = [first.kind === 'book' ? first.entry : null];
    expect(planBookNow(stored, entries, MAY_3)).toEqual({ kind: 'exists', message: 'Wpis z 30.06.2026 już istnieje w historii' });
  });

  it.each([
    ['another day of that month', [{ id: 9, linkedRecurringExpenseId: 1, date: '2026-06-02' }], 'exists'],
    ['another item in that month', [{ id: 9, linkedRecurringExpenseId: 2, date: '2026-06-30' }], 'book'],
    ['this month', [{ id: 9, linkedRecurringExpenseId: 1, date: '2026-05-10' }], 'book'],
    ['unreadable entries', null, 'book'],
  ])('with %s', (_label, entries, kind) => {
    expect(planBookNow(stored, entries as Entry[] | null, MAY_3).kind).toBe(kind);
  });
});

describe('loading and writing the list', () => {
  it.each([
    [0, 20],
    [32, 32],
    ['15', 15],
    [15.5, 20],
    [-3, 20],
    ['NaN', 20],
    [undefined, 20],
  ])('reads dayOfMonth %j as %d', (dayOfMonth, day) => {
    const [loaded] = parsePageItems([{ ...item({}), dayOfMonth, nextDueDate: '20.05.2026' }]);
    expect(loaded.dayOfMonth).toBe(day);
    expect(loaded.nextDueDate).toBe('2026-05-20');
  });

  it('drops elements that are not items, and reads a missing list as empty', () => {
    expect(parsePageItems([null, 3, item({})])).toHaveLength(1);
    expect(parsePageItems(undefined)).toEqual([]);
  });

  it('retries with today in place of due dates that are no dates', () => {
    const retried = itemsForRetry([item({ nextDueDate: 'wkrótce' }), item({ nextDueDate: '2026-05-20' })], '2026-05-03');
    expect(retried.map((i) => i.nextDueDate)).toEqual(['2026-05-03', '2026-05-20']);
  });
});

describe('filterItems and sums', () => {
  const list = [
    item({ id: 1, name: 'Czynsz', nextDueDate: '2026-05-10', tag: 'Dom' }),
    item({ id: 2, name: 'Pensja', desc: 'Pensja', type: 'income', amount: 5000, nextDueDate: '2026-06-01' }),
    item({ id: 3, name: 'Siłownia', desc: 'ŁÓDŹ karnet', amount: '99.5' as unknown as number, nextDueDate: '2026-05-15' }),
    item({ id: 4, name: 'Stare', amount: 'abc' as unknown as number, nextDueDate: '2026-07-01' }),
  ];
  const ids = (items: RecurringItem[]) => items.map((i) => i.id);

  it.each([
    ['', 'all', [1, 2, 3, 4]],
    ['2026-05', 'all', [1, 3]],
    ['05.2026', 'all', []],
    ['łódź', 'all', [3]],
    ['  dom ', 'all', [1]],
    ['', 'income', [2]],
    ['2026-05', 'expense', [1, 3]],
    ['pensja', 'expense', []],
  ])('query %j with type %s', (query, type, expected) => {
    expect(ids(filterItems(list, query, type as 'all'))).toEqual(expected);
  });

  it('sums every item whatever is shown; an amount that is no number adds nothing', () => {
    expect(recurringSums(list)).toEqual({ income: 5000, expenses: 1299.5 });
  });

  it.each([
    [3, 3, 'Wydatki cykliczne (3)'],
    [1, 3, 'Wydatki cykliczne (1 / 3)'],
  ])('titles %d of %d', (shown, total, title) => {
    expect(listTitle(shown, total)).toBe(title);
  });
});
