// Start-up work of the PDF report's period picker, called from the application's start-up
// order. Stand-ins until the report is built: each already takes the picker state it will use.
import type { Dispatch, SetStateAction } from 'react';
import type { Cleanup } from '../foundation/effects';
import type { ReportRange } from './reportPeriodState';

type SetNumber = Dispatch<SetStateAction<number>>;

/** While a quarter or half-year is chosen, it follows the month chosen. */
export function followReportPeriodMonth(
  _reportMonth: number,
  _reportRange: ReportRange,
  _setReportQuarter: SetNumber,
  _setReportHalf: SetNumber,
): Cleanup {}

/** At mount, the quarter and half-year are set from the month. */
export function initReportPeriod(_startMonth: number, _setReportQuarter: SetNumber, _setReportHalf: SetNumber): Cleanup {}
