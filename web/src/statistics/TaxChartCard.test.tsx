import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Entry } from '../foundation/records';
import { TaxChartCard } from './TaxChartCard';

// jsdom has no canvas; the chart is checked by what it is given.
const barProps = vi.hoisted(() => ({ last: undefined as undefined | { data: { datasets: { data: number[] }[] } } }));
vi.mock('react-chartjs-2', () => ({
  Bar: (props: typeof barProps.last) => {
    barProps.last = props;
    return <canvas data-testid="bar" />;
  },
  Pie: () => <canvas data-testid="pie" />,
}));

// The charts load their library on first use; loading it once up front keeps each test quick.
beforeAll(() => import('../foundation/chartSetup'));
afterEach(() => cleanup());

describe('tax view chart card', () => {
  it("charts all of the month's entries, not only the taxed incomes", async () => {
    const entries: Entry[] = [
      { id: 11, amount: 1000, netAmount: 770, date: '2026-03-05', type: 'income', linkedTaxId: 10, tags: ['Dom'] },
      { id: 21, amount: 500, netAmount: 460, date: '2026-03-20', type: 'income', linkedTaxId: 20 },
      { id: 31, amount: 200, netAmount: 162, date: '2026-04-02', type: 'income', linkedTaxId: 30 },
      { id: 40, amount: 2500, date: '2026-03-09', type: 'expense', linkedTransferId: 'x' },
    ];
    render(<TaxChartCard entries={entries} viewedMonth={{ year: 2026, month: 2 }} theme="classic" />);
    expect(screen.getByRole('region', { name: 'Wykres: Przychody vs Wydatki (łączny)' })).toBeTruthy();
    await screen.findByTestId('bar');
    expect(barProps.last?.data.datasets.map((d) => d.data)).toEqual([[1230], [2500]]);
  });
});
