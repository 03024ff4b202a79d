import { describe, expect, it } from 'vitest';
import { foldRelatedEntries } from '../ledger/entry';
import { indexEntriesById, linkedEntryTags, yearTaxEntries } from '../taxes/taxViewRules';
import {
  retallyYears,
  settleYearSelection,
  tallyYears,
  yearsOfTallies,
  showNewerYears,
  showOlderYears,
  stepSummaryYear,
  summaryYears,
  taxByRate,
  taxRateRowGroups,
  yearFigureTexts,
  yearFigures,
  yearOfDate,
  yearWindow,
} from './annualSummaryRules';
import { type Entry, type TaxEntry } from '../foundation/records';

function entry(id: number, type: Entry['type'], amount: number, date: string, extra: Partial<Entry> = {}): Entry {
  return { id, amount, date, type, ...extra };
}

function tax(id: number, gross: number, rate: number, date = '2025-06-01'): TaxEntry {
  return { id, gross, rate, desc: '', date, addedDate: date, linkedTxId: id + 1 };
}

describe('summaryYears', () => {
  it.each([
    ['no data: the current year alone', [], [], [2026]],
    ['stored entries and tax entries, newest first, each year once', ['2024-05-01', '2025-01-01', '2024-12-31'], ['2022-03-03'], [2025, 2024, 2022]],
    ['texts that are no date add no year', ['abc', '', '2023-02-02'], ['2023-13-45'], [2023]],
    ['only unreadable dates: the current year', ['nie data'], [], [2026]],
  ])('%s', (_label, entryDates, taxDates, expected) => {
    const entries = (entryDates as string[]).map((date, i) => entry(i, 'expense', 1, date));
    const taxes = (taxDates as string[]).map((date, i) => tax(100 + i, 1, 5, date));
    expect(summaryYears(entries, taxes, 2026)).toEqual(expected);
  });

  it('reads the year of a date text in local time', () => {
    expect(yearOfDate('2025-01-01')).toBe(2025);
    expect(yearOfDate('2024-12-31')).toBe(2024);
    expect(yearOfDate('abc')).toBeNull();
    expect(yearOfDate(undefined)).toBeNull();
  });

  it('lists the year of a related entry whose amount counts in its parent\'s year', () => {
    const entries = [
      entry(1, 'expense', 100, '2025-12-30'),
      entry(2, 'income', 30, '2026-01-02', { parentTxId: 1 }),
    ];
    expect(summaryYears(entries, [], 2026)).toEqual([2026, 2025]);
    const folded = foldRelatedEntries(entries);
    expect(yearFigures(folded, [], 2026)).toMatchObject({ income: 0, expenses: 0, balance: 0 });
    expect(yearFigures(folded, [], 2025)).toMatchObject({ income: 0, expenses: 70, balance: -70 });
  });
});

describe('years counted across a change', () => {
  const dated = (date: unknown) => ({ date }) as Pick<Entry, 'date'>;
  const a = dated('2024-05-01');
  const b = dated('2025-01-31');
  const c = dated('2025-12-31');
  const undated = dated('kiedyś');
  const before = [a, b, c, undated];
  // The years after each change must be those counted from scratch.
  it.each<[string, Pick<Entry, 'date'>[], Pick<Entry, 'date'>[]]>([
    ['an entry in a new year added', [], [dated('2019-03-03')]],
    ['one of two entries of a year deleted', [b], []],
    ['the last entry of a year deleted', [a], []],
    ['a date moved to another year', [a], [dated('2026-02-02')]],
    ['undated entries come and go', [undated], [dated('')]],
    ['every entry deleted', before, []],
  ])('%s', (_name, removed, added) => {
    const after = [...added, ...before.filter((x) => !removed.includes(x))];
    const tally = retallyYears(tallyYears(before), { removed, added });
    expect(yearsOfTallies([tally], 2030)).toEqual(summaryYears(after, [], 2030));
    expect(tally).toEqual(tallyYears(after));
  });

  it('joins the years of the entries and of the tax entries', () => {
    expect(yearsOfTallies([tallyYears([a]), tallyYears([c])])).toEqual(summaryYears([a], [c] as TaxEntry[]));
  });
});

