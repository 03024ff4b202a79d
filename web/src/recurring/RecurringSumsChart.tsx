import { useMemo } from 'react';
import { chartColors } from '../foundation/chartColors';
import { Bar } from '../foundation/lazyCharts';
import { recurringSumsChart } from './recurringChart';
import type { RecurringSums } from './recurringPageRules';

/** The theme as the document shows it; the chart is drawn on a canvas and cannot follow the style sheet. */
function documentTheme(): string {
  return typeof document !== 'undefined' && document.documentElement.getAttribute('data-theme') === 'purple' ? 'purple' : 'classic';
}

export function RecurringSumsChart({ sums }: { sums: RecurringSums }) {
  const theme = documentTheme();
  const chart = useMemo(() => recurringSumsChart(sums, chartColors(theme)), [sums, theme]);
  return (
    <div className="recurring-sums-chart relative w-full" style={{ height: 120, marginBottom: 12 }}>
      <Bar aria-label="Wykres: Suma" data={chart.data} options={chart.options} />
    </div>
  );
}
