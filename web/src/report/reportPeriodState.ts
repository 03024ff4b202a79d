// The PDF report's period picker, held by the application so that it survives leaving the
// settings page and starts afresh at every mount.
import { useState, type Dispatch, type SetStateAction } from 'react';
import { halfOfMonth, quarterOfMonth, type ReportPickerState, type ReportRange } from './reportPeriod';

export type { ReportRange } from './reportPeriod';

export interface ReportPeriodState {
  /** The month (0–11) when the application was mounted. */
  startMonth: number;
  reportRange: ReportRange;
  setReportRange: Dispatch<SetStateAction<ReportRange>>;
  reportYear: number;
  setReportYear: Dispatch<SetStateAction<number>>;
  /** 0 = January … 11 = December. */
  reportMonth: number;
  setReportMonth: Dispatch<SetStateAction<number>>;
  /** 1 to 4. */
  reportQuarter: number;
  setReportQuarter: Dispatch<SetStateAction<number>>;
  /** 1 (January to June) or 2. */
  reportHalf: number;
  setReportHalf: Dispatch<SetStateAction<number>>;
}

/** The picker's state; it declares no effects (those are steps of the start-up order). */
export function useReportPeriodState(now: () => Date = () => new Date()): ReportPeriodState {
  const [start] = useState(now);
  const [reportRange, setReportRange] = useState<ReportRange>('month');
  const [reportYear, setReportYear] = useState(start.getFullYear());
  const [reportMonth, setReportMonth] = useState(start.getMonth());
  const [reportQuarter, setReportQuarter] = useState(quarterOfMonth(start.getMonth()));
  const [reportHalf, setReportHalf] = useState(halfOfMonth(start.getMonth()));
  return {
    startMonth: start.getMonth(),
    reportRange,
    setReportRange,
    reportYear,
    setReportYear,
    reportMonth,
    setReportMonth,
    reportQuarter,
    setReportQuarter,
    reportHalf,
    setReportHalf,
  };
}

/** The pickers' values, as a report reads them. */
export function reportPicker(state: ReportPeriodState): ReportPickerState {
  return {
    range: state.reportRange,
    year: state.reportYear,
    month: state.reportMonth,
    quarter: state.reportQuarter,
    half: state.reportHalf,
  };
}
