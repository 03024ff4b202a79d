import { describe, expect, it } from 'vitest';
import { incomeExpenseChart } from './incomeExpenseChart';

describe('incomeExpenseChart', () => {
  it('draws one month category with both bars in the theme colours on the computed axis', () => {
    const chart = incomeExpenseChart(
      { barIncome: 1200.5, barExpenses: 300, axisMax: 2000 },
      { income: '#b695ff', expense: '#ef4444' },
    );
    expect(chart.data).toEqual({
      labels: ['Miesiąc'],
      datasets: [
        { label: 'Przychody', data: [1200.5], backgroundColor: '#b695ff' },
        { label: 'Wydatki', data: [300], backgroundColor: '#ef4444' },
      ],
    });
    expect(chart.options.plugins?.legend?.position).toBe('bottom');
    expect(chart.options.scales?.y).toMatchObject({ min: 0, max: 2000, ticks: { stepSize: 1000, color: '#9ca3af' } });
    expect(chart.options.scales?.x).toMatchObject({ grid: { color: 'rgba(255,255,255,0.06)' } });
  });

  it('keeps the range of a huge axis and widens only its step', () => {
    const chart = incomeExpenseChart({ barIncome: 0, barExpenses: 1e308, axisMax: 1e308 }, { income: '#22c55e', expense: '#ef4444' });
    expect(chart.options.scales?.y).toMatchObject({ min: 0, max: 1e308, ticks: { stepSize: 2e306 } });
  });
});
