import { describe, expect, it } from 'vitest';
import {
  acceptAmountInput,
  addRelatedEntry,
  addRelatedSeries,
  canSaveEdit,
  INVALID_RATE_MESSAGE,
  NEGATIVE_GROSS_MESSAGE,
  NOT_POSITIVE_TAX_MESSAGE,
  openEntryEdit,
  openTaxEntryEdit,
  relatedSectionOffered,
  saveEntryEdit,
  saveTaxEntryEdit,
  seriesBalance,
  type EntryEditFields,
} from './editDialog';
import { INVALID_DATE_MESSAGE } from '../foundation/dates';
import { createCategoryMatcher } from './legacyCategory';
import { RELATED_SERIES_ITEM_MESSAGE, SERIES_FORMAT_MESSAGE } from './series';
import { type Entry, type TaxEntry } from '../foundation/records';

const NOW = 1741600000000;
const base = (fields: Partial<Entry>): Entry => ({ id: 10, amount: 50, desc: 'Zakupy', date: '2025-03-07', addedDate: '2025-03-07', type: 'expense', ...fields });
const tax = (fields: Partial<TaxEntry> = {}): TaxEntry => ({ id: 20, gross: 1000, rate: 23, desc: 'Faktura', date: '2025-03-07', addedDate: '2025-03-07', linkedTxId: 21, ...fields });
const ctx = (entries: Entry[], taxEntries: TaxEntry[] = []) => ({ entries, taxEntries, now: NOW, today: '2025-03-10' });

function saved(state: EntryEditFields, entries: Entry[], taxEntries: TaxEntry[] = []) {
  const result = saveEntryEdit(state, ctx(entries, taxEntries));
  if (!result.ok) throw new Error(String(result.message));
  return result;
}

describe('amount sign', () => {
  it('opens an expense with a minus', () => {
    expect(openEntryEdit(base({}), [], []).amount).toBe('-50');
    expect(openEntryEdit(base({ type: 'income', amount: 12.5 }), [], []).amount).toBe('12.5');
  });

  it.each([
    ['expense', '60', 'expense', 60, undefined],
    ['expense', '+60', 'income', 60, 60],
    ['expense', '  +5', 'income', 5, 5],
    ['income', '5', 'income', 5, 5],
    ['income', '-60', 'expense', 60, undefined],
  ] as const)('%s edited to %j becomes %s of %d', (type, amount, expectedType, expectedAmount, net) => {
    const e = base({ type, ...(type === 'income' ? { netAmount: 50 } : {}) });
    const state = { ...openEntryEdit(e, [e], []), amount };
    const [result] = saved(state, [e]).entries;
    expect(result).toMatchObject({ type: expectedType, amount: expectedAmount });
    expect(result.netAmount).toBe(net);
  });

  it.each(['0', 'abc', ''])('%j cannot be saved for an entry with an amount', (amount) => {
    const e = base({});
    expect(canSaveEdit({ ...openEntryEdit(e, [e], []), amount })).toBe(false);
  });

  it('refuses an empty or unreadable date and changes nothing', () => {
    const e = base({});
    for (const date of ['', '2025-02-31']) {
      expect(saveEntryEdit({ ...openEntryEdit(e, [e], []), date }, ctx([e]))).toEqual({ ok: false, message: INVALID_DATE_MESSAGE, close: false });
    }
  });

  it('keeps an entry that names itself as its parent (foreign data) when saved', () => {
    const e = base({ parentTxId: 10, tags: ['Dom'] });
    const state = openEntryEdit(e, [e], []);
    expect(state.relatedTransactions).toEqual([]);
    expect(saved({ ...state, amount: '70' }, [e]).entries).toEqual([{ ...e, amount: 70 }]);
  });

  it('replaces only the edited record when another entry shares its id', () => {
    const other = base({ desc: 'Inny', amount: 7 });
    const e = base({});
    const [first, second] = saved({ ...openEntryEdit(e, [other, e], []), amount: '-60' }, [other, e]).entries;
    expect(first).toBe(other);
    expect(second).toMatchObject({ desc: 'Zakupy', amount: 60 });
  });

  it('writes the chosen tags in place of any older tag field', () => {
    const e = { ...base({}), tag: 'Dom' } as Entry;
    const [result] = saved({ ...openEntryEdit(e, [e], []), tags: [] }, [e]).entries;
    expect(result).not.toHaveProperty('tag');
    expect(result).not.toHaveProperty('tags');
  });
});

