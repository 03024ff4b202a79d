// The chart components, fetched with the chart library once the page's first frame has been
// painted: the library's start-up and the first drawing of a chart would otherwise be done before
// that frame and hold it back, while the chart still reaches the screen a frame later. A chart
// draws as soon as the library has arrived: behind a suspense boundary React would hold newly
// arrived content back for a while, a frame or more after the rest of the screen.
import type { ComponentType } from 'react';
import type { ChartProps } from 'react-chartjs-2';
import { afterPaint } from './afterPaint';
import { lazyComponent } from './lazyComponent';

let firstFrame: Promise<void> | null = null;

/** Settles once a frame has been painted after the first call. */
function firstFramePainted(): Promise<void> {
  firstFrame ??= new Promise((resolve) => afterPaint(resolve));
  return firstFrame;
}

const chartLibrary = () => firstFramePainted().then(() => import('./chartSetup'));

export const Bar = lazyComponent(() =>
  chartLibrary().then((charts) => charts.Bar as ComponentType<Omit<ChartProps<'bar', number[], string>, 'type'>>),
).Component;

export const Pie = lazyComponent(() =>
  chartLibrary().then((charts) => charts.Pie as ComponentType<Omit<ChartProps<'pie', number[], string>, 'type'>>),
).Component;