describe('year figures', () => {
  it('shows a year without data as zeros, each with the sign of its figure', () => {
    expect(yearFigureTexts(yearFigures([], [], 2026))).toEqual({
      income: '+0.00 zł',
      expenses: '-0.00 zł',
      balance: '+0.00 zł',
      balanceNonNegative: true,
      tax: '-0.00 zł',
    });
  });

  it('sums the year\'s incomes by net amount, expenses, the rounded balance and the tax', () => {
    const folded = [
      entry(1, 'income', 0.3, '2025-02-01'),
      entry(2, 'expense', 0.1, '2025-03-01'),
      entry(3, 'expense', 0.2, '2025-12-31', { linkedTransferId: 't' }),
      entry(4, 'income', 1000, '2025-06-01', { netAmount: 770, linkedTaxId: 10 }),
      entry(5, 'expense', 770, '2025-06-02'),
      entry(6, 'income', 999, '2024-12-31'),
    ];
    const taxes = yearTaxEntries([tax(10, 1000, 23), tax(20, 50, 8, '2024-01-01')], 2025);
    const figures = yearFigures(folded, taxes, 2025);
    expect(figures.income).toBeCloseTo(770.3, 9);
    expect(figures.expenses).toBeCloseTo(770.3, 9);
    expect(figures.balance).toBe(0);
    expect(figures.tax).toBe(230);
    expect(yearFigureTexts(figures)).toMatchObject({ balance: '+0.00 zł', balanceNonNegative: true, tax: '-230.00 zł' });
  });

  it('keeps the year\'s tax entries in stored order', () => {
    const list = [tax(1, 1, 5, '2025-12-01'), tax(2, 1, 5, '2024-12-01'), tax(3, 1, 5, '2025-01-01')];
    expect(yearTaxEntries(list, 2025).map((t) => t.id)).toEqual([1, 3]);
  });
});

describe('year steps and the window of "Dostępne lata"', () => {
  const five = [2026, 2025, 2024, 2023, 2022];

  it.each([
    [five, 2026, 1, 2025],
    [five, 2026, -1, 2026],
    [five, 2022, 1, 2022],
    [five, 2023, -1, 2024],
    [five, 1999, 1, 2026],
    [five, 1999, -1, 2026],
    [[2026], 2026, 1, 2026],
  ])('in %j, %d stepped by %d gives %d', (years, selected, step, expected) => {
    expect(stepSummaryYear(years, selected, step)).toBe(expected);
  });

  it.each([
    ['selected newest of five', five, 2026, { selectedYear: 2026, windowStart: 0 }],
    ['middle of five is centred', five, 2024, { selectedYear: 2024, windowStart: 1 }],
    ['oldest of five', five, 2022, { selectedYear: 2022, windowStart: 2 }],
    ['missing year falls back to the newest', [2025, 2024], 2026, { selectedYear: 2025, windowStart: 0 }],
    ['a single year', [2026], 2026, { selectedYear: 2026, windowStart: 0 }],
  ])('%s', (_label, years, selected, expected) => {
    expect(settleYearSelection(years, selected)).toEqual(expected);
  });

  it('moves the window within its bounds and disables the buttons at the ends', () => {
    let start = settleYearSelection(five, 2026).windowStart;
    expect(yearWindow(five, start)).toEqual({ years: [2026, 2025, 2024], canShowNewer: false, canShowOlder: true });
    start = showOlderYears(five, start);
    start = showOlderYears(five, start);
    expect(yearWindow(five, start)).toEqual({ years: [2024, 2023, 2022], canShowNewer: true, canShowOlder: false });
    expect(showOlderYears(five, start)).toBe(start);
    expect(showNewerYears(showNewerYears(showNewerYears(start)))).toBe(0);
    expect(yearWindow([2026], 0)).toEqual({ years: [2026], canShowNewer: false, canShowOlder: false });
    expect(yearWindow([2025, 2024], 0)).toEqual({ years: [2025, 2024], canShowNewer: false, canShowOlder: false });
  });
});

