import { act, cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { afterPaint } from '../foundation/afterPaint';
import { MonthlyStatistics } from './MonthlyStatistics';
import { type Entry, type Tag } from '../foundation/records';

// jsdom has no canvas; the charts are checked by what they are given.
const charts = vi.hoisted(() => ({ bar: [] as unknown[], pies: [] as unknown[] }));
vi.mock('react-chartjs-2', () => ({
  Bar: (props: unknown) => {
    charts.bar.push(props);
    return <canvas data-testid="bar" />;
  },
  Pie: (props: unknown) => {
    charts.pies.push(props);
    return <canvas data-testid="pie" />;
  },
}));

// The charts load their library on first use; loading it once up front keeps each test quick.
beforeAll(() => import('../foundation/chartSetup'));

afterEach(() => {
  cleanup();
  charts.bar.length = 0;
  charts.pies.length = 0;
});

const MARCH = { year: 2026, month: 2 };
const tags: Tag[] = [
  { name: 'Dom', color: '#3b82f6' },
  { name: 'Rachunki', color: '#ff8800' },
  { name: 'Praca', color: '#00aa00' },
];

function balanceValue() {
  return screen.getByRole('region', { name: 'Saldo' }).querySelector('.month-balance-value') as HTMLElement;
}

function lastBar() {
  return charts.bar[charts.bar.length - 1] as {
    data: { labels: string[]; datasets: { label: string; data: number[]; backgroundColor: string }[] };
    options: { scales: { y: { max: number } } };
  };
}

// Charts take a change once it has been painted.
const painted = () => act(() => new Promise<void>((resolve) => afterPaint(resolve)));

describe('MonthlyStatistics', () => {
  it('shows an empty month as zeros, an axis up to 1000 and two empty pies', async () => {
    render(<MonthlyStatistics entries={[]} tags={tags} viewedMonth={MARCH} theme="classic" />);
    await screen.findByTestId('bar');
    expect(balanceValue().textContent).toBe('+0.00 zł');
    expect(balanceValue().className).toContain('text-[color:var(--ok)]');
    expect(screen.getByRole('region', { name: 'Saldo' }).textContent).toContain(
      'Przychody: +0.00 zł · Wydatki: -0.00 zł',
    );
    expect(lastBar().data.datasets.map((d) => d.data)).toEqual([[0], [0]]);
    expect(lastBar().options.scales.y.max).toBe(1000);
    expect(screen.getAllByText('Brak danych w tym miesiącu')).toHaveLength(2);
  });

  it('counts related entries in their parent\'s month, splits pies by tag and leaves transfers out of them', async () => {
    const entries: Entry[] = [
      { id: 1, amount: 100, date: '2026-03-10', type: 'expense', tags: ['Dom', 'rachunki'] },
      // Related to entry 1 but dated in April: it still counts in March.
      { id: 2, amount: 30, date: '2026-04-02', type: 'expense', parentTxId: 1 },
      { id: 3, amount: 1000, netAmount: 770, date: '2026-03-05', type: 'income', linkedTaxId: 9, tags: ['Praca'] },
      { id: 4, amount: 2500.5, date: '2026-03-06', type: 'expense', linkedTransferId: 't1' },
      { id: 5, amount: 999, date: '2026-04-15', type: 'income' },
    ];
    render(<MonthlyStatistics entries={entries} tags={tags} viewedMonth={MARCH} theme="purple" />);
    await screen.findByTestId('bar');

    expect(balanceValue().textContent).toBe('-1860.50 zł');
    expect(balanceValue().className).toContain('text-[color:var(--bad)]');
    expect(screen.getByRole('region', { name: 'Saldo' }).textContent).toContain(
      'Przychody: +770.00 zł · Wydatki: -2630.50 zł',
    );

    const bar = lastBar();
    expect(bar.data.datasets.map((d) => [d.label, d.data[0], d.backgroundColor])).toEqual([
      ['Przychody', 770, '#b695ff'],
      ['Wydatki', 2630.5, '#ef4444'],
    ]);
    expect(bar.options.scales.y.max).toBe(3000);

    const pies = within(screen.getByRole('region', { name: 'Struktura miesiąca' }));
    // Expense pie: both tags get the full folded 130.00, written as the tag list writes them.
    expect(pies.getByText('Rachunki')).toBeTruthy();
    expect(pies.getAllByText('130.00 zł')).toHaveLength(2);
    expect(pies.getAllByText('50.0%')).toHaveLength(2);
    expect(pies.getByText('770.00 zł')).toBeTruthy();
    expect(pies.queryByText('2500.50 zł')).toBeNull();
  });

  it('names the bar chart by its card, each pie and its legend by the pie\'s heading', async () => {
    const entries: Entry[] = [
      { id: 1, amount: 10, desc: 'Prąd', date: '2026-03-02', type: 'expense', tags: ['Rachunki'] },
      { id: 2, amount: 90, desc: 'Pensja', date: '2026-03-02', type: 'income', tags: ['Praca'] },
    ];
    render(<MonthlyStatistics entries={entries} tags={tags} viewedMonth={MARCH} theme="classic" />);
    await screen.findAllByTestId('pie');
    const names = (list: unknown[]) => list.map((props) => (props as { 'aria-label'?: string })['aria-label']);
    expect(names(charts.bar.slice(-1))).toEqual(['Wykres: Przychody vs Wydatki']);
    expect(names(charts.pies.slice(-2))).toEqual(['Wykres: Przychody', 'Wykres: Wydatki']);
    // The legends scroll when long: they take the focus with a name.
    const legends = screen.getAllByRole('list');
    expect(legends.map((l) => [l.getAttribute('aria-label'), l.tabIndex])).toEqual([
      ['Legenda: Przychody', 0],
      ['Legenda: Wydatki', 0],
    ]);
  });

  it('shows a balance that rounds to zero as "+0.00 zł" in the positive colour', () => {
    const entries: Entry[] = [
      { id: 1, amount: 0.3, date: '2026-03-01', type: 'income' },
      { id: 2, amount: 0.1, date: '2026-03-01', type: 'expense' },
      { id: 3, amount: 0.2, date: '2026-03-01', type: 'expense' },
    ];
    render(<MonthlyStatistics entries={entries} tags={tags} viewedMonth={MARCH} theme="classic" />);
    expect(balanceValue().textContent).toBe('+0.00 zł');
    expect(balanceValue().className).toContain('text-[color:var(--ok)]');
  });

  it('keeps the chart data object while the figures stay the same', async () => {
    const entries: Entry[] = [{ id: 1, amount: 50, date: '2026-03-01', type: 'expense' }];
    const { rerender } = render(<MonthlyStatistics entries={entries} tags={tags} viewedMonth={MARCH} theme="classic" />);
    await screen.findByTestId('bar');
    const first = lastBar().data;
    rerender(<MonthlyStatistics entries={[...entries]} tags={tags} viewedMonth={{ ...MARCH }} theme="classic" />);
    await painted();
    expect(lastBar().data).toBe(first);
    rerender(<MonthlyStatistics entries={entries} tags={tags} viewedMonth={MARCH} theme="purple" />);
    await painted();
    expect(lastBar().data).not.toBe(first);
  });
});
