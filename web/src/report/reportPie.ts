// The last page of a PDF report: up to three pie charts of the period (incomes and expenses by
// tag, gross taxed income by rate), each a raster picture with a legend of shares.

import { polishLower } from '../foundation/polishText';
import type { Entry, EntryType, Tag } from '../foundation/records';
import { readStoredNumber } from '../foundation/storedNumber';
import { incomeValue } from '../statistics/monthStatistics';
import { UNKNOWN_TAG_COLOR, UNTAGGED_NAME } from '../statistics/tagShares';
import { cachedTagReader } from './cachedTagReader';
import { rateText } from '../taxes/taxEntry';
import { MARGIN, type ReportDocument, type Rgb } from './reportLayout';

export interface ReportPieItem {
  name: string;
  /** Złoty. */
  amount: number;
  /** "#" and six hexadecimal digits. */
  color: string;
}

export interface ReportPieChart {
  title: string;
  /** Largest first. */
  items: ReportPieItem[];
}

export interface PieLayout {
  cx: number;
  cy: number;
  r: number;
  lx: number;
  ly: number;
  lw: number;
  max: number;
}

export const TAX_PIE_COLOR = '#8f74cb';
export const OTHERS_NAME = 'Pozostałe';
export const NO_CHARTS_TEXT = 'Brak danych do utworzenia wykresów kołowych dla wybranego zakresu.';
export const PIE_FAILED_MESSAGE = 'Nie udało się narysować wykresu kołowego.';

/** By the number of charts on the page; every legend ends at x 545. */
export const PIE_LAYOUTS: readonly (readonly PieLayout[])[] = [
  [],
  [{ cx: 175, cy: 400, r: 105, lx: 310, ly: 290, lw: 235, max: 8 }],
  [
    { cx: 112, cy: 270, r: 68, lx: 205, ly: 225, lw: 340, max: 7 },
    { cx: 112, cy: 570, r: 68, lx: 205, ly: 525, lw: 340, max: 7 },
  ],
  [0, 1, 2].map((i) => ({ cx: 92, cy: 170 + 235 * i, r: 48, lx: 155, ly: 170 + 235 * i - 25, lw: 390, max: 6 })),
];

/** Largest first; a stable sort keeps equal amounts in the order they were first met. */
function byAmount(items: ReportPieItem[]): ReportPieItem[] {
  return items.sort((a, b) => b.amount - a.amount);
}

/**
 * Incomes or expenses by tag, unrounded: transfers and entries without a positive value are
 * left out, and an entry with several tags adds its whole value to each.
 */
export function pieItemsByTag(entries: readonly Entry[], tags: readonly Tag[], type: EntryType): ReportPieItem[] {
  const tagByLower = new Map<string, Tag>();
  for (const tag of tags) {
    const lower = polishLower(tag.name);
    if (!tagByLower.has(lower)) tagByLower.set(lower, tag);
  }
  const items = new Map<string, ReportPieItem>();
  const tagsOf = cachedTagReader();
  const tagOfName = new Map<string, Tag | undefined>();
  for (const entry of entries) {
    if (entry.type !== type || entry.linkedTransferId) continue;
    const value = readStoredNumber(type === 'income' ? incomeValue(entry) : entry.amount);
    if (!(Number.isFinite(value) && value > 0)) continue;
    const names = tagsOf(entry);
    for (const name of names.length > 0 ? names : [UNTAGGED_NAME]) {
      if (!tagOfName.has(name)) tagOfName.set(name, tagByLower.get(polishLower(name)));
      const tag = tagOfName.get(name);
      const key = tag ? tag.name : name;
      let item = items.get(key);
      if (!item) {
        item = { name: key, amount: 0, color: tag ? tag.color : UNKNOWN_TAG_COLOR };
        items.set(key, item);
      }
      item.amount += value;
    }
  }
  return byAmount([...items.values()]);
}

/** Gross taxed income (not the tax) per rate. */
export function taxPieItems(grossByRate: ReadonlyMap<number, number>): ReportPieItem[] {
  return byAmount([...grossByRate].map(([rate, gross]) => ({ name: `${rateText(rate)}%`, amount: gross, color: TAX_PIE_COLOR })));
}