describe('taxed income', () => {
  const income = base({ id: 21, amount: 1000, netAmount: 770, type: 'income', linkedTaxId: 20 });

  it('carries amount and rate into its tax entry', () => {
    const state = { ...openEntryEdit(income, [income], [tax()]), amount: '2000', rate: '19,5' };
    expect(state.rate).toBe('19,5');
    const result = saved(state, [income], [tax()]);
    expect(result.entries[0]).toMatchObject({ amount: 2000, netAmount: 1610, type: 'income' });
    expect(result.taxEntries[0]).toMatchObject({ gross: 2000, rate: 19.5, desc: 'Zakupy' });
  });

  it.each(['0', 'Infinity', '1e999'])('ignores a typed leading minus and refuses a rate of %j by closing', (rate) => {
    const state = openEntryEdit(income, [income], [tax()]);
    expect(acceptAmountInput(state, '--2000')).toBe('2000');
    expect(saveEntryEdit({ ...state, rate }, ctx([income], [tax()]))).toEqual({ ok: false, message: INVALID_RATE_MESSAGE, close: true });
  });

  it('turned into an expense loses its tax entry and link', () => {
    const state = { ...openEntryEdit(income, [income], [tax()]), amount: '+1000' };
    const asExpense = { ...state, amount: '-1000' };
    // The field drops a typed minus, but a text with a minus (e.g. pasted state) still decides.
    expect(saved(state, [income], [tax()]).entries[0].type).toBe('income');
    const result = saved(asExpense, [income], [tax()]);
    expect(result.taxEntries).toEqual([]);
    expect(result.entries[0]).toMatchObject({ type: 'expense', amount: 1000 });
    expect(result.entries[0]).not.toHaveProperty('linkedTaxId');
    expect(result.entries[0]).not.toHaveProperty('netAmount');
  });

  it('whose tax entry is gone is edited as a plain income and loses the dangling link', () => {
    const state = openEntryEdit(income, [income], []);
    expect(state.rate).toBeUndefined();
    expect(acceptAmountInput(state, '-5')).toBe('-5');
    const result = saved({ ...state, amount: '1200' }, [income], []);
    expect(result.entries[0]).toMatchObject({ type: 'income', amount: 1200, netAmount: 1200 });
    expect(result.entries[0]).not.toHaveProperty('linkedTaxId');
  });
});

