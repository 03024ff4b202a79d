import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { afterPaint } from '../foundation/afterPaint';
import { IncomeExpenseBarChart } from './IncomeExpenseBarChart';

// jsdom has no canvas; the chart stands in as a plain element.
const barProps = vi.hoisted(() => ({ last: undefined as undefined | { data: unknown; options: unknown } }));
vi.mock('react-chartjs-2', () => ({
  Bar: (props: { data: unknown; options: unknown }) => {
    barProps.last = props;
    return <canvas data-testid="bar" />;
  },
  Pie: () => <canvas data-testid="pie" />,
}));

// Charts take a change once it has been painted.
const painted = () => act(() => new Promise<void>((resolve) => afterPaint(resolve)));

afterEach(cleanup);

// The box's shape (half as high as wide, the chart filling it) is checked where there is layout:
// tests/e2e/layout.test.mjs.
it('draws the chart in its first render once the chart library is at hand', () => {
  render(<IncomeExpenseBarChart totals={{ barIncome: 120, barExpenses: 80, axisMax: 1000 }} theme="classic" label="Wykres" />);
  // Not held back a round behind a fallback: it comes with the rest of the screen.
  expect(screen.getByTestId('bar')).toBeTruthy();
});

it('gives the chart new options only when the axis changes, new data only when a figure does', async () => {
  const totals = { barIncome: 120, barExpenses: 80, axisMax: 1000 };
  const { rerender } = render(<IncomeExpenseBarChart totals={totals} theme="classic" label="Wykres" />);
  await screen.findByTestId('bar');
  const first = barProps.last!;
  rerender(<IncomeExpenseBarChart totals={{ ...totals }} theme="classic" label="Wykres" />);
  await painted();
  expect(barProps.last!.data).toBe(first.data);
  expect(barProps.last!.options).toBe(first.options);
  rerender(<IncomeExpenseBarChart totals={{ ...totals, barIncome: 130 }} theme="classic" label="Wykres" />);
  await painted();
  expect(barProps.last!.data).not.toBe(first.data);
  expect(barProps.last!.options).toBe(first.options);
  rerender(<IncomeExpenseBarChart totals={{ ...totals, barIncome: 130, axisMax: 2000 }} theme="classic" label="Wykres" />);
  await painted();
  expect(barProps.last!.options).not.toBe(first.options);
  expect(barProps.last!.options).toMatchObject({ scales: { y: { max: 2000 } } });
});
