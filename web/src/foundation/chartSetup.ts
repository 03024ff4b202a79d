// The chart library and its React bindings, with the Chart.js parts the bar and pie charts
// use registered once per page. Imported only on demand (the chart components load it
// lazily), so the library stays out of the start-up module.
import {
  ArcElement,
  BarElement,
  CategoryScale,
  Chart,
  Legend,
  LinearScale,
  Title,
  Tooltip,
} from 'chart.js';

Chart.register(BarElement, ArcElement, CategoryScale, LinearScale, Title, Tooltip, Legend);

export { Chart };
export { Bar, Pie } from 'react-chartjs-2';
