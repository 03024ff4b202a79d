// The period a PDF report covers, the pickers that choose it, and which dates fall inside.
// Dates are read as the calendar day written in the text (as the views read them), so the
// first of a month stays in its month whatever the time zone.

import { isUsableDateText, MONTH_NAMES_PL, toIsoDate } from '../foundation/dates';

export type ReportRange = 'month' | 'quarter' | 'half' | 'year' | 'yearmonths';

/** What the pickers hold when a report is made. */
export interface ReportPickerState {
  range: ReportRange;
  year: number;
  /** 0 = January … 11 = December. */
  month: number;
  /** 1 to 4. */
  quarter: number;
  /** 1 or 2. */
  half: number;
}

export interface ReportPeriod {
  /** Local first moment of the period. */
  from: Date;
  /** Local last millisecond of the period. */
  to: Date;
  /** Its first and last calendar day, "YYYY-MM-DD". */
  firstDay: string;
  lastDay: string;
  label: string;
}

export const REPORT_RANGE_ITEMS: readonly { key: ReportRange; text: string }[] = [
  { key: 'month', text: 'Miesiąc' },
  { key: 'quarter', text: 'Kwartał' },
  { key: 'half', text: 'Półrocze' },
  { key: 'year', text: 'Rok' },
  { key: 'yearmonths', text: 'Rok z miesiącami' },
];

export function quarterOfMonth(month: number): number {
  return Math.floor(month / 3) + 1;
}

export function halfOfMonth(month: number): number {
  return month < 6 ? 1 : 2;
}

/** Months first..last (0-based, inclusive) of the year as a period. */
function monthsPeriod(year: number, first: number, last: number, label: string): ReportPeriod {
  const from = new Date(year, first, 1, 0, 0, 0, 0);
  const to = new Date(year, last + 1, 0, 23, 59, 59, 999);
  // Years below 100 would be read as 19xx by the Date constructor.
  from.setFullYear(year, first, 1);
  to.setFullYear(year, last + 1, 0);
  return { from, to, firstDay: toIsoDate(from), lastDay: toIsoDate(to), label };
}

export function computeReportPeriod(state: ReportPickerState): ReportPeriod {
  const year = state.year;
  switch (state.range) {
    case 'month':
      return monthsPeriod(year, state.month, state.month, `${MONTH_NAMES_PL[state.month]} ${year}`);
    case 'quarter': {
      const first = 3 * (state.quarter - 1);
      return monthsPeriod(year, first, first + 2, `Q${state.quarter} ${year}`);
    }
    case 'half':
      return state.half === 1
        ? monthsPeriod(year, 0, 5, `H1 ${year}`)
        : monthsPeriod(year, 6, 11, `H2 ${year}`);
    case 'yearmonths':
      return monthsPeriod(year, 0, 11, `Rok z miesiącami ${year}`);
    case 'year':
      return monthsPeriod(year, 0, 11, `Rok ${year}`);
  }
}

/**
 * The calendar day a date text names, "YYYY-MM-DD": a real YYYY-MM-DD day as written, any other
 * readable text as the local day of its instant (the rule by which the views find its month);
 * null for a text that is no date.
 */
export function calendarDayOf(text: unknown): string | null {
  if (isUsableDateText(text)) return text;
  if (typeof text !== 'string') return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : toIsoDate(new Date(ms));
}

/** Whether the date text names a day of the period, both ends included. */
export function isInReportPeriod(date: unknown, period: Pick<ReportPeriod, 'firstDay' | 'lastDay'>): boolean {
  const day = calendarDayOf(date);
  return day !== null && day >= period.firstDay && day <= period.lastDay;
}

/** "Kestavo_" + the label with each run of white space as one "-" + ".pdf". */
export function reportFileName(label: string): string {
  return `Kestavo_${label.replace(/\s+/g, '-')}.pdf`;
}

