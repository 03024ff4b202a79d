import { describe, expect, it } from 'vitest';
import {
  indexEntriesById,
  monthTaxEntries,
  taxHistoryEmptyState,
  taxRowTexts,
  taxSums,
  taxSumsTexts,
  type TaxHistoryQuery,
} from './taxViewRules';
import { type Entry, type TaxEntry } from '../foundation/records';

let nextId = 100;
function tax(overrides: Partial<TaxEntry>): TaxEntry {
  const id = nextId;
  nextId += 2;
  return { id, gross: 1000, rate: 23, desc: '', date: '2026-03-05', addedDate: '2026-03-07', linkedTxId: id + 1, ...overrides };
}

const inMarch2026 = (date: string) => {
  const d = new Date(date);
  return !Number.isNaN(d.getTime()) && d.getFullYear() === 2026 && d.getMonth() === 2;
};

function history(taxEntries: TaxEntry[], entries: Entry[], over: Partial<TaxHistoryQuery> = {}) {
  return monthTaxEntries({
    taxEntries,
    entriesById: indexEntriesById(entries),
    isInMonth: inMarch2026,
    sort: 'date',
    query: '',
    type: 'all',
    ...over,
  });
}

describe('monthTaxEntries', () => {
  const lublin = tax({ desc: 'Lublin', date: '2026-03-02', addedDate: '2026-03-20' });
  const lodz = tax({ desc: 'Łódź', date: '2026-03-09', addedDate: '' });
  const malbork = tax({ desc: 'Malbork', date: '2026-03-31', addedDate: '2026-03-10' });
  const blank = tax({ desc: '', date: '2026-03-15', addedDate: '2026-03-15' });
  const april = tax({ desc: 'Kwiecień', date: '2026-04-01' });
  const february = tax({ desc: 'Luty', date: '2026-02-28' });
  const all = [lublin, april, lodz, malbork, february, blank];

  it('keeps the viewed month only, in stored order, for the sums', () => {
    expect(history(all, []).month.map((t) => t.desc)).toEqual(['Lublin', 'Łódź', 'Malbork', '']);
  });

  it.each([
    ['date', ['Malbork', '', 'Łódź', 'Lublin']],
    ['addedDate', ['Lublin', '', 'Malbork', 'Łódź']],
    ['desc', ['', 'Lublin', 'Łódź', 'Malbork']],
  ] as const)('sorts by %s', (sort, expected) => {
    expect(history(all, [], { sort }).rows.map((t) => t.desc)).toEqual(expected);
  });

  it('keeps stored order for equal keys', () => {
    const a = tax({ desc: 'a', date: '2026-03-05' });
    const b = tax({ desc: 'b', date: '2026-03-05' });
    expect(history([a, b], []).rows.map((t) => t.desc)).toEqual(['a', 'b']);
  });

  it('searches description, date and the linked entry\'s tags, Polish lower-cased', () => {
    const taggedDom = tax({ desc: 'Faktura' });
    const other = tax({ desc: 'ŻAGIEL', date: '2026-03-20' });
    const entries: Entry[] = [
      { id: taggedDom.linkedTxId, amount: 1000, date: '2026-03-05', type: 'income', tags: ['Dom'] },
      { id: other.linkedTxId, amount: 1000, date: '2026-03-20', type: 'income', tag: 'Praca' },
    ];
    const search = (query: string) => history([taggedDom, other], entries, { query }).rows.map((t) => t.desc);
    expect(search('  dom ')).toEqual(['Faktura']);
    expect(search('żagiel')).toEqual(['ŻAGIEL']);
    expect(search('2026-03-20')).toEqual(['ŻAGIEL']);
    expect(search('praca')).toEqual(['ŻAGIEL']);
    expect(search('nic')).toEqual([]);
  });

  it('shows the same rows for the income filter as for all types', () => {
    expect(history(all, [], { type: 'income' }).rows).toEqual(history(all, []).rows);
  });
});

describe('taxHistoryEmptyState', () => {
  it.each([
    [0, 0, 'x', 'all', { text: 'Brak wpisów w tym miesiącu', showClearFilters: false }],
    [2, 0, 'x', 'all', { text: 'Nie znaleziono pasujących wpisów', showClearFilters: true }],
    [2, 0, '', 'income', { text: 'Nie znaleziono pasujących wpisów', showClearFilters: true }],
    [2, 0, '', 'all', { text: 'Nie znaleziono pasujących wpisów', showClearFilters: false }],
    [2, 1, 'x', 'all', null],
  ] as const)('month %d, rows %d, query %j, type %s', (month, rows, query, type, expected) => {
    expect(taxHistoryEmptyState(month, rows, query, type)).toEqual(expected);
  });
});

