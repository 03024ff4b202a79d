// The two report options of a budget: the pie-chart page and the tax parts. Read once when the
// application is mounted for the budget and stored at each choice.
import { useCallback, useState } from 'react';
import { PDF_CHARTS_KEY, PDF_TAXES_KEY } from '../foundation/storageKeys';

/** On unless the stored text is "false"; a read failure counts as on. */
export function readReportOption(key: string): boolean {
  try {
    return window.localStorage.getItem(key) !== 'false';
  } catch {
    return true;
  }
}

function storeReportOption(key: string, on: boolean): void {
  try {
    window.localStorage.setItem(key, on ? 'true' : 'false');
  } catch {
    // A refused write leaves the choice in force until the application is mounted again.
  }
}

export interface ReportOptionsState {
  includeCharts: boolean;
  chooseCharts: (on: boolean) => void;
  includeTaxes: boolean;
  chooseTaxes: (on: boolean) => void;
}

export function useReportOptions(): ReportOptionsState {
  const [includeCharts, setIncludeCharts] = useState(() => readReportOption(PDF_CHARTS_KEY));
  const [includeTaxes, setIncludeTaxes] = useState(() => readReportOption(PDF_TAXES_KEY));
  const chooseCharts = useCallback((on: boolean) => {
    setIncludeCharts(on);
    storeReportOption(PDF_CHARTS_KEY, on);
  }, []);
  const chooseTaxes = useCallback((on: boolean) => {
    setIncludeTaxes(on);
    storeReportOption(PDF_TAXES_KEY, on);
  }, []);
  return { includeCharts, chooseCharts, includeTaxes, chooseTaxes };
}
