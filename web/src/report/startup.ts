// Start-up work of the PDF report's period picker, called from the application's start-up
// order.
import type { Dispatch, SetStateAction } from 'react';
import type { Cleanup } from '../foundation/effects';
import { halfOfMonth, quarterOfMonth } from './reportPeriod';
import type { ReportRange } from './reportPeriodState';

type SetNumber = Dispatch<SetStateAction<number>>;

/**
 * While a quarter or half-year is chosen, it follows the month chosen: choosing the range again
 * (or another month) brings back the one holding the month, and a hand-picked one holds until
 * then.
 */
export function followReportPeriodMonth(
  reportMonth: number,
  reportRange: ReportRange,
  setReportQuarter: SetNumber,
  setReportHalf: SetNumber,
): Cleanup {
  if (reportRange === 'quarter') setReportQuarter(quarterOfMonth(reportMonth));
  if (reportRange === 'half') setReportHalf(halfOfMonth(reportMonth));
}

/** At mount, the quarter and half-year are set from the month. */
export function initReportPeriod(startMonth: number, setReportQuarter: SetNumber, setReportHalf: SetNumber): Cleanup {
  setReportQuarter(quarterOfMonth(startMonth));
  setReportHalf(halfOfMonth(startMonth));
}
