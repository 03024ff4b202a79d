import { describe, expect, it } from 'vitest';
import { chartColors } from '../foundation/chartColors';
import { recurringSumsChart } from './recurringChart';

describe('recurringSumsChart', () => {
  it.each([
    [{ income: 5000, expenses: 1200 }, 5500],
    [{ income: 100, expenses: 300 }, 330],
    [{ income: 0, expenses: 0 }, 1.1],
  ])('scales the value axis past the longer bar for %j', (sums, max) => {
    const { options } = recurringSumsChart(sums, chartColors('classic'));
    expect(options.scales?.x?.max).toBeCloseTo(max);
    expect(options.scales?.x?.min).toBe(0);
  });

  it('draws one horizontal category in the theme\'s colours, without value labels', () => {
    const { data, options } = recurringSumsChart({ income: 1, expenses: 2 }, chartColors('purple'));
    expect(options.indexAxis).toBe('y');
    expect(data.labels).toEqual(['Miesiąc']);
    expect(data.datasets.map((d) => [d.label, d.backgroundColor, d.data])).toEqual([
      ['Przychody', '#b695ff', [1]],
      ['Wydatki', '#ef4444', [2]],
    ]);
    expect(options.scales?.x?.ticks?.display).toBe(false);
  });
});
