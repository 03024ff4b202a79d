import { useMemo } from 'react';
import { useValueAfterPaint } from './afterPaint';
import { Pie } from './lazyCharts';
import { pieChartData, pieChartOptions } from './pieShares';
import { useGrowingCount } from './useGrowingCount';

/** Legend rows drawn at first, and how many more as the legend is scrolled towards its end. */
export const FIRST_LEGEND_ROWS = 40;
export const LEGEND_ROWS_CHUNK = 80;

// The chart library loads after the first render; until then the canvas box stays empty
// at its final size.

export interface PieChartItem {
  name: string;
  amount: number;
  color: string;
  /** 0 to 100, computed by the caller. */
  percentage: number;
}

export interface PieChartWithLegendProps {
  /** Shown above the pie with the header, and names the pie and its legend either way. */
  title?: string;
  items: readonly PieChartItem[];
  showHeader?: boolean;
  compact?: boolean;
}

export function PieChartWithLegend({ title, items, showHeader = true, compact = false }: PieChartWithLegendProps) {
  // New data makes Chart.js update and animate the pie: it changes only with what the pie shows.
  const shownKey = items.map((item) => `${item.name}\u0000${item.amount}\u0000${item.color}`).join('\u0001');
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the key stands for the items
  const data = useMemo(() => pieChartData(items), [shownKey]);
  // The pie redraws after the change has been painted, off the path of the change itself.
  const shownData = useValueAfterPaint(data);
  // Thousands of slices would mean thousands of legend rows in a box a few rows high.
  const { count: rowsShown, more: moreRows, endRef: rowsEndRef } = useGrowingCount<HTMLLIElement>(items.length, null, {
    first: FIRST_LEGEND_ROWS,
    chunk: LEGEND_ROWS_CHUNK,
  });

  return (
    <section className="min-w-0">
      {showHeader && <h3 className="text-base font-bold">{title}</h3>}
      {items.length === 0 ? (
        <div className="history-empty-state mt-3">Brak danych w tym miesiącu</div>
      ) : (
        <div
          className={
            compact
              ? 'pie-chart-grid grid grid-cols-1 gap-2 items-center'
              : 'pie-chart-grid grid grid-cols-1 gap-4 items-center sm:grid-cols-[minmax(140px,0.8fr)_minmax(0,1.2fr)]'
          }
        >
          <div className={compact ? 'pie-chart-canvas w-full h-28' : 'pie-chart-canvas w-full h-48'}>
            <Pie
              aria-label={title ? `Wykres: ${title}` : undefined}
              data={shownData}
              options={pieChartOptions(shownData.labels.length)}
            />
          </div>
          {/* The legend may scroll: it takes the focus, so keys scroll it too. */}
          <ul
            className={`pie-legend overflow-y-auto ${compact ? 'max-h-24 space-y-1' : 'max-h-48 space-y-1.5'}`}
            tabIndex={0}
            aria-label={title ? `Legenda: ${title}` : 'Legenda'}
          >
            {items.slice(0, rowsShown).map((item) => (
              <li
                key={item.name}
                className={`pie-legend-row flex items-center gap-2 ${compact ? 'text-xs' : 'text-sm'}`}
              >
                <span
                  className={`shrink-0 rounded-sm ${compact ? 'w-2.5 h-2.5' : 'w-3 h-3'}`}
                  style={{ background: item.color }}
                  aria-hidden="true"
                />
                <span className="min-w-0 flex-1 truncate" title={item.name}>
                  {item.name}
                </span>
                <span className="shrink-0 text-right leading-tight">
                  <span className="block font-semibold">{item.percentage.toFixed(1)}%</span>
                  <span className={`block whitespace-nowrap text-[var(--muted)] ${compact ? 'text-[10px]' : 'text-xs'}`}>
                    {item.amount.toFixed(2)} zł
                  </span>
                </span>
              </li>
            ))}
            {moreRows && <li ref={rowsEndRef} className="pie-legend-more" aria-hidden="true" style={{ height: 1 }} />}
          </ul>
        </div>
      )}
    </section>
  );
}

export default PieChartWithLegend;
