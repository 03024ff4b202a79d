import { lazy, Suspense, useMemo } from 'react';
import { chartColors } from '../foundation/chartColors';
import { recurringSumsChart } from './recurringChart';
import type { RecurringSums } from './recurringPageRules';

// The chart library loads after the first render.
const Bar = lazy(() => import('../foundation/chartSetup').then((charts) => ({ default: charts.Bar })));

/** The theme as the document shows it; the chart is drawn on a canvas and cannot follow the style sheet. */
function documentTheme(): string {
  return typeof document !== 'undefined' && document.documentElement.getAttribute('data-theme') === 'purple' ? 'purple' : 'classic';
}

export function RecurringSumsChart({ sums }: { sums: RecurringSums }) {
  const theme = documentTheme();
  const chart = useMemo(() => recurringSumsChart(sums, chartColors(theme)), [sums, theme]);
  return (
    <div className="recurring-sums-chart relative w-full" style={{ height: 120, marginBottom: 12 }}>
      <Suspense fallback={null}>
        <Bar data={chart.data} options={chart.options} />
      </Suspense>
    </div>
  );
}
