// The one calendar of the application: date text rules, month arithmetic and the month shape
// every view uses. Calendar dates are stored as local "YYYY-MM-DD" text and shown as
// "DD.MM.YYYY"; moments are ISO-8601 UTC text.
import { displayText } from './plainValues';

const ISO_DATE = /^\d{4}-\d{2}-\d{2}$/;
const PL_DATE = /^(\d{2})\.(\d{2})\.(\d{4})$/;
// Date-only texts written with one-digit parts or other separators.
const LOOSE_DATE = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$/;
// The Polish day-first form with one-digit parts ("7.3.2025"); the platform
// parser would read it month-first.
const LOOSE_PL_DATE = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/;

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

function yearText(year: number): string {
  return String(year).padStart(4, '0');
}

/** A month of a year: the shape every view and rule uses. */
export interface CalendarMonth {
  year: number;
  /** 0 = January … 11 = December, as Date.getMonth(). */
  month: number;
}

export const MONTH_NAMES_PL = [
  'styczeń',
  'luty',
  'marzec',
  'kwiecień',
  'maj',
  'czerwiec',
  'lipiec',
  'sierpień',
  'wrzesień',
  'październik',
  'listopad',
  'grudzień',
] as const;

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

const DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** Days in a month (1–12) of a year. */
export function daysInMonth(year: number, month: number): number {
  return month === 2 && isLeapYear(year) ? 29 : DAYS_IN_MONTH[month - 1];
}

/** Whether year, month (1–12) and day name a real calendar day. */
export function isCalendarDate(year: number, month: number, day: number): boolean {
  if (!Number.isInteger(month) || month < 1 || month > 12 || day < 1) return false;
  return day <= daysInMonth(year, month);
}

/** The month `step` months after (or before, when negative) the given one. */
export function addMonths(from: CalendarMonth, step: number): CalendarMonth {
  const total = from.year * 12 + from.month + step;
  const year = Math.floor(total / 12);
  return { year, month: total - year * 12 };
}

export const INVALID_DATE_MESSAGE = 'Podaj poprawną datę.';

const ISO_DATE_PARTS = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A YYYY-MM-DD text naming a real calendar day; an empty or unreadable date is refused. */
export function isUsableDateText(date: unknown): date is string {
  if (typeof date !== 'string') return false;
  const match = ISO_DATE_PARTS.exec(date);
  if (!match) return false;
  return isCalendarDate(Number(match[1]), Number(match[2]), Number(match[3]));
}

