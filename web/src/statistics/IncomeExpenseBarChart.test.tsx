import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { IncomeExpenseBarChart } from './IncomeExpenseBarChart';

// jsdom has no canvas; the chart stands in as a plain element.
vi.mock('react-chartjs-2', () => ({
  Bar: () => <canvas data-testid="bar" />,
  Pie: () => <canvas data-testid="pie" />,
}));

afterEach(cleanup);

it('holds the chart\'s place with a box of its shape until the chart library has loaded', async () => {
  const { container } = render(
    <IncomeExpenseBarChart totals={{ barIncome: 120, barExpenses: 80, axisMax: 1000 }} theme="classic" />,
  );
  // Full width and half as high, as Chart.js draws the bar chart.
  expect(container.innerHTML).toBe('<div class="relative w-full aspect-[2/1]"></div>');

  const chart = await screen.findByTestId('bar');
  expect(chart.parentElement).toBe(container.firstElementChild);
});
