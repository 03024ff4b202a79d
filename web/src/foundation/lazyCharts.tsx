// The chart components, fetched with the chart library after the first render. A chart draws as
// soon as the library has arrived: behind a suspense boundary React holds newly arrived content
// back for a while, so the chart would come a frame or more after the rest of the first screen.
import type { ComponentType } from 'react';
import type { ChartProps } from 'react-chartjs-2';
import { lazyComponent } from './lazyComponent';

export const Bar = lazyComponent(() =>
  import('./chartSetup').then((charts) => charts.Bar as ComponentType<Omit<ChartProps<'bar', number[], string>, 'type'>>),
).Component;

export const Pie = lazyComponent(() =>
  import('./chartSetup').then((charts) => charts.Pie as ComponentType<Omit<ChartProps<'pie', number[], string>, 'type'>>),
).Component;