/** The charts of the page in order; a chart without items is dropped. */
export function reportPieCharts(
  periodFoldedEntries: readonly Entry[],
  tags: readonly Tag[],
  grossByRate: ReadonlyMap<number, number>,
  includeTaxes: boolean,
): ReportPieChart[] {
  const charts: ReportPieChart[] = [
    { title: 'Przychody według kategorii', items: pieItemsByTag(periodFoldedEntries, tags, 'income') },
    { title: 'Wydatki według kategorii', items: pieItemsByTag(periodFoldedEntries, tags, 'expense') },
  ];
  if (includeTaxes) charts.push({ title: 'Podatek według stawki', items: taxPieItems(grossByRate) });
  return charts.filter((chart) => chart.items.length > 0);
}

/** The first `max` items, then one "Pozostałe" holding the rest. */
export function shownPieItems(items: readonly ReportPieItem[], max: number): ReportPieItem[] {
  if (items.length <= max) return [...items];
  const rest = items.slice(max).reduce((sum, item) => sum + item.amount, 0);
  return [...items.slice(0, max), { name: OTHERS_NAME, amount: rest, color: UNKNOWN_TAG_COLOR }];
}

/** "12.5%"; every share is 0.0% when the items sum to 0. */
export function pieShareText(amount: number, total: number): string {
  return `${(total === 0 ? 0 : (amount / total) * 100).toFixed(1)}%`;
}

export interface PieSlice {
  color: string;
  /** Radians, clockwise on the screen from three o'clock; the first starts at twelve. */
  start: number;
  end: number;
}

export function pieSlices(items: readonly ReportPieItem[]): PieSlice[] {
  const total = items.reduce((sum, item) => sum + item.amount, 0);
  if (!(total > 0)) return [];
  let angle = -Math.PI / 2;
  return items.map((item) => {
    const start = angle;
    angle += (item.amount / total) * 2 * Math.PI;
    return { color: item.color, start, end: angle };
  });
}

/** Paints slices on a square raster of the given side and radius (pixels); gives PNG data. */
export type PiePainter = (slices: readonly PieSlice[], side: number, radius: number) => string;

/** Pixels per point of the pie pictures. */
export const PIE_RASTER_SCALE = 4;

function hexToRgb(color: string): Rgb {
  const n = Number.parseInt(color.slice(1, 7), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function drawReportPie(doc: ReportDocument, chart: ReportPieChart, layout: PieLayout, paint: PiePainter): void {
  const { cx, cy, r, lx, ly, lw, max } = layout;
  const shown = shownPieItems(chart.items, max);
  const total = shown.reduce((sum, item) => sum + item.amount, 0);

  const side = Math.ceil(2 * PIE_RASTER_SCALE * r);
  doc.image(paint(pieSlices(shown), side, PIE_RASTER_SCALE * r), cx - r, cy - r, 2 * r, 2 * r);

  doc.setFontStyle('bold');
  doc.setFontSize(11);
  doc.text(chart.title, lx, ly);
  doc.setFontStyle('normal');
  doc.setFontSize(8);
  shown.forEach((item, i) => {
    const y = ly + 17 + 15 * i;
    doc.setFillColor(hexToRgb(item.color));
    doc.fillRect(lx, y - 7, 7, 7);
    doc.text(doc.wrap(item.name, lw - 48)[0] ?? '', lx + 12, y);
    doc.text(pieShareText(item.amount, total), lx + lw, y, 'right');
  });
}

/** The page "Struktura raportu" on a new page of the document. */
export function drawReportPiePage(
  doc: ReportDocument,
  label: string,
  charts: readonly ReportPieChart[],
  paint: PiePainter,
): void {
  doc.newPage();
  doc.setFontStyle('bold');
  doc.setFontSize(20);
  doc.text('Struktura raportu', MARGIN, 52);
  doc.setFontStyle('normal');
  doc.setFontSize(10);
  doc.text(label, MARGIN, 70);
  const layouts = PIE_LAYOUTS[Math.min(charts.length, 3)];
  if (charts.length === 0) {
    doc.setFontSize(12);
    doc.text(NO_CHARTS_TEXT, MARGIN, 110);
    return;
  }
  charts.slice(0, 3).forEach((chart, i) => drawReportPie(doc, chart, layouts[i], paint));
}
