import { describe, expect, it } from 'vitest';
import type { Entry, TaxEntry } from '../foundation/records';
import {
  computeReportTotals,
  historyReportRows,
  reportTables,
  summaryReportRows,
  taxReportRows,
  type ReportRow,
} from './reportContent';
import { computeReportPeriod } from './reportPeriod';

const march = computeReportPeriod({ range: 'month', year: 2026, month: 2, quarter: 1, half: 1 });
const year2026 = computeReportPeriod({ range: 'yearmonths', year: 2026, month: 0, quarter: 1, half: 1 });

let nextId = 1;
function entry(over: Partial<Entry> & Pick<Entry, 'date'>): Entry {
  return { id: nextId++, amount: 0, type: 'expense', ...over };
}

function tax(over: Partial<TaxEntry> & Pick<TaxEntry, 'date'>): TaxEntry {
  return { id: nextId++, gross: 0, rate: 23, desc: '', addedDate: over.date, linkedTxId: 0, ...over };
}

function cells(rows: ReportRow[]): string[][] {
  return rows.map((r) => [r.date, r.type, r.description, r.tag, r.amount]);
}

describe('report totals', () => {
  it('fold over all entries, so a related entry counts in its parent period', () => {
    const parent = entry({ date: '2026-02-27', amount: 100, desc: 'Zakupy' });
    const child = entry({ date: '2026-03-02', amount: 30, parentTxId: parent.id, desc: 'Zwrot', type: 'income' });
    const salary = entry({ date: '2026-03-01', amount: 5000, netAmount: 4000, type: 'income' });
    const transfer = entry({ date: '2026-03-31', amount: 250, linkedTransferId: 'x' });
    const nextMonth = entry({ date: '2026-04-01', amount: 999 });
    const totals = computeReportTotals([parent, child, salary, transfer, nextMonth], [], march, false);

    expect(totals.periodEntries).toEqual([child, salary, transfer]);
    expect(totals.periodFoldedEntries.map((e) => e.id)).toEqual([salary.id, transfer.id]);
    expect([totals.income, totals.expenses, totals.balance]).toEqual([4000, 250, 3750]);
    expect(cells(historyReportRows(totals.periodEntries))).toEqual([
      ['2026-03-31', 'Przelew', '', '', '-250.00 zł'],
      ['2026-03-02', 'Przychód', 'Zwrot (uwzględniono w kwocie głównej)', '', '+30.00 zł'],
      ['2026-03-01', 'Przychód', '', '', '+4000.00 zł'],
    ]);
  });

  it('read stored figures as the views do: text as its number, anything else adds nothing', () => {
    const entries = [
      entry({ date: '2026-03-03', amount: '12.5' as unknown as number }),
      entry({ date: '2026-03-04', amount: Number.NaN, desc: 'zepsuty' }),
      entry({ date: '2026-03-05', amount: null as unknown as number, type: 'income' }),
      entry({ date: '2026-03-06', amount: 20, type: 'income', netAmount: 'x' as unknown as number }),
    ];
    const taxes = [
      tax({ date: '2026-03-03', gross: 1000, rate: 23 }),
      tax({ date: '2026-03-04', gross: 'abc' as unknown as number, rate: 8 }),
    ];
    const totals = computeReportTotals(entries, taxes, march, true);
    expect([totals.income, totals.expenses, totals.balance]).toEqual([0, 12.5, -12.5]);
    expect([totals.gross, totals.tax, totals.net]).toEqual([1000, 230, 770]);
    expect([...totals.grossByRate]).toEqual([[23, 1000]]);
    const amounts = historyReportRows(totals.periodEntries).map((r) => r.amount);
    expect(amounts).toEqual(['+0.00 zł', '+0.00 zł', '0.00 zł', '-12.50 zł']);
    expect(amounts.join()).not.toMatch(/NaN|-0\.00/);
    expect(taxReportRows(totals.periodTaxEntries).map((r) => r.amount)).toEqual(['0.00 zł', '1000.00 zł']);
  });

  it('leave tax entries out with the tax option off', () => {
    const taxes = [tax({ date: '2026-03-03', gross: 1000 })];
    const totals = computeReportTotals([], taxes, march, false);
    expect([totals.periodTaxEntries, totals.gross, totals.tax, totals.grossByRate.size]).toEqual([[], 0, 0, 0]);
  });
});

describe('summary rows', () => {
  it.each([
    [-12.34, '-12.34 zł'],
    [12.34, '12.34 zł'],
    [0, '0.00 zł'],
    [-0.004, '0.00 zł'],
    [-0, '0.00 zł'],
    [Number.NaN, '0.00 zł'],
  ])('%s prints as %s', (amount, text) => {
    expect(summaryReportRows([{ type: 'Saldo', description: 'd', amount }])).toEqual([
      { date: '-', type: 'Saldo', description: 'd', tag: '', amount: text },
    ]);
  });
});

