// The chart components for tests that draw whole pages. jsdom has no canvas, so the chart
// library cannot draw there (it would only complain on every chart); each double renders an
// empty canvas and fails the render when it is given what the library could not draw.
// A test file takes them with:
//   vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

interface DrawnChartProps {
  data?: { labels?: unknown; datasets?: { data?: unknown }[] };
}

function chartDouble(kind: 'bar' | 'pie') {
  return function ChartDouble({ data }: DrawnChartProps) {
    const datasets = data?.datasets;
    if (!Array.isArray(data?.labels) || !Array.isArray(datasets) || !datasets.every((set) => Array.isArray(set.data))) {
      throw new Error(`A ${kind} chart was given no labels or datasets to draw`);
    }
    return <canvas data-testid={`${kind}-chart`} />;
  };
}

export const Bar = chartDouble('bar');
export const Pie = chartDouble('pie');
