// Registers, once per page, the Chart.js parts the bar and pie charts use. Import this
// module for its effect before drawing a chart.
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
