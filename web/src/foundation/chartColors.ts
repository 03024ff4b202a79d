// The one place where component code follows the theme: Chart.js draws on a canvas and
// cannot read the style sheet's custom properties.

export interface ChartColors {
  income: string;
  expense: string;
}

export function chartColors(theme: string | null | undefined): ChartColors {
  return {
    income: theme === 'purple' ? '#b695ff' : '#22c55e',
    expense: '#ef4444',
  };
}