describe('taxByRate and the per-rate table', () => {
  it('lists every preset rate, then off-list rates ascending under "Dodatkowe"', () => {
    const byRate = taxByRate([tax(1, 1000, 23), tax(2, 200, 7.5), tax(3, 100, 3), tax(4, 500, 23), tax(5, 100, 0)]);
    expect([...byRate.entries()]).toEqual([[23, 345], [7.5, 15], [3, 3], [0, 0]]);

    const groups = taxRateRowGroups(byRate);
    expect(groups.map((g) => [g.label, g.rows.map((r) => `${r.rateLabel} ${r.amountText}`)])).toEqual([
      ['VAT', ['23% -345.00 zł', '8% -0.00 zł', '5% -0.00 zł', '0% -0.00 zł']],
      ['PIT / inne', ['12% -0.00 zł', '32% -0.00 zł', '19% -0.00 zł', '4% -0.00 zł']],
      ['Dodatkowe', ['3% -3.00 zł', '7.5% -15.00 zł']],
    ]);
  });

  it('reads figures stored as numeric text as their numbers, under the rate\'s number', () => {
    const textual = [tax(1, '1000' as unknown as number, '23' as unknown as number), tax(2, 100, 23), tax(3, 200, '7.50' as unknown as number)];
    expect([...taxByRate(textual).entries()]).toEqual([[23, 253], [7.5, 15]]);
    expect(yearFigures([], textual, 2025).tax).toBe(268);
  });

  it('has no "Dodatkowe" group without off-list rates', () => {
    expect(taxRateRowGroups(taxByRate([tax(1, 100, 19)])).map((g) => g.label)).toEqual(['VAT', 'PIT / inne']);
  });

  it('leaves tax entries with broken rate or gross out of the sums and rows', () => {
    const broken = [
      tax(1, 100, NaN),
      tax(2, NaN, 23),
      tax(3, 100, Number.POSITIVE_INFINITY),
      tax(4, 100, 23),
      tax(5, 100, null as unknown as number),
      tax(6, 100, 'abc' as unknown as number),
      tax(7, undefined as unknown as number, 8),
    ];
    const byRate = taxByRate(broken);
    expect([...byRate.entries()]).toEqual([[23, 23]]);
    const texts = taxRateRowGroups(byRate).flatMap((g) => g.rows.map((r) => `${r.rateLabel} ${r.amountText}`));
    expect(texts.join(' ')).not.toMatch(/NaN|Infinity/);
    expect(yearFigures([], broken, 2025).tax).toBe(23);
  });
});

describe('with 10,000 entries', () => {
  it('derives years, year figures, per-rate sums and linked tags correctly', () => {
    const entries: Entry[] = [];
    const taxes: TaxEntry[] = [];
    const rates = [23, 8, 7.5];
    for (let i = 0; i < 5000; i += 1) {
      const year = 2016 + (i % 10);
      const date = `${year}-0${1 + (i % 9)}-15`;
      const taxId = 1_000_000 + i * 2;
      taxes.push({ id: taxId, gross: 100, rate: rates[i % 3], desc: '', date, addedDate: date, linkedTxId: taxId + 1 });
      entries.push(entry(taxId + 1, 'income', 100, date, { netAmount: 100 - rates[i % 3], linkedTaxId: taxId, tags: [`T${i}`] }));
      entries.push(entry(i + 1, 'expense', 10, date));
    }
    expect(entries).toHaveLength(10_000);

    expect(summaryYears(entries, taxes, 2026)).toEqual([2025, 2024, 2023, 2022, 2021, 2020, 2019, 2018, 2017, 2016]);

    const of2025 = yearTaxEntries(taxes, 2025);
    expect(of2025).toHaveLength(500);
    const byRate = taxByRate(of2025);
    const counts = new Map<number, number>();
    for (const t of of2025) counts.set(t.rate, (counts.get(t.rate) ?? 0) + 1);
    for (const rate of rates) expect(byRate.get(rate)).toBeCloseTo((counts.get(rate) ?? 0) * rate, 6);

    const figures = yearFigures(foldRelatedEntries(entries), of2025, 2025);
    const netSum = of2025.reduce((sum, t) => sum + 100 - t.rate, 0);
    expect(figures.income).toBeCloseTo(netSum, 6);
    expect(figures.expenses).toBeCloseTo(5000, 6);

    const byId = indexEntriesById(entries);
    expect(linkedEntryTags(taxes[4321], byId)).toEqual(['T4321']);
  });
});