describe('related entries', () => {
  it('"Dodaj" stores a related entry at once with the default description and a free id', () => {
    const e = base({});
    const taken = base({ id: NOW, desc: 'x' });
    const state = { ...openEntryEdit(e, [e, taken], []), relatedAmount: '10', relatedType: 'income' as const, date: '2025-03-09' };
    const result = addRelatedEntry(state, ctx([e, taken]));
    if (!result.ok) throw new Error('refused');
    expect(result.entry).toEqual({ id: NOW + 1, parentTxId: 10, amount: 10, desc: 'Zwrot: Zakupy', date: '2025-03-09', type: 'income', addedDate: '2025-03-10' });
    expect(result.state).toMatchObject({ relatedAmount: '', relatedDesc: '', relatedType: 'income' });
    expect(result.state.relatedTransactions).toHaveLength(1);
  });

  it('"Dodaj serię" adds rows only, with consecutive free ids', () => {
    const e = base({});
    const state = { ...openEntryEdit(e, [e], []), relatedBatch: '+2 -5' };
    const result = addRelatedSeries(state, ctx([e]));
    if (!result.ok) throw new Error('refused');
    expect(result.state.relatedTransactions.map((r) => [r.id, r.amount, r.type, r.desc])).toEqual([
      [NOW, '2', 'income', 'Zwrot: Zakupy'],
      [NOW + 1, '5', 'expense', 'Korekta: Zakupy'],
    ]);
    expect(result.state.relatedBatch).toBe('');
    expect(addRelatedSeries({ ...state, relatedBatch: '+0' }, ctx([e]))).toEqual({ ok: false, message: RELATED_SERIES_ITEM_MESSAGE });
    expect(addRelatedSeries({ ...state, relatedBatch: '2-5' }, ctx([e]))).toEqual({ ok: false, message: SERIES_FORMAT_MESSAGE });
  });

  it('saving moves related entries to the end with the dialog date and saves a pending amount too', () => {
    const e = base({});
    const child = base({ id: 11, parentTxId: 10, amount: 3, type: 'income', desc: 'Zwrot: Zakupy', date: '2025-03-07' });
    const other = base({ id: 12, desc: 'Inne' });
    const state = { ...openEntryEdit(e, [e, child, other], []), date: '2025-03-08', relatedAmount: '4', relatedType: 'income' as const };
    const result = saved(state, [e, child, other]);
    expect(result.entries.map((x) => [x.id, x.date])).toEqual([[10, '2025-03-08'], [12, '2025-03-07'], [11, '2025-03-08'], [NOW, '2025-03-08']]);
    expect(Object.keys(result.entries[2])).toEqual(['id', 'parentTxId', 'amount', 'desc', 'date', 'type', 'addedDate']);
  });

  it('deleting every row removes all related entries', () => {
    const e = base({});
    const child = base({ id: 11, parentTxId: 10, amount: 3, type: 'income' });
    const state = { ...openEntryEdit(e, [e, child], []), relatedTransactions: [] };
    expect(saved(state, [e, child]).entries.map((x) => x.id)).toEqual([10]);
  });

  it('a series parent shows its live balance and may be saved with its amount of 0', () => {
    const parent = base({ amount: 0, type: 'income', netAmount: 0 });
    const rows = [base({ id: 11, parentTxId: 10, amount: 2, type: 'income' }), base({ id: 12, parentTxId: 10, amount: 5 })];
    const state = openEntryEdit(parent, [parent, ...rows], []);
    expect(seriesBalance(state)).toBe(-3);
    expect(canSaveEdit(state)).toBe(true);
    expect(canSaveEdit({ ...state, relatedAmount: 'x' })).toBe(false);
  });

  it('is offered only for a plain top-level entry outside older categories', () => {
    const matcher = createCategoryMatcher([{ id: 1, name: 'Wakacje', initialAmount: 0, expenses: [{ id: 99, amount: 1, desc: '', date: '' }] }]);
    const cases: [Partial<Entry>, boolean][] = [
      [{}, true],
      [{ parentTxId: 3 }, false],
      [{ linkedGoalId: 3 }, false],
      [{ linkedTransferId: 'x' }, false],
      [{ linkedRecurringExpenseId: 3 }, false],
      [{ linkedTaxId: 20 }, false],
      [{ linkedTaxId: 77 }, true],
      [{ desc: 'Wakacje' }, false],
      [{ id: 99 }, false],
    ];
    for (const [fields, offered] of cases) {
      expect(relatedSectionOffered(base(fields), matcher, [tax()])).toBe(offered);
    }
  });
});

describe('editing a tax entry', () => {
  const income = base({ id: 21, amount: 1000, netAmount: 770, type: 'income', linkedTaxId: 20, tags: ['Praca'] });

  it('opens with the linked entry tags and carries the values into it', () => {
    const state = openTaxEntryEdit(tax(), [income]);
    expect(state).toMatchObject({ gross: '1000', rate: '23', tags: ['Praca'] });
    const result = saveTaxEntryEdit({ ...state, gross: '2000', rate: '8', desc: '', tags: [] }, { entries: [income], taxEntries: [tax()] });
    if (!result.ok) throw new Error(String(result.message));
    expect(result.taxEntries[0]).toMatchObject({ gross: 2000, rate: 8, desc: '' });
    expect(result.entries[0]).toMatchObject({ amount: 2000, netAmount: 1840, desc: '' });
    expect(result.entries[0]).not.toHaveProperty('tags');
  });

  it.each([
    ['-100', '23', NEGATIVE_GROSS_MESSAGE],
    ['100', '', NOT_POSITIVE_TAX_MESSAGE],
    ['1 000', '23', NOT_POSITIVE_TAX_MESSAGE],
    ['100', '-1', NOT_POSITIVE_TAX_MESSAGE],
    ['Infinity', '23', NOT_POSITIVE_TAX_MESSAGE],
    ['100', '1e999', NOT_POSITIVE_TAX_MESSAGE],
  ])('gross %j with rate %j closes with its message', (gross, rate, message) => {
    const state = { ...openTaxEntryEdit(tax(), [income]), gross, rate };
    expect(saveTaxEntryEdit(state, { entries: [income], taxEntries: [tax()] })).toEqual({ ok: false, message, close: true });
  });
});