describe('history rows', () => {
  it('sort by the day the date names, latest first, equal days in list order', () => {
    const list = [
      entry({ date: '2026-12-5', desc: 'a' }),
      entry({ date: '2026-12-10', desc: 'b' }),
      entry({ date: '2026-12-05', desc: 'c' }),
      entry({ date: 'zły', desc: 'd' }),
      entry({ date: '2026-12-31', desc: 'e' }),
    ];
    expect(historyReportRows(list).map((r) => r.description)).toEqual(['e', 'b', 'a', 'c', 'd']);
  });

  it('show the stored type beside the folded sign and list each tag', () => {
    const parent = entry({ date: '2026-03-10', amount: 50, desc: 'Naprawa', tags: ['Dom', 'Rachunki'] });
    const refund = entry({ date: '2026-03-10', amount: 80, type: 'income', parentTxId: parent.id, tag: 'Dom' });
    expect(cells(historyReportRows([parent, refund]))).toEqual([
      ['2026-03-10', 'Wydatek', 'Naprawa', 'Dom, Rachunki', '+30.00 zł'],
      ['2026-03-10', 'Przychód', ' (uwzględniono w kwocie głównej)', 'Dom', '+80.00 zł'],
    ]);
    // A parent whose related entries cancel it out shows no "-0.00 zł".
    const even = entry({ date: '2026-03-11', amount: 80 });
    const back = entry({ date: '2026-03-11', amount: 80, type: 'income', parentTxId: even.id });
    expect(historyReportRows([even, back])[0].amount).toBe('+0.00 zł');
  });

  it('tax rows carry rate, "Podatek" and gross without a sign', () => {
    const rows = taxReportRows([
      tax({ date: '2026-03-01', gross: 100, rate: 8, desc: 'Faktura 1' }),
      tax({ date: '2026-03-09', gross: 1234.5, rate: 7.5, desc: '' }),
    ]);
    expect(cells(rows)).toEqual([
      ['2026-03-09', '7.5%', '', 'Podatek', '1234.50 zł'],
      ['2026-03-01', '8%', 'Faktura 1', 'Podatek', '100.00 zł'],
    ]);
  });
});

describe('report tables', () => {
  const titles = (tables: { title: string }[]) => tables.map((t) => t.title);

  it('an empty period prints only the budget summary; with taxes eight zero rate rows', () => {
    const off = reportTables(computeReportTotals([], [], march, false), 'month', 2026, false);
    expect(titles(off)).toEqual(['Podsumowanie budżetu']);
    expect(cells(off[0].rows)).toEqual([
      ['-', 'Przychód', 'Przychody', '', '0.00 zł'],
      ['-', 'Wydatek', 'Wydatki', '', '0.00 zł'],
      ['-', 'Saldo', 'Przychody minus wydatki', '', '0.00 zł'],
    ]);

    const on = reportTables(computeReportTotals([], [], march, true), 'month', 2026, true);
    expect(titles(on)).toEqual(['Podsumowanie budżetu', 'Podsumowanie podatkowe', 'Kwoty według stawek podatku']);
    expect(on[0].rows.map((r) => r.description)).toEqual(['Przychody netto', 'Wydatki', 'Przychody netto minus wydatki']);
    expect(cells(on[2].rows).map((r) => `${r[1]} ${r[3]} ${r[4]}`)).toEqual([
      '23% VAT 0.00 zł',
      '8% VAT 0.00 zł',
      '5% VAT 0.00 zł',
      '0% VAT 0.00 zł',
      '12% PIT / inne 0.00 zł',
      '32% PIT / inne 0.00 zł',
      '19% PIT / inne 0.00 zł',
      '4% PIT / inne 0.00 zł',
    ]);
  });

  it('list rates off the presets after them, ascending, under "Dodatkowe"', () => {
    const taxes = [
      tax({ date: '2026-03-01', gross: 200, rate: 50 }),
      tax({ date: '2026-03-02', gross: 100, rate: 23 }),
      tax({ date: '2026-03-03', gross: 100, rate: 7.5 }),
    ];
    const [, summary, rates, taxTable] = reportTables(computeReportTotals([], taxes, march, true), 'month', 2026, true);
    expect(summary.rows.map((r) => r.amount)).toEqual(['400.00 zł', '130.50 zł', '269.50 zł']);
    expect(rates.rows[0].amount).toBe('23.00 zł');
    expect(rates.rows.slice(8).map((r) => [r.type, r.tag, r.amount])).toEqual([
      ['7.5%', 'Dodatkowe', '7.50 zł'],
      ['50%', 'Dodatkowe', '100.00 zł'],
    ]);
    expect(taxTable.title).toBe('Wpisy podatkowe');
  });

  it('"Rok z miesiącami" gives tables only for months with entries', () => {
    const entries = [
      entry({ date: '2026-03-01', amount: 1 }),
      entry({ date: '2026-07-31', amount: 2 }),
      entry({ date: '2026-7-4', amount: 3 }),
      entry({ date: '2027-01-01', amount: 4 }),
    ];
    const taxes = [tax({ date: '2026-07-01', gross: 10 })];
    const totals = computeReportTotals(entries, taxes, year2026, true);
    const tables = reportTables(totals, 'yearmonths', 2026, true).slice(3);
    expect(tables.map((t) => [t.title, t.rows.length])).toEqual([
      ['Wpisy historii - marzec 2026', 1],
      ['Wpisy historii - lipiec 2026', 2],
      ['Wpisy podatkowe - lipiec 2026', 1],
    ]);
  });
});
