// The report pickers and the two per-budget report options, held by the application for as
// long as it is mounted for one budget.

import { useCallback, useState, type Dispatch, type SetStateAction } from 'react';
import {
  followReportPeriodMonth,
  halfOfMonth,
  initialReportPickerState,
  quarterOfMonth,
  reportOptionFromStored,
  reportOptionToStored,
  type ReportPickerState,
} from './reportPeriod';

export const PDF_CHARTS_KEY = 'kstv.pdfCharts';
export const PDF_TAXES_KEY = 'kstv.pdfTaxes';

export function readReportOption(key: string): boolean {
  try {
    return reportOptionFromStored(window.localStorage.getItem(key));
  } catch {
    return true;
  }
}

function storeReportOption(key: string, on: boolean): void {
  try {
    window.localStorage.setItem(key, reportOptionToStored(on));
  } catch {
    // A refused write leaves the choice in force until the application is mounted again.
  }
}

export interface ReportSettings {
  picker: ReportPickerState;
  setPicker: Dispatch<SetStateAction<ReportPickerState>>;
  includeCharts: boolean;
  chooseCharts: (on: boolean) => void;
  includeTaxes: boolean;
  chooseTaxes: (on: boolean) => void;
  /** Start-up effect: the quarter or half follows the month while that range is chosen. */
  followMonth: () => void;
  /** Start-up effect: quarter and half start from the month. */
  initFromMonth: () => void;
}

export function useReportSettings(): ReportSettings {
  const [picker, setPicker] = useState(initialReportPickerState);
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
  const followMonth = useCallback(() => setPicker(followReportPeriodMonth), []);
  const initFromMonth = useCallback(
    () =>
      setPicker((state) => {
        const quarter = quarterOfMonth(state.month);
        const half = halfOfMonth(state.month);
        return quarter === state.quarter && half === state.half ? state : { ...state, quarter, half };
      }),
    [],
  );

  return { picker, setPicker, includeCharts, chooseCharts, includeTaxes, chooseTaxes, followMonth, initFromMonth };
}
