import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { afterPaint } from './afterPaint';
import { PieChartWithLegend } from './PieChartWithLegend';
import { PIE_CHART_OPTIONS } from './pieShares';

// jsdom has no canvas; the test checks what the chart is given, not its pixels.
const pieProps = vi.hoisted(() => ({ last: undefined as unknown }));
vi.mock('react-chartjs-2', () => ({
  Pie: (props: unknown) => {
    pieProps.last = props;
    return <canvas data-testid="pie" />;
  },
}));

// The charts load their library on first use; loading it once up front keeps each test quick.
beforeAll(() => import('./chartSetup'));

afterEach(cleanup);

const items = [
  { name: 'Jedzenie', amount: 75, color: '#ff0000', percentage: 75 },
  { name: 'Bardzo długa nazwa kategorii', amount: 25.5, color: '#00ff00', percentage: 25.04 },
];

// Charts take a change once it has been painted.
const painted = () => act(() => new Promise<void>((resolve) => afterPaint(resolve)));

describe('PieChartWithLegend', () => {
  it('without items shows the empty state and no chart', () => {
    render(<PieChartWithLegend title="Wydatki" items={[]} />);
    expect(screen.getByText('Brak danych w tym miesiącu').className).toBe('history-empty-state mt-3');
    expect(screen.queryByTestId('pie')).toBeNull();
    expect(screen.getByRole('heading', { name: 'Wydatki' })).toBeTruthy();
  });

  it('gives the chart names, amounts and colours without borders, and the shared options', async () => {
    render(<PieChartWithLegend title="Wydatki" items={items} />);
    await screen.findByTestId('pie');
    expect(pieProps.last).toMatchObject({
      data: {
        labels: ['Jedzenie', 'Bardzo długa nazwa kategorii'],
        datasets: [{ data: [75, 25.5], backgroundColor: ['#ff0000', '#00ff00'], borderWidth: 0 }],
      },
      options: PIE_CHART_OPTIONS,
    });
  });

  it('lists every item in order with its share and amount', () => {
    render(<PieChartWithLegend title="Wydatki" items={items} />);
    const rows = Array.from(document.querySelectorAll('.pie-legend-row'));
    expect(rows.map((row) => row.textContent)).toEqual([
      'Jedzenie75.0%75.00 zł',
      'Bardzo długa nazwa kategorii25.0%25.50 zł',
    ]);
    expect(screen.getByTitle('Bardzo długa nazwa kategorii')).toBeTruthy();
  });

  it('compact without header drops the heading and uses the small sizes', () => {
    render(<PieChartWithLegend title="Wydatki" items={items} showHeader={false} compact />);
    expect(screen.queryByRole('heading')).toBeNull();
    expect(document.querySelector('.pie-chart-canvas')!.className).toContain('h-28');
    expect(document.querySelector('.pie-legend')!.className).toContain('max-h-24');
  });

  it('hands the chart the same data while names, amounts and colours stay, so it is not redrawn', async () => {
    const { rerender } = render(<PieChartWithLegend title="Wydatki" items={items} />);
    await screen.findByTestId('pie');
    const data = (pieProps.last as { data: unknown }).data;
    rerender(<PieChartWithLegend title="Wydatki" items={items.map((item) => ({ ...item }))} />);
    await painted();
    expect((pieProps.last as { data: unknown }).data).toBe(data);
    for (const change of [{ amount: 75.01 }, { color: '#0000ff' }, { name: 'Dom' }]) {
      rerender(<PieChartWithLegend title="Wydatki" items={[{ ...items[0], ...change }, items[1]]} />);
      await painted();
      expect((pieProps.last as { data: unknown }).data).not.toBe(data);
      rerender(<PieChartWithLegend title="Wydatki" items={items} />);
      await painted();
    }
  });
});