/** A local date as YYYY-MM-DD. */
export function toIsoDate(date: Date): string {
  return `${yearText(date.getFullYear())}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** Today's local date as YYYY-MM-DD. */
export function todayIso(now: Date = new Date()): string {
  return toIsoDate(now);
}

export function isIsoDateText(value: unknown): value is string {
  return typeof value === 'string' && ISO_DATE.test(value);
}

/**
 * Brings a stored or imported date value to YYYY-MM-DD where it can:
 * YYYY-MM-DD stays as written, DD.MM.YYYY is reordered, a date-only text
 * keeps its written calendar date, and a date-time is taken as its UTC date.
 * What is not a date comes back trimmed; a missing value gives "".
 */
export function normalizeDate(value: unknown): string {
  const text = displayText(value).trim();
  if (text === '') return '';
  if (ISO_DATE.test(text)) return text;
  const pl = PL_DATE.exec(text);
  if (pl) return `${pl[3]}-${pl[2]}-${pl[1]}`;

  const loose = LOOSE_DATE.exec(text);
  const loosePl = loose ? null : LOOSE_PL_DATE.exec(text);
  if (loose || loosePl) {
    const [y, m, d] = loose ? [loose[1], loose[2], loose[3]] : [loosePl![3], loosePl![2], loosePl![1]];
    const [year, month, day] = [Number(y), Number(m), Number(d)];
    return isCalendarDate(year, month, day) ? `${y}-${pad2(month)}-${pad2(day)}` : text;
  }

  const ms = Date.parse(text);
  if (Number.isNaN(ms)) return text;
  const instant = new Date(ms);
  // A text without a time that the parser read as local midnight is a
  // calendar date: keep that date rather than the UTC date of its midnight.
  const localMidnight =
    instant.getHours() === 0 &&
    instant.getMinutes() === 0 &&
    instant.getSeconds() === 0 &&
    instant.getMilliseconds() === 0;
  if (!text.includes(':') && localMidnight) return toIsoDate(instant);
  return `${yearText(instant.getUTCFullYear())}-${pad2(instant.getUTCMonth() + 1)}-${pad2(instant.getUTCDate())}`;
}

/** "YYYY-MM-DD" → "DD.MM.YYYY"; anything else unchanged. */
export function formatDatePl(text: string): string {
  if (typeof text !== 'string' || !ISO_DATE.test(text)) return text;
  return `${text.slice(8, 10)}.${text.slice(5, 7)}.${text.slice(0, 4)}`;
}

/** A calendar day: its month, and the day of the month (1 … 31). */
export interface CalendarDay extends CalendarMonth {
  day: number;
}

/**
 * The calendar day a date text names. A real YYYY-MM-DD date is read from
 * its own digits (so the 1st never slips into the previous month in zones
 * west of UTC); other texts are parsed as an instant and taken in local time.
 * An unreadable text names no day (null).
 */
export function calendarDayOf(text: unknown): Readonly<CalendarDay> | null {
  if (typeof text !== 'string') return null;
  // Every change of the ledger asks again for each entry's day; a ledger has few distinct dates.
  const known = calendarDayCache.get(text);
  if (known !== undefined) return known;
  const day = readCalendarDay(text);
  if (calendarDayCache.size >= DATE_CACHE_LIMIT) calendarDayCache.clear();
  calendarDayCache.set(text, day);
  return day;
}

const DATE_CACHE_LIMIT = 20_000;
const calendarDayCache = new Map<string, Readonly<CalendarDay> | null>();
const monthOfDateCache = new Map<string, Readonly<CalendarMonth> | null>();

function readCalendarDay(text: string): Readonly<CalendarDay> | null {
  if (ISO_DATE.test(text)) {
    const year = Number(text.slice(0, 4));
    const month = Number(text.slice(5, 7));
    const day = Number(text.slice(8, 10));
    if (isCalendarDate(year, month, day)) return Object.freeze({ year, month: month - 1, day });
  }
  const ms = Date.parse(text);
  if (Number.isNaN(ms)) return null;
  const d = new Date(ms);
  return Object.freeze({ year: d.getFullYear(), month: d.getMonth(), day: d.getDate() });
}

/** The month and year a date text falls in, read as `calendarDayOf` reads it; null for none. */
export function monthOfDate(text: unknown): Readonly<CalendarMonth> | null {
  if (typeof text !== 'string') return null;
  const known = monthOfDateCache.get(text);
  if (known !== undefined) return known;
  const day = calendarDayOf(text);
  const month = day === null ? null : Object.freeze({ year: day.year, month: day.month });
  if (monthOfDateCache.size >= DATE_CACHE_LIMIT) monthOfDateCache.clear();
  monthOfDateCache.set(text, month);
  return month;
}

/**
 * A number that orders date texts by the calendar day they name (the same
 * day written two ways gives the same number); null when the text names none.
 */
export function calendarDayKey(text: unknown): number | null {
  const day = calendarDayOf(text);
  return day === null ? null : (day.year * 100 + day.month) * 100 + day.day;
}

export function isInMonth(text: unknown, year: number, monthIndex: number): boolean {
  const m = monthOfDate(text);
  return m !== null && m.year === year && m.month === monthIndex;
}

export function isInYear(text: unknown, year: number): boolean {
  const m = monthOfDate(text);
  return m !== null && m.year === year;
}

/** A date field's new value with a year typed longer than four digits cut to its first four. */
export function cutDateYear(value: string): string {
  const parts = value.split('-');
  if (parts[0].length > 4) parts[0] = parts[0].slice(0, 4);
  return parts.join('-');
}

/** The short display form "DD.MM.YY" of a date text. */
export function formatShortDate(value: unknown): string {
  if (value === null || value === undefined || value === '') return '';
  const text = String(value);
  const parts = text.split('-');
  if (parts.length === 3) {
    const [y, m, d] = parts;
    return `${d.padStart(2, '0')}.${m.padStart(2, '0')}.${y.slice(-2)}`;
  }
  const ms = Date.parse(text);
  if (Number.isNaN(ms)) return text;
  const date = new Date(ms);
  return `${pad2(date.getDate())}.${pad2(date.getMonth() + 1)}.${String(date.getFullYear()).padStart(2, '0').slice(-2)}`;
}