describe('tax sums card', () => {
  it('shows zeros with the signs of its three lines when it covers nothing', () => {
    expect(taxSumsTexts(taxSums([]))).toEqual({ net: '+0.00 zł', tax: '-0.00 zł', gross: '+0.00 zł' });
  });

  it('sums net, tax and gross and leaves out entries with broken figures', () => {
    const sums = taxSums([
      tax({ gross: 1000, rate: 23 }),
      tax({ gross: 200, rate: 8.5 }),
      tax({ gross: 500, rate: NaN }),
      tax({ gross: Number.POSITIVE_INFINITY, rate: 5 }),
      tax({ gross: 500, rate: null as unknown as number }),
      tax({ gross: undefined as unknown as number, rate: 5 }),
    ]);
    expect(sums.gross).toBe(1200);
    expect(sums.tax).toBeCloseTo(247, 9);
    expect(sums.net).toBeCloseTo(953, 9);
    expect(taxSumsTexts(sums)).toEqual({ net: '+953.00 zł', tax: '-247.00 zł', gross: '+1200.00 zł' });
  });

  it('shows a negative net (rate above 100) with its own sign', () => {
    expect(taxSumsTexts(taxSums([tax({ gross: 200, rate: 150 })])).net).toBe('-100.00 zł');
  });
});

describe('taxRowTexts', () => {
  it('writes gross, rate, dates and the tax to set aside', () => {
    expect(taxRowTexts(tax({ gross: 1000, rate: 23, date: '2026-03-05', addedDate: '2026-03-07' }))).toEqual({
      headline: '+1000.00 zł · 23%',
      description: '-',
      descriptionScrolls: false,
      dateLine: '2026-03-05 (dodano 07.03.2026) · podatek do odłożenia: ',
      taxText: '-230.00 zł',
    });
  });

  it('writes rates in their shortest form and leaves out an unusable added date', () => {
    const texts = taxRowTexts(tax({ gross: 100, rate: 8.5, addedDate: '7.3.2026', desc: 'x'.repeat(64) }));
    expect(texts.headline).toBe('+100.00 zł · 8.5%');
    expect(texts.dateLine).toBe('2026-03-05 · podatek do odłożenia: ');
    expect(texts.descriptionScrolls).toBe(true);
    expect(taxRowTexts(tax({ desc: 'x'.repeat(63) })).descriptionScrolls).toBe(false);
  });

  it('leaves out the added date in the annual report\'s form', () => {
    expect(taxRowTexts(tax({}), { withAddedDate: false }).dateLine).toBe('2026-03-05 · podatek do odłożenia: ');
  });

  it.each([
    // A row's zero tax keeps its minus, as the sums card does.
    ['rate 0', 100, 0, '+100.00 zł · 0%', '-0.00 zł', '-0.00 zł'],
    ['rate NaN', 100, NaN, '+100.00 zł · 0%', '-0.00 zł', '-0.00 zł'],
    ['rate missing', 100, undefined, '+100.00 zł · 0%', '-0.00 zł', '-0.00 zł'],
    ['rate text that is no number', 100, 'abc', '+100.00 zł · 0%', '-0.00 zł', '-0.00 zł'],
    ['gross missing', undefined, 23, '+0.00 zł · 23%', '-0.00 zł', '-0.00 zł'],
    ['rate as numeric text', 100, '23', '+100.00 zł · 23%', '-23.00 zł', '-23.00 zł'],
    ['gross and rate as numeric text', '1000', '8.5', '+1000.00 zł · 8.5%', '-85.00 zł', '-85.00 zł'],
  ])('never shows NaN and agrees with the sums for imported figures: %s', (_label, gross, rate, headline, taxText, sumText) => {
    const broken = tax({ gross: gross as number, rate: rate as number });
    const texts = taxRowTexts(broken);
    expect([texts.headline, texts.taxText]).toEqual([headline, taxText]);
    expect(taxSumsTexts(taxSums([broken])).tax).toBe(sumText);
  });
});
